// Where the parts of a skinned scroll bar lie, which part a point hits, and which position a
// dragged thumb stands for. Pure arithmetic over screen rectangles and SCROLLINFO, so the window
// code and the tests share one source of truth.
#pragma once
#include <windows.h>

// One bar laid out along its length: start s and end e are screen coordinates along the bar.
struct SkinScrollLayout
{
    RECT rcBar;          // the bar's strip (empty when its style bit is clear)
    BOOL bVert;
    int nStart;          // s
    int nEnd;            // e
    int nTrack;          // t = e - s - 24: the room between the arrows
    int nThumbStart;     // 0 when the bar has no thumb
    int nThumbEnd;       // 0 when the bar has no thumb
    int nThumbLength;    // L (0 without a thumb)

    BOOL HasThumb() const { return nThumbEnd > nThumbStart; }
    int FirstArrowEnd() const { return nStart + 12; }
    int SecondArrowStart() const { return nEnd - 12; }
};

class CSkinScrollGeometry
{
public:
    static const int kBarSize = 12;        // thickness of a bar, side of a tile
    static const int kMinThumb = 10;
    static const int kGripMinThumb = 20;   // the grip is drawn only on a longer thumb

    // The strips around a client rectangle (screen coordinates); dwStyle gives WS_HSCROLL and
    // WS_VSCROLL. An absent bar has a zero-height (zero-width) strip.
    static RECT HorzBarRect(const RECT& rcClient, DWORD dwStyle);
    static RECT VertBarRect(const RECT& rcClient, DWORD dwStyle, BOOL bLeftScrollBar);
    // The square below the vertical strip; empty unless both bars are shown.
    static RECT SizeBoxRect(const RECT& rcClient, DWORD dwStyle, BOOL bLeftScrollBar);

    static SkinScrollLayout Layout(const RECT& rcBar, BOOL bVert, const SCROLLINFO& si);
    // A thumb exists only with a page and a non-empty range.
    static BOOL HasThumb(const SCROLLINFO& si) { return si.nPage != 0 && si.nMin < si.nMax; }

    // The part (with SSB_PART_VERT on the vertical bar) under a screen point; SSB_PART_NONE off
    // the bar. bDisabled: the bar has disable bits, which leaves only the thumb to hit.
    static UINT HitTest(const SkinScrollLayout& layout, POINT ptScreen, BOOL bDisabled);
    // The position a thumb dragged to cursor coordinate nCursor stands for. A thumb that fills
    // the whole track cannot move and stands for nMin.
    static int DragPosition(const SkinScrollLayout& layout, const SCROLLINFO& si, int nCursor, int nDragOffset);

    // a * b / c rounded to nearest as MulDiv does, in 64 bits so wide ranges do not overflow;
    // -1 when c is 0 or the result does not fit, as MulDiv answers.
    static int ScaleRound(long long a, long long b, long long c);
};
