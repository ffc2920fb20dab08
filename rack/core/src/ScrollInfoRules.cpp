/*
 * Merges a scroll request into one bar's stored range, page and position, and reports what
 * changed, whether the bar should show and which position to return. Apply works from range to
 * page to position, because the page limit depends on the range and the position limit on both.
 * The stored values are updated in place.
 */
#include "ScrollInfoRules.h"

BOOL CScrollInfoRules::PageLeavesRoom(const SCROLLINFO& si)
{
    return (long long)si.nPage <= (long long)si.nMax - si.nMin;
}

UINT CScrollInfoRules::CutPage(UINT nPage, int nMin, int nMax)
{
    long long diff = (long long)nMax - nMin;
    unsigned long long size = (unsigned long long)(diff < 0 ? -diff : diff) + 1;
    return (unsigned long long)nPage > size ? (UINT)size : nPage;
}

int CScrollInfoRules::ClampPos(int nPos, const SCROLLINFO& si)
{
    // With 0..99 and a page of 10 the last position is 90. Page 0 is split off because 0 - 1 would
    // wrap in a UINT.
    long long upper = si.nPage != 0 ? (long long)si.nMax - (long long)(si.nPage - 1) : si.nMax;
    if (nPos < si.nMin)
        return si.nMin;
    if (nPos > upper)
        return (int)upper;
    return nPos;
}

ScrollInfoUpdate CScrollInfoRules::Apply(SCROLLINFO& stored, const SCROLLINFO& si, BOOL bShownBefore)
{
    const SCROLLINFO before = stored;
    const int nPosBefore = stored.nPos;
    BOOL bRevalidatePage = FALSE;
    BOOL bRevalidatePos = FALSE;

    if (si.fMask & SIF_RANGE)
    {
        stored.nMin = si.nMin;
        stored.nMax = si.nMax < si.nMin ? si.nMin : si.nMax;
        // A changed range rechecks the stored page and position even if the mask omits them: going
        // from 0..99 to 0..49 with page 10 pulls position 90 back to 40.
        bRevalidatePage = bRevalidatePos = stored.nMin != before.nMin || stored.nMax != before.nMax;
    }
    if ((si.fMask & SIF_PAGE) || bRevalidatePage)
    {
        UINT nPage = (si.fMask & SIF_PAGE) ? si.nPage : stored.nPage;
        stored.nPage = CutPage(nPage, stored.nMin, stored.nMax);
        bRevalidatePos = bRevalidatePos || stored.nPage != before.nPage;
    }
    if ((si.fMask & SIF_POS) || bRevalidatePos)
        stored.nPos = ClampPos((si.fMask & SIF_POS) ? si.nPos : stored.nPos, stored);
    if (si.fMask & SIF_TRACKPOS)
        stored.nTrackPos = si.nTrackPos;

    ScrollInfoUpdate result;
    result.bChanged = stored.nMin != before.nMin || stored.nMax != before.nMax || stored.nPage != before.nPage ||
                      stored.nPos != before.nPos || stored.nTrackPos != before.nTrackPos;
    result.nReturnedPos = (si.fMask & SIF_POS) ? nPosBefore : stored.nPos;
    // A one-value range needs its own case, since page 0 would pass PageLeavesRoom as 0 <= 0.
    if ((si.fMask & SIF_RANGE) && stored.nMin == stored.nMax)
        result.bShow = FALSE;
    else if (si.fMask & (SIF_RANGE | SIF_PAGE))
        result.bShow = PageLeavesRoom(stored);
    else
        result.bShow = bShownBefore;
    return result;
}
