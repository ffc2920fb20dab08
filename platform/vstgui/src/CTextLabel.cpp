/*
 * Paints the back colour, the frame and then the text, each over the one before.
 */
#include "CTextLabel.h"

namespace VSTGUI {

CTextLabel::CTextLabel(const CRect& size, const char* text) : CView(size)
{
    setText(text);
}

void CTextLabel::draw(CDrawContext* context)
{
    context->setFillColor(m_backColor);
    context->fillRect(m_size);
    context->setFrameColor(m_frameColor);
    context->drawRect(m_size);
    context->setFont(m_font);
    context->setFontColor(m_fontColor);
    CRect inner = m_size;
    // Keeps left- or right-aligned text off the one-pixel frame line.
    inner.left += 1;
    inner.right -= 1;
    context->drawString(m_text.c_str(), inner, m_align);
}

} // namespace VSTGUI
