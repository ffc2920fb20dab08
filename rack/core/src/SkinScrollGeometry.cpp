/*
 * Works out where a scroll bar and its parts lie, and converts between scroll positions and
 * pixels. The bar rectangles sit just outside the client rectangle, and Layout divides one of them
 * into arrows, track and thumb. HitTest and DragPosition then read that layout, so it has to be
 * built from the current bar rectangle and scroll values. Nothing is stored between calls.
 */
#include "SkinScrollGeometry.h"
#include "SkinScrollBarState.h"
#include <algorithm>
#include <climits>

RECT CSkinScrollGeometry::HorzBarRect(const RECT& rcClient, DWORD dwStyle)
{
    // Without the style bit the bar gets zero height, so callers can recognise an absent bar as an
    // empty rectangle.
    int nHeight = (dwStyle & WS_HSCROLL) ? kBarSize : 0;
    RECT rc = {rcClient.left, rcClient.bottom, rcClient.right, rcClient.bottom + nHeight};
    return rc;
}

RECT CSkinScrollGeometry::VertBarRect(const RECT& rcClient, DWORD dwStyle, BOOL bLeftScrollBar)
{
    int nWidth = (dwStyle & WS_VSCROLL) ? kBarSize : 0;
    RECT rc = {rcClient.right, rcClient.top, rcClient.right + nWidth, rcClient.bottom};
    if (bLeftScrollBar)
    {
        rc.left = rcClient.left - nWidth;
        rc.right = rcClient.left;
    }
    return rc;
}

RECT CSkinScrollGeometry::SizeBoxRect(const RECT& rcClient, DWORD dwStyle, BOOL bLeftScrollBar)
{
    RECT rc = {0, 0, 0, 0};
    if ((dwStyle & (WS_HSCROLL | WS_VSCROLL)) != (WS_HSCROLL | WS_VSCROLL))
        return rc;
    RECT rcVert = VertBarRect(rcClient, dwStyle, bLeftScrollBar);
    rc.left = rcVert.left;
    rc.right = rcVert.right;
    rc.top = rcClient.bottom;
    rc.bottom = rcClient.bottom + kBarSize;
    return rc;
}

// Computes a * b / c, rounding halves away from zero: 7 * 10 / 4 becomes (70 + 2) / 4 = 18. A zero
// divisor or a result outside int gives -1, which callers must allow for.
int CSkinScrollGeometry::ScaleRound(long long a, long long b, long long c)
{
    if (c == 0)
        return -1;
    long long num = a * b;
    bool bNegative = (num < 0) != (c < 0);
    long long absNum = num < 0 ? -num : num;
    long long absDen = c < 0 ? -c : c;
    long long q = (absNum + absDen / 2) / absDen;
    if (bNegative)
        q = -q;
    if (q > INT_MAX || q < INT_MIN)
        return -1;
    return (int)q;
}

SkinScrollLayout CSkinScrollGeometry::Layout(const RECT& rcBar, BOOL bVert, const SCROLLINFO& si)
{
    SkinScrollLayout layout = {};
    layout.rcBar = rcBar;
    layout.bVert = bVert;
    layout.nStart = bVert ? rcBar.top : rcBar.left;
    layout.nEnd = bVert ? rcBar.bottom : rcBar.right;
    layout.nTrack = layout.nEnd - layout.nStart - 2 * kBarSize;
    if (!HasThumb(si))
        return layout;

    long long range = (long long)si.nMax - si.nMin + 1;
    int nLength = std::max(ScaleRound(si.nPage, layout.nTrack, range), kMinThumb);
    // The thumb's free pixels are spread over the positions it can take. With 0..99, page 10, a
    // 200-pixel track and a 20-pixel thumb, position 45 lies 45 * 180 / 90 = 90 pixels along.
    long long steps = range - std::max<long long>(si.nPage, 1);
    int nOffset = ScaleRound((long long)si.nPos - si.nMin, layout.nTrack - nLength, steps);
    // When the page fills the range, steps is 0 and ScaleRound returns -1; the clamp turns that
    // into offset 0. The outer max also covers a track shorter than the thumb.
    nOffset = std::max(0, std::min(nOffset, layout.nTrack - nLength));
    layout.nThumbLength = nLength;
    layout.nThumbStart = layout.FirstArrowEnd() + nOffset;
    layout.nThumbEnd = layout.nThumbStart + nLength;
    return layout;
}

UINT CSkinScrollGeometry::HitTest(const SkinScrollLayout& layout, POINT pt, BOOL bDisabled)
{
    const RECT& rc = layout.rcBar;
    if (pt.x < rc.left || pt.x > rc.right || pt.y < rc.top || pt.y > rc.bottom)
        return SSB_PART_NONE;
    int c = layout.bVert ? pt.y : pt.x;
    UINT nPart;
    if (c < layout.FirstArrowEnd())
        nPart = bDisabled ? SSB_PART_NONE : SSB_PART_FIRST_ARROW;
    else if (layout.FirstArrowEnd() < c && c < layout.nThumbStart)
        nPart = bDisabled ? SSB_PART_NONE : SSB_PART_TRACK_BEFORE;
    else if (layout.nThumbStart <= c && c <= layout.nThumbEnd && layout.nThumbStart > 0 && layout.nThumbEnd > layout.nThumbStart)
        nPart = SSB_PART_THUMB;
    else if (layout.nThumbEnd < c && c < layout.SecondArrowStart())
        nPart = bDisabled ? SSB_PART_NONE : SSB_PART_TRACK_AFTER;
    else if (c >= layout.SecondArrowStart())
        nPart = bDisabled ? SSB_PART_NONE : SSB_PART_SECOND_ARROW;
    else
        nPart = SSB_PART_NONE;
    if (nPart != SSB_PART_NONE && layout.bVert)
        nPart |= SSB_PART_VERT;
    return nPart;
}

int CSkinScrollGeometry::DragPosition(const SkinScrollLayout& layout, const SCROLLINFO& si, int nCursor, int nDragOffset)
{
    int nRoom = layout.nTrack - layout.nThumbLength;
    if (nRoom <= 0)
        return si.nMin;
    int d = nCursor - nDragOffset - layout.FirstArrowEnd();
    // Dragging past either end of the track holds the thumb at that end.
    d = std::max(0, std::min(d, nRoom));
    long long span = (long long)si.nMax - si.nMin + 1;
    if (span <= 0)
        return si.nMin;
    // Reverses the mapping in Layout: with 0..99, page 10 and 180 free pixels, 90 pixels along
    // gives 90 * 90 / 180 = 45.
    return (int)((long long)si.nMin + ScaleRound(d, span - si.nPage, nRoom));
}
