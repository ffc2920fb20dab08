/*
 * Replaces the eight Windows scroll functions for the modules of this process. Install hands
 * CImportPatcher the pairs of original and replacement, and Remove puts the originals back. Each
 * replacement first looks for the window's state block: without one the call goes on to Windows
 * unchanged, with one it reads or changes the block through a short-lived CSkinScrollWindow and
 * repaints. Originals are called through the CWindowsScrollApi table, because this module's own
 * imports may be redirected too and a direct call could come back here.
 */
#include "ScrollApiHooks.h"
#include "ImportPatcher.h"
#include "ScrollInfoRules.h"
#include "SkinScrollWindow.h"
#include "WindowsScrollApi.h"

namespace
{
// The process's one installation; touched on the UI thread only.
CImportPatcher g_patcher;
BOOL g_bInstalled = FALSE;

// The block of a skinned window, looked up without disturbing the last error that the Windows
// function would otherwise report for an unskinned (or invalid) window.
SkinScrollBarState* SkinnedState(HWND hWnd)
{
    DWORD dwError = ::GetLastError();
    SkinScrollBarState* p = CSkinScrollWindow::StateOf(hWnd);
    ::SetLastError(dwError);
    return p;
}

// SB_CTL and SB_BOTH fail this test, since the functions using it work on one bar of the window
// itself.
BOOL IsWindowBar(int nBar) { return nBar == SB_HORZ || nBar == SB_VERT; }

// SetScrollInfo on a skinned bar, after the stored information took the call.
int ApplyShownState(CSkinScrollWindow& bar, BOOL bVert, const SCROLLINFO& si, ScrollInfoUpdate update,
                    BOOL bShownBefore, BOOL bRedraw)
{
    // With nothing changed and no SIF_DISABLENOSCROLL, the style and disable bits stay as they
    // are, and at most a repaint is left to do.
    if (!update.bChanged && !(si.fMask & SIF_DISABLENOSCROLL))
    {
        if (!bShownBefore || !bRedraw)
            return update.nReturnedPos;
    }
    else
    {
        const SCROLLINFO& stored = bar.Info(bVert);
        if ((si.fMask & SIF_DISABLENOSCROLL) && bShownBefore)
        {
            // The bar stays, with both arrows disabled while there is nothing to scroll.
            update.bShow = CScrollInfoRules::PageLeavesRoom(stored);
            // FALSE replaces the old bits, so 0 enables both arrows again once there is room to
            // scroll. The whole bar is painted only if the bits changed, because the arrows look
            // different then.
            if (bar.SetDisableBits(bVert, update.bShow ? 0 : ESB_DISABLE_BOTH, FALSE))
                bar.PaintBar(bVert);
        }
        else
        {
            bar.SetStyleBits(CSkinScrollWindow::StyleBit(bVert), update.bShow);
            // A bar that appears or disappears changes the size of the client area, so the frame
            // is laid out anew and there is no separate painting of the thumb.
            if (update.bShow != bShownBefore)
            {
                bar.RecomputeFrame();
                return update.nReturnedPos;
            }
        }
        if (!update.bShow || !bRedraw)
            return stored.nPos;
    }
    // The arrows have not changed their look here unless PaintBar already drew them, so the thumb
    // and track are enough.
    if (bar.IsShown(bVert))
        bar.PaintThumbAndTrack(bVert, bar.ThumbLook(bVert));
    else if (si.nPage != 0 && si.nMin < si.nMax)
        bar.RecomputeFrame();
    return bar.Info(bVert).nPos;
}
} // namespace

BOOL CScrollApiHooks::IsInstalled()
{
    return g_bInstalled;
}

BOOL CScrollApiHooks::Install()
{
    if (g_bInstalled)
        return FALSE;
    const WindowsScrollApi& api = CWindowsScrollApi::Get();
    const CImportPatcher::Redirect redirects[8] = {
        {(void*)api.pfnSetScrollInfo, (void*)&CScrollApiHooks::SetScrollInfo},
        {(void*)api.pfnGetScrollInfo, (void*)&CScrollApiHooks::GetScrollInfo},
        {(void*)api.pfnSetScrollPos, (void*)&CScrollApiHooks::SetScrollPos},
        {(void*)api.pfnGetScrollPos, (void*)&CScrollApiHooks::GetScrollPos},
        {(void*)api.pfnSetScrollRange, (void*)&CScrollApiHooks::SetScrollRange},
        {(void*)api.pfnGetScrollRange, (void*)&CScrollApiHooks::GetScrollRange},
        {(void*)api.pfnShowScrollBar, (void*)&CScrollApiHooks::ShowScrollBar},
        {(void*)api.pfnEnableScrollBar, (void*)&CScrollApiHooks::EnableScrollBar},
    };
    // Checked before any module is touched: one missing original fails the whole installation and
    // leaves no part of it behind.
    for (const CImportPatcher::Redirect& r : redirects)
        if (r.pOriginal == NULL)
            return FALSE;
    // Patch answers FALSE when no import was redirected; Restore then drops the stored redirects,
    // so a later Install starts afresh.
    g_bInstalled = g_patcher.Patch(redirects, 8);
    if (!g_bInstalled)
        g_patcher.Restore();
    return g_bInstalled;
}

BOOL CScrollApiHooks::Remove()
{
    if (!g_bInstalled)
        return FALSE;
    g_patcher.Restore();
    g_bInstalled = FALSE;
    return TRUE;
}

// To be called after further libraries are loaded; until then their scroll calls go straight to
// Windows and miss the state block.
void CScrollApiHooks::CatchNewModules()
{
    if (g_bInstalled)
        g_patcher.PatchNewModules();
}

int WINAPI CScrollApiHooks::SetScrollInfo(HWND hWnd, int nBar, LPCSCROLLINFO psi, BOOL bRedraw)
{
    SkinScrollBarState* p = SkinnedState(hWnd);
    if (p == NULL)
        return CWindowsScrollApi::Get().pfnSetScrollInfo(hWnd, nBar, psi, bRedraw);
    if (nBar == SB_CTL || psi == NULL)
        return 0;
    CSkinScrollWindow bar(p);
    // An invisible window still has its values stored; only the drawing is dropped.
    bRedraw = bRedraw && ::IsWindowVisible(hWnd);
    BOOL bVert = nBar == SB_VERT;
    BOOL bShownBefore = bar.IsShown(bVert);
    // A hidden bar takes a call only if it sets the range; one with just a page or position stores
    // nothing and returns 0.
    if (!(psi->fMask & SIF_RANGE) && !bShownBefore)
        return 0;
    // bShownBefore is read before this point because ApplyShownState compares the old visibility
    // with the new one to decide whether the frame must change.
    ScrollInfoUpdate update = CScrollInfoRules::Apply(bar.Info(bVert), *psi, bShownBefore);
    return ApplyShownState(bar, bVert, *psi, update, bShownBefore, bRedraw);
}

BOOL WINAPI CScrollApiHooks::GetScrollInfo(HWND hWnd, int nBar, LPSCROLLINFO psi)
{
    SkinScrollBarState* p = SkinnedState(hWnd);
    if (p == NULL)
        return CWindowsScrollApi::Get().pfnGetScrollInfo(hWnd, nBar, psi);
    // Unlike the passed-on call, a wrong cbSize is refused here by this code itself, before any
    // field is written.
    if (psi == NULL || psi->cbSize != sizeof(SCROLLINFO) || !IsWindowBar(nBar))
        return FALSE;
    // The view is a temporary, but Info returns a reference into the state block, so it stays
    // valid after this statement.
    const SCROLLINFO& stored = CSkinScrollWindow(p).Info(nBar == SB_VERT);
    if (psi->fMask & SIF_PAGE)
        psi->nPage = stored.nPage;
    if (psi->fMask & SIF_POS)
        psi->nPos = stored.nPos;
    if (psi->fMask & SIF_TRACKPOS)
        psi->nTrackPos = stored.nTrackPos;
    if (psi->fMask & SIF_RANGE)
    {
        psi->nMin = stored.nMin;
        psi->nMax = stored.nMax;
    }
    // TRUE needs at least one value to have been asked for; a mask of SIF_DISABLENOSCROLL alone
    // gives FALSE.
    return (psi->fMask & SIF_ALL) != 0;
}

int WINAPI CScrollApiHooks::SetScrollPos(HWND hWnd, int nBar, int nPos, BOOL bRedraw)
{
    SkinScrollBarState* p = SkinnedState(hWnd);
    if (p == NULL)
        return CWindowsScrollApi::Get().pfnSetScrollPos(hWnd, nBar, nPos, bRedraw);
    if (!IsWindowBar(nBar))
        return 0;
    CSkinScrollWindow bar(p);
    BOOL bVert = nBar == SB_VERT;
    // Read before the store, since the caller gets the previous position back.
    int nPrev = bar.Info(bVert).nPos;
    bar.Info(bVert).nPos = nPos;
    if (bRedraw)
        bar.PaintBar(bVert);
    return nPrev;
}

int WINAPI CScrollApiHooks::GetScrollPos(HWND hWnd, int nBar)
{
    SkinScrollBarState* p = SkinnedState(hWnd);
    if (p == NULL)
        return CWindowsScrollApi::Get().pfnGetScrollPos(hWnd, nBar);
    if (!IsWindowBar(nBar))
        return 0;
    return CSkinScrollWindow(p).Info(nBar == SB_VERT).nPos;
}

BOOL WINAPI CScrollApiHooks::SetScrollRange(HWND hWnd, int nBar, int nMinPos, int nMaxPos, BOOL bRedraw)
{
    SkinScrollBarState* p = SkinnedState(hWnd);
    if (p == NULL)
        return CWindowsScrollApi::Get().pfnSetScrollRange(hWnd, nBar, nMinPos, nMaxPos, bRedraw);
    if (!IsWindowBar(nBar))
        return FALSE;
    CSkinScrollWindow bar(p);
    BOOL bVert = nBar == SB_VERT;
    bar.Info(bVert).nMin = nMinPos;
    bar.Info(bVert).nMax = nMaxPos;
    // The range 0 to 0 hides the bar, and the frame is recomputed only if it was showing. Another
    // range, such as 0 to 100, leaves the style bits alone, so it does not bring a hidden bar
    // back.
    if (nMinPos == 0 && nMaxPos == 0 && bar.SetStyleBits(CSkinScrollWindow::StyleBit(bVert), FALSE))
        bar.RecomputeFrame();
    if (bRedraw)
        bar.PaintBar(bVert);
    return TRUE;
}

BOOL WINAPI CScrollApiHooks::GetScrollRange(HWND hWnd, int nBar, LPINT pnMinPos, LPINT pnMaxPos)
{
    SkinScrollBarState* p = SkinnedState(hWnd);
    if (p == NULL)
        return CWindowsScrollApi::Get().pfnGetScrollRange(hWnd, nBar, pnMinPos, pnMaxPos);
    if (pnMinPos == NULL || pnMaxPos == NULL || !IsWindowBar(nBar))
        return FALSE;
    const SCROLLINFO& stored = CSkinScrollWindow(p).Info(nBar == SB_VERT);
    *pnMinPos = stored.nMin;
    *pnMaxPos = stored.nMax;
    return TRUE;
}

BOOL WINAPI CScrollApiHooks::ShowScrollBar(HWND hWnd, int nBar, BOOL bShow)
{
    SkinScrollBarState* p = SkinnedState(hWnd);
    if (p == NULL)
        return CWindowsScrollApi::Get().pfnShowScrollBar(hWnd, nBar, bShow);
    // With SB_CTL the window is itself the scroll bar control, so the window as a whole is shown
    // or hidden.
    if (nBar == SB_CTL)
    {
        ::ShowWindow(hWnd, bShow ? SW_SHOW : SW_HIDE);
        return TRUE;
    }
    // SB_BOTH changes both style bits in one step, so the frame is recomputed once. An unknown bar
    // gives 0 and changes nothing, yet the answer is still TRUE.
    DWORD dwBits = nBar == SB_HORZ ? WS_HSCROLL : nBar == SB_VERT ? WS_VSCROLL : nBar == SB_BOTH ? (WS_HSCROLL | WS_VSCROLL) : 0;
    CSkinScrollWindow bar(p);
    if (dwBits != 0 && bar.SetStyleBits(dwBits, bShow))
        bar.RecomputeFrame();
    return TRUE;
}

BOOL WINAPI CScrollApiHooks::EnableScrollBar(HWND hWnd, UINT nBar, UINT nArrows)
{
    SkinScrollBarState* p = SkinnedState(hWnd);
    if (p == NULL)
        return CWindowsScrollApi::Get().pfnEnableScrollBar(hWnd, nBar, nArrows);
    if (nBar != SB_HORZ && nBar != SB_VERT && nBar != SB_BOTH)
        return FALSE;
    CSkinScrollWindow bar(p);
    BOOL bChanged = FALSE;
    for (BOOL bVert : {FALSE, TRUE})
    {
        // For a single bar the other pass is skipped: with SB_VERT the FALSE pass does nothing.
        // SB_BOTH runs both.
        if (nBar != SB_BOTH && (nBar == SB_VERT) != bVert)
            continue;
        // ESB_ENABLE_BOTH is 0 and replaces the bits, which clears them; other values are added to
        // those already set. Disabling the left arrow (1) and later the right one (2) leaves 3,
        // both disabled.
        if (!bar.SetDisableBits(bVert, nArrows, nArrows != ESB_ENABLE_BOTH))
            continue;
        bChanged = TRUE;
        if (bar.IsShown(bVert))
            bar.PaintBar(bVert);
    }
    // TRUE if at least one bar's bits changed, so repeating the same call returns FALSE.
    return bChanged;
}
