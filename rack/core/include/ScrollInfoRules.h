// How a skinned bar's stored SCROLLINFO takes a SetScrollInfo call: range, page and position
// checked against each other, and what the call changed. The window effects that follow (style
// bit, frame, painting) are the caller's; this part has no window.
#pragma once
#include <windows.h>

struct ScrollInfoUpdate
{
    BOOL bChanged;          // any stored value changed
    BOOL bShow;             // whether the bar should be visible after the call
    int nReturnedPos;       // the position SetScrollInfo answers
};

class CScrollInfoRules
{
public:
    // Applies si (by its fMask) to stored; bShownBefore is whether the bar's style bit was set.
    static ScrollInfoUpdate Apply(SCROLLINFO& stored, const SCROLLINFO& si, BOOL bShownBefore);

    // Whether a page fits inside the range with room to scroll (nPage <= nMax - nMin).
    static BOOL PageLeavesRoom(const SCROLLINFO& si);

private:
    static UINT CutPage(UINT nPage, int nMin, int nMax);
    static int ClampPos(int nPos, const SCROLLINFO& si);
};
