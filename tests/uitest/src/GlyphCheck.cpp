/*
 * Finds the characters a font has no picture for by drawing them and comparing pixels.
 * MissingGlyphs first draws a character that is expected to be missing and keeps that picture as
 * the font's box; a character that comes out the same, or leaves the cell white, is reported.
 * MissingCaptionGlyphs does this with the font the system uses for window captions.
 */
#include "uitest/GlyphCheck.h"
#include <vector>

namespace uitest
{
namespace
{
// One letter drawn black on white in a cell of its own, kept as its pixels.
class LetterCell
{
public:
    // The font stays the caller's and must outlive the cell, which has it selected until its
    // destructor puts the old one back.
    explicit LetterCell(HFONT hFont) : m_hDC(::CreateCompatibleDC(NULL))
    {
        TEXTMETRICW tm = {};
        m_hOldFont = ::SelectObject(m_hDC, hFont);
        ::GetTextMetricsW(m_hDC, &tm);
        // Twice the larger measure plus a margin leaves room for overhang: height 16 and widest
        // character 20 give 20 * 2 + 4 = 44 pixels a side.
        m_nSize = (tm.tmHeight > tm.tmMaxCharWidth ? tm.tmHeight : tm.tmMaxCharWidth) * 2 + 4;
        BITMAPINFO bmi = {};
        bmi.bmiHeader.biSize = sizeof(bmi.bmiHeader);
        bmi.bmiHeader.biWidth = m_nSize;
        // A negative height makes the rows run from the top down.
        bmi.bmiHeader.biHeight = -m_nSize;
        bmi.bmiHeader.biPlanes = 1;
        // At 32 bits a pixel the rows need no padding, so the bitmap can be read as m_nSize *
        // m_nSize DWORDs in one run.
        bmi.bmiHeader.biBitCount = 32;
        m_hBitmap = ::CreateDIBSection(m_hDC, &bmi, DIB_RGB_COLORS, &m_pBits, NULL, 0);
        m_hOldBitmap = ::SelectObject(m_hDC, m_hBitmap);
        ::SetTextColor(m_hDC, RGB(0, 0, 0));
        ::SetBkMode(m_hDC, TRANSPARENT);
    }
    ~LetterCell()
    {
        ::SelectObject(m_hDC, m_hOldBitmap);
        ::SelectObject(m_hDC, m_hOldFont);
        ::DeleteObject(m_hBitmap);
        ::DeleteDC(m_hDC);
    }
    // The cell owns a device context and a bitmap; a copy would delete them twice.
    LetterCell(const LetterCell&) = delete;
    LetterCell& operator=(const LetterCell&) = delete;

    // Repaints the whole cell first, so nothing of the previous letter remains and two results can
    // be compared pixel by pixel. GDI may batch its drawing, hence the flush before the bits are
    // read.
    std::vector<DWORD> Draw(wchar_t ch)
    {
        RECT rc = {0, 0, m_nSize, m_nSize};
        ::FillRect(m_hDC, &rc, (HBRUSH)::GetStockObject(WHITE_BRUSH));
        ::TextOutW(m_hDC, 2, 2, &ch, 1);
        ::GdiFlush();
        const DWORD* p = static_cast<const DWORD*>(m_pBits);
        return std::vector<DWORD>(p, p + (size_t)m_nSize * m_nSize);
    }

    static bool HasInk(const std::vector<DWORD>& pixels)
    {
        // The top byte of a pixel is no colour and is masked off.
        for (DWORD px : pixels)
            if ((px & 0xFFFFFF) != 0xFFFFFF)
                return true;
        return false;
    }

private:
    HDC m_hDC;
    HGDIOBJ m_hOldFont;
    HBITMAP m_hBitmap = NULL;
    HGDIOBJ m_hOldBitmap = NULL;
    void* m_pBits = NULL;
    int m_nSize = 0;
};
} // namespace

std::wstring MissingGlyphs(HFONT hFont, const std::wstring& text)
{
    LetterCell cell(hFont);
    // A letter of the private use area: no font the suite uses has one, so this is the box.
    const std::vector<DWORD> box = cell.Draw(L'\xE000');
    std::wstring missing;
    for (wchar_t ch : text)
    {
        // Blanks and line breaks have no ink by nature and would be reported wrongly; a character
        // already found missing is listed once.
        if (ch == L' ' || ch == L'\r' || ch == L'\n' || ch == L'\t' || missing.find(ch) != std::wstring::npos)
            continue;
        const std::vector<DWORD> drawn = cell.Draw(ch);
        if (drawn == box || !LetterCell::HasInk(drawn))
            missing += ch;
    }
    return missing;
}

std::wstring MissingCaptionGlyphs(const std::wstring& text)
{
    NONCLIENTMETRICSW metrics = {};
    metrics.cbSize = sizeof(metrics);
    // Without the metrics nothing can be checked, so the whole text is answered as missing rather
    // than passing unnoticed.
    if (!::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0))
        return text;
    const HFONT hCaption = ::CreateFontIndirectW(&metrics.lfCaptionFont);
    const std::wstring missing = MissingGlyphs(hCaption, text);
    ::DeleteObject(hCaption);
    return missing;
}
} // namespace uitest
