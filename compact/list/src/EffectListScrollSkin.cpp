// The effect list's scroll-bar skin: 192 x 36 pixels of 12-pixel tiles (row 0 the vertical bar,
// row 1 the horizontal bar, row 2 the size box) in the greys of a gradient from RGB(17,24,24) to
// RGB(107,114,114) over 500 pixels, with blue arrows.
#include "EffectListDlg.h"
#include <UILinearGradient.h>

namespace
{
const COLORREF kDark = RGB(17, 24, 24);
const COLORREF kArrow = RGB(65, 131, 200);
const int kTile = 12;

// The strip's colour at x (0 to 500).
COLORREF StripColour(int x)
{
    // Integer division drops fractions: x = 100 gives RGB(35, 42, 42), x = 400 gives RGB(89, 96,
    // 96), and x = 420 gives 17 + 75 = 92 for red. Multiplying before dividing keeps the steps
    // from collapsing to zero.
    const auto mix = [x](int a, int b) { return a + (b - a) * x / 500; };
    return RGB(mix(17, 107), mix(24, 114), mix(24, 114));
}

DWORD Argb(COLORREF c)
{
    // COLORREF keeps red in the low byte while GDI+ wants it above green and blue, so the bytes
    // are swapped and alpha is set to opaque: kArrow becomes 0xFF4183C8.
    return 0xFF000000u | ((DWORD)GetRValue(c) << 16) | ((DWORD)GetGValue(c) << 8) | GetBValue(c);
}

// Needs at least one point, because the first is read unconditionally. LineTo leaves out its end
// pixel, so callers either close the shape or aim one pixel past the end.
void Line(CDC& dc, COLORREF c, std::initializer_list<POINT> points)
{
    CPen pen(PS_SOLID, 1, c);
    CPen* pOld = dc.SelectObject(&pen);
    const POINT* p = points.begin();
    dc.MoveTo(p->x, p->y);
    for (++p; p != points.end(); ++p)
        dc.LineTo(p->x, p->y);
    // The pen must leave the DC before its destructor runs, since GDI does not delete a selected
    // object.
    dc.SelectObject(pOld);
}

void Face(CDC& dc, const CRect& rc, COLORREF from, COLORREF to, bool bAcrossX)
{
    CUILinearGradient gradient;
    gradient.SetEnable(true);
    gradient.SetGradient(Argb(from), Argb(to),
                         bAcrossX ? Gdiplus::LinearGradientModeHorizontal : Gdiplus::LinearGradientModeVertical);
    gradient.DrawLinearGradient(dc.GetSafeHdc(), rc);
}
} // namespace

void CEffectListDlg::DrawScrollSkin()
{
    // Makes the method repeatable: the old bitmap is selected back first, so that the skin bitmap
    // is free when DeleteObject reaches it.
    if (m_pOldScroll != nullptr)
        m_scrollDC.SelectObject(m_pOldScroll);
    m_pOldScroll = nullptr;
    m_scrollDC.DeleteDC();
    m_scrollBitmap.DeleteObject();
    CClientDC screen(this);
    m_scrollDC.CreateCompatibleDC(&screen);
    // The bitmap is made from the screen DC because a new memory DC holds a 1 x 1 monochrome
    // bitmap and would yield a monochrome one.
    m_scrollBitmap.CreateCompatibleBitmap(&screen, SCROLL_SKIN_WIDTH, SCROLL_SKIN_HEIGHT);
    m_pOldScroll = m_scrollDC.SelectObject(&m_scrollBitmap);
    CDC& dc = m_scrollDC;
    const COLORREF c100 = StripColour(100), c200 = StripColour(200), c400 = StripColour(400), c420 = StripColour(420);
    dc.FillSolidRect(0, 0, SCROLL_SKIN_WIDTH, 24, c400);
    dc.FillSolidRect(0, 24, SCROLL_SKIN_WIDTH, 12, RGB(255, 255, 255));
    dc.FillSolidRect(0, 24, 24, 12, c400);
    for (int row = 0; row < 2; ++row)
    {
        const int y = row * kTile;
        for (int t = 0; t <= 10; ++t)
        {
            const int x = t * kTile;
            const COLORREF c = (t == 1 || t == 5 || t == 9) ? c100 : kDark;
            // The first point is repeated to close the frame. Tile 3 of row 0 runs from (37, 1) to
            // (47, 11).
            Line(dc, c, {{x + 1, y + 1}, {x + 11, y + 1}, {x + 11, y + 11}, {x + 1, y + 11}, {x + 1, y + 1}});
        }
    }
    for (int t = 11; t <= 15; ++t)
    {
        const int x = t * kTile;
        const COLORREF c = t == 12 ? c100 : t >= 14 ? c420 : kDark;
        Line(dc, c, {{x, 0}, {x, 12}});
        Line(dc, c, {{x + 11, 0}, {x + 11, 12}});
        Line(dc, c, {{x, 12}, {x + 12, 12}});
        Line(dc, c, {{x, 23}, {x + 12, 23}});
    }
    for (int row = 0; row < 2; ++row)
    {
        const bool bVertical = row == 0;
        for (int t = 0; t <= 10; ++t)
        {
            const bool bHot = t == 1 || t == 5 || t == 9;
            const bool bDown = t == 2 || t == 6 || t == 10;
            const COLORREF from = bDown ? c100 : c400;
            const COLORREF to = bHot ? c200 : bDown ? c400 : c100;
            Face(dc, CRect(CPoint(2 + kTile * t, bVertical ? 2 : 14), CSize(8, 8)), from, to, bVertical);
        }
        // Tiles 11 to 13 start at x = 132. The vertical face is inset by 2 across and fills all 12
        // pixels along the bar; the horizontal one does the reverse.
        const int x0 = bVertical ? 134 : 132;
        const CSize size = bVertical ? CSize(8, 12) : CSize(12, 8);
        const int y = bVertical ? 0 : 14;
        Face(dc, CRect(CPoint(x0, y), size), c400, c100, bVertical);
        Face(dc, CRect(CPoint(x0 + 12, y), size), c400, c200, bVertical);
        Face(dc, CRect(CPoint(x0 + 24, y), size), c100, c400, bVertical);
    }
    for (int t = 0; t < 4; ++t)
    {
        const int x = 6 + kTile * t;
        Line(dc, kArrow, {{x - 4, 8}, {x, 4}, {x + 4, 8}});
        Line(dc, kArrow, {{x + 2, 14}, {x - 2, 18}, {x + 2, 22}});
        // 54 is the centre of tile 4 (4 * 12 + 6), so tiles 0 to 3 point up or left and tiles 4 to
        // 7 down or right.
        const int xd = 54 + kTile * t;
        Line(dc, kArrow, {{xd - 4, 4}, {xd, 8}, {xd + 4, 4}});
        Line(dc, kArrow, {{xd - 2, 14}, {xd + 2, 18}, {xd - 2, 22}});
    }
}
