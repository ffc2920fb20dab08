#pragma once
// A line of text over a background colour inside a frame colour, aligned left, centred or right.
#include <string>

#include "CView.h"

namespace VSTGUI {

class CTextLabel : public CView
{
public:
    CTextLabel(const CRect& size, const char* text = nullptr);

    void draw(CDrawContext* context) override;

    // Text in the kit's text code page (CDrawContext::kTextCodePage).
    void setText(const char* text) { m_text = text ? text : ""; }
    const char* getText() const { return m_text.c_str(); }
    void setFont(CFontId font) { m_font = font; }
    void setFontColor(const CColor& c) { m_fontColor = c; }
    void setBackColor(const CColor& c) { m_backColor = c; }
    void setFrameColor(const CColor& c) { m_frameColor = c; }
    void setHoriAlign(CHoriTxtAlign align) { m_align = align; }

private:
    std::string m_text;
    CFontId m_font = kNormalFont;
    CHoriTxtAlign m_align = kCenterText;
    CColor m_fontColor{0xFF, 0xFF, 0xFF, 0xFF};
    CColor m_backColor{0, 0, 0, 0xFF};
    CColor m_frameColor{0, 0, 0, 0xFF};
};

} // namespace VSTGUI
