#pragma once
// Drawing onto one device context for the span of a paint. The frame creates it on its back buffer
// and hands it to every view; views never keep it.
#include <windows.h>
#include "CColor.h"
#include "CRect.h"

namespace VSTGUI {

// Font numbers as editors pass them; sizes follow the usual small-to-large ladder.
enum CFontId
{
    kSystemFont = 0,
    kNormalFontVeryBig,
    kNormalFontBig,
    kNormalFont,
    kNormalFontSmall,
    kNormalFontSmaller,
    kNormalFontVerySmall,
    kSymbolFont,
    kNumStandardFonts
};

enum CHoriTxtAlign
{
    kLeftText = 0,
    kCenterText,
    kRightText
};

class CDrawContext
{
public:
    explicit CDrawContext(HDC dc);
    ~CDrawContext();
    CDrawContext(const CDrawContext&) = delete;
    CDrawContext& operator=(const CDrawContext&) = delete;

    HDC getSystemContext() const { return m_dc; }

    void setFillColor(const CColor& c) { m_fill = c; }
    void setFrameColor(const CColor& c) { m_frame = c; }
    void setFontColor(const CColor& c) { m_fontColor = c; }
    void setFont(CFontId id);

    // Transparent colours draw nothing.
    void fillRect(const CRect& r);
    void drawRect(const CRect& r);
    // Text is multibyte in the kit's text code page (see kTextCodePage).
    void drawString(const char* text, const CRect& r, CHoriTxtAlign align);

    // Plug-in texts of this suite are GBK, whatever code page the host system runs.
    static const UINT kTextCodePage = 936;
    // The face every standard font uses: the system's Chinese face, which has the Latin glyphs too.
    static constexpr const wchar_t* kFaceName = L"\u5B8B\u4F53";

private:
    void paintRect(const CRect& r, const CColor& color, bool outlineOnly);

    HDC m_dc;
    HFONT m_font = nullptr;      // owned; replaced by setFont
    HGDIOBJ m_oldFont = nullptr; // the device context's font before ours
    CColor m_fill{0, 0, 0, 0xFF};
    CColor m_frame{0, 0, 0, 0xFF};
    CColor m_fontColor{0, 0, 0, 0xFF};
};

} // namespace VSTGUI
