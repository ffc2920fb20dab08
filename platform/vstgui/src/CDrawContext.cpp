/*
 * Draws rectangles and single-line text through GDI on a device context that it uses but does not
 * delete. It holds one font of its own at a time: the constructor selects the normal one, setFont
 * replaces it, and the destructor puts back the font it found.
 */
#include "CDrawContext.h"

#include <string>

namespace VSTGUI {

namespace {

// Pixel heights of the standard fonts, indexed by CFontId.
const int kFontHeights[kNumStandardFonts] = {12, 18, 16, 12, 11, 10, 9, 12};

std::wstring Widen(const char* text)
{
    std::wstring out;
    if (!text || !*text)
        return out;
    // With length -1 the count includes the terminator: "abc" gives 4, and the last resize cuts
    // that to 3. A failed conversion gives 0 and so an empty string.
    int n = MultiByteToWideChar(CDrawContext::kTextCodePage, 0, text, -1, nullptr, 0);
    if (n <= 1)
        return out;
    out.resize(n);
    MultiByteToWideChar(CDrawContext::kTextCodePage, 0, text, -1, out.data(), n);
    out.resize(n - 1);
    return out;
}

} // namespace

CDrawContext::CDrawContext(HDC dc) : m_dc(dc)
{
    setFont(kNormalFont);
}

CDrawContext::~CDrawContext()
{
    // A font must not be deleted while selected, so the one found at the start goes back first.
    if (m_oldFont)
        SelectObject(m_dc, m_oldFont);
    if (m_font)
        DeleteObject(m_font);
}

void CDrawContext::setFont(CFontId id)
{
    // An id outside the table falls back to the normal font.
    int index = (id >= 0 && id < kNumStandardFonts) ? id : kNormalFont;
    // The face is named: left to the font mapper, a machine's first font of the Chinese charset
    // wins, and some of those have no digits or colons.
    HFONT font = CreateFontW(-kFontHeights[index], 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                             GB2312_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                             DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, kFaceName);
    if (!font)
        return;
    // The new font is selected before the old one is deleted. Only the first call records the
    // previous font, since later ones would see a font of this class.
    HGDIOBJ previous = SelectObject(m_dc, font);
    if (!m_oldFont)
        m_oldFont = previous;
    if (m_font)
        DeleteObject(m_font);
    m_font = font;
}

void CDrawContext::fillRect(const CRect& r)
{
    paintRect(r, m_fill, false);
}

void CDrawContext::drawRect(const CRect& r)
{
    paintRect(r, m_frame, true);
}

void CDrawContext::paintRect(const CRect& r, const CColor& color, bool outlineOnly)
{
    if (color.isTransparent())
        return;
    RECT rc{(LONG)r.left, (LONG)r.top, (LONG)r.right, (LONG)r.bottom};
    HBRUSH brush = CreateSolidBrush(color.toColorRef());
    if (outlineOnly)
        FrameRect(m_dc, &rc, brush);
    else
        FillRect(m_dc, &rc, brush);
    DeleteObject(brush);
}

void CDrawContext::drawString(const char* text, const CRect& r, CHoriTxtAlign align)
{
    std::wstring wide = Widen(text);
    if (wide.empty())
        return;
    RECT rc{(LONG)r.left, (LONG)r.top, (LONG)r.right, (LONG)r.bottom};
    // DT_VCENTER works only together with DT_SINGLELINE; DT_NOPREFIX shows an ampersand as it is
    // instead of underlining the next letter.
    UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
    format |= align == kRightText ? DT_RIGHT : align == kCenterText ? DT_CENTER : DT_LEFT;
    SetBkMode(m_dc, TRANSPARENT);
    SetTextColor(m_dc, m_fontColor.toColorRef());
    DrawTextW(m_dc, wide.c_str(), (int)wide.size(), &rc, format);
}

} // namespace VSTGUI
