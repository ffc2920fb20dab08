/*
 * Docks a window to a screen edge, slides it out of sight when the cursor leaves and back when the
 * cursor touches the remaining strip. FixMoving chooses the edge during a drag, and OnNcHitTest
 * starts the check timer for a docked window. A check tick decides whether to hide or show and
 * starts the slide timer, whose ticks move the window step by step through Slide. These stages
 * communicate through m_nEdge, m_nState and m_rcScreen; Init has to supply the window and the
 * timer IDs first.
 */
#include "WndAutoHide.h"

namespace {

const int kSavedHeight = 400;
const int kBottomMargin = 30;
const int kStepDivisor = 5;

} // namespace

CWndAutoHide::CWndAutoHide()
    : m_hWnd(NULL), m_bSideDocked(FALSE), m_bCheckRunning(FALSE), m_nState(STATE_FREE), m_nSavedHeight(kSavedHeight),
      m_nBottomMargin(kBottomMargin), m_nTopOverhang(1), m_nStrip(1), m_nEdge(EDGE_NONE), m_bFinished(TRUE),
      m_bHiding(FALSE), m_nCheckTimerId(0), m_nSlideTimerId(0), m_hWndZOrder(HWND_NOTOPMOST),
      m_rcScreen(0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN))
{
}

CWndAutoHide::~CWndAutoHide() = default;

void CWndAutoHide::Init(HWND hWnd, UINT nCheckTimerId, UINT nSlideTimerId)
{
    m_hWnd = hWnd;
    m_nCheckTimerId = nCheckTimerId;
    m_nSlideTimerId = nSlideTimerId;
}

// ---------------------------------------------------------------------------------------------
// Moving and sizing

void CWndAutoHide::FixMoving(UINT /*nSide*/, RECT* pRect)
{
    if (!pRect)
        return;
    // The cursor, not the window rectangle, decides about docking, and it also selects the
    // monitor.
    const POINT pt = GetCursor();
    const CRect rcScreen = GetScreenAt(pt);
    CRect rc(*pRect);
    const int w = rc.Width(), h = rc.Height();
    const int nSideBottom = rcScreen.bottom - m_nBottomMargin;
    // Top and bottom are tested before the sides, so they win in the corners.
    if (pt.y <= rcScreen.top + kDockZone) {
        rc.top = rcScreen.top - m_nTopOverhang;
        rc.bottom = rc.top + h;
        m_nEdge = EDGE_TOP;
    } else if (pt.y >= nSideBottom - kDockZone) {
        rc.bottom = nSideBottom;
        rc.top = rc.bottom - h;
        m_nEdge = EDGE_BOTTOM;
    } else if (pt.x < rcScreen.left + kDockZone || pt.x >= rcScreen.right - kDockZone) {
        // Just the first step onto a side saves the height; later ones would already see the
        // stretched window.
        if (!m_bSideDocked)
            m_nSavedHeight = h;
        m_bSideDocked = TRUE;
        const bool bLeft = pt.x < rcScreen.left + kDockZone;
        rc.left = bLeft ? rcScreen.left : rcScreen.right - w;
        // At a side the window takes the full usable height: on a screen of 0 to 1080, with an
        // overhang of 1 and a margin of 30, it runs from -1 to 1050.
        rc = CRect(rc.left, rcScreen.top - m_nTopOverhang, rc.left + w, nSideBottom);
        m_nEdge = bLeft ? EDGE_LEFT : EDGE_RIGHT;
    } else {
        // Coming away from a side, the window gets back the height it had before it was stretched.
        if (m_bSideDocked) {
            rc.bottom = rc.top + m_nSavedHeight;
            m_bSideDocked = FALSE;
        }
        StopCheck();
        m_nEdge = EDGE_NONE;
    }
    // Kept for the slides, which run after the drag, when the cursor may be on another monitor.
    m_rcScreen = rcScreen;
    *pRect = rc;
}

void CWndAutoHide::FixSizing(UINT nSide, RECT* pRect)
{
    if (!pRect)
        return;
    RECT& rc = *pRect;
    // The dragged edge (or both edges of a dragged corner) moves to restore a size below its minimum.
    if (rc.right - rc.left < kMinWidth) {
        // The opposite edge stays fixed, otherwise the window would creep along during the drag.
        if (nSide == WMSZ_LEFT || nSide == WMSZ_TOPLEFT || nSide == WMSZ_BOTTOMLEFT)
            rc.left = rc.right - kMinWidth;
        else if (nSide == WMSZ_RIGHT || nSide == WMSZ_TOPRIGHT || nSide == WMSZ_BOTTOMRIGHT)
            rc.right = rc.left + kMinWidth;
    }
    if (rc.bottom - rc.top < kMinHeight) {
        if (nSide == WMSZ_TOP || nSide == WMSZ_TOPLEFT || nSide == WMSZ_TOPRIGHT)
            rc.top = rc.bottom - kMinHeight;
        else if (nSide == WMSZ_BOTTOM || nSide == WMSZ_BOTTOMLEFT || nSide == WMSZ_BOTTOMRIGHT)
            rc.bottom = rc.top + kMinHeight;
    }
}

// ---------------------------------------------------------------------------------------------
// Watching the cursor

void CWndAutoHide::OnNcHitTest(POINT* /*pCursor*/)
{
    // The window is being hit, so the cursor is on it (or on its strip): watch from now on.
    if (m_nEdge == EDGE_NONE || m_bCheckRunning)
        return;
    // The flag keeps further hits from getting here: setting a running timer again restarts its
    // period, and a steadily moving cursor could put the tick off for good.
    StartTimer(m_nCheckTimerId, kCheckPeriodMs);
    m_bCheckRunning = TRUE;
}

void CWndAutoHide::OnTimer(UINT nIDEvent)
{
    if (nIDEvent == m_nCheckTimerId) {
        // The check was stopped when hiding began, so a tick in this state means that the strip
        // has been hit since. The check keeps running and will notice when the cursor leaves
        // again.
        if (m_nState == STATE_HIDDEN) {
            m_bHiding = FALSE;
            m_nState = STATE_SHOWING;
        } else {
            CRect rcNear = GetWindowRect();
            // The margin lets the cursor stray a little over the border without hiding the window.
            rcNear.InflateRect(kLeaveMargin, kLeaveMargin);
            if (rcNear.PtInRect(GetCursor()))
                return;
            StopCheck();
            // Has to be read before the slide starts, because hiding makes the window topmost.
            m_hWndZOrder = IsTopmost() ? HWND_TOPMOST : HWND_NOTOPMOST;
            m_nState = STATE_HIDING;
            m_bHiding = TRUE;
        }
        StartSlide();
    } else if (nIDEvent == m_nSlideTimerId) {
        if (m_nState == STATE_HIDING || m_nState == STATE_SHOWING) {
            if (m_bHiding)
                DoHide();
            else
                DoShow();
        } else {
            // Slide has reached its end on an earlier tick and set the state to hidden or shown,
            // so this tick just stops the timer.
            StopTimer(m_nSlideTimerId);
            m_bFinished = TRUE;
        }
    }
}

void CWndAutoHide::StartSlide()
{
    m_bFinished = FALSE;
    StartTimer(m_nSlideTimerId, kSlidePeriodMs);
}

void CWndAutoHide::StopCheck()
{
    if (!m_bCheckRunning)
        return;
    StopTimer(m_nCheckTimerId);
    m_bCheckRunning = FALSE;
}

void CWndAutoHide::Reset()
{
    m_bSideDocked = FALSE;
    m_bCheckRunning = FALSE;
    m_bHiding = FALSE;
    m_nState = STATE_FREE;
    m_bFinished = TRUE;
    // Both timers are stopped whatever the flags say; StopCheck would do nothing now that its flag
    // is cleared.
    StopTimer(m_nCheckTimerId);
    StopTimer(m_nSlideTimerId);
}

// ---------------------------------------------------------------------------------------------
// Sliding

int CWndAutoHide::Step(int nSize)
{
    const int nStep = nSize / kStepDivisor;
    // A fifth of the size, but at least one pixel, so that a slide always advances: 400 gives 80,
    // and 3 gives 1 instead of 0.
    return nStep > 0 ? nStep : 1;
}

void CWndAutoHide::DoHide()
{
    Slide(true);
}

void CWndAutoHide::DoShow()
{
    Slide(false);
}

// Gives the top coordinate for the top and bottom edges and the left coordinate for the sides.
// Hidden, m_nStrip pixels remain on the screen: a height of 400 at a screen top of 0 ends at 0 + 1
// - 400 = -399. The default case is the right edge, since Slide has already turned EDGE_NONE away.
int CWndAutoHide::EndPosition(bool bHidden, int w, int h) const
{
    const CRect& s = m_rcScreen;
    switch (m_nEdge) {
    case EDGE_TOP:
        return bHidden ? s.top + m_nStrip - h : s.top - m_nTopOverhang;
    case EDGE_BOTTOM:
        return bHidden ? s.bottom - m_nStrip : s.bottom - h;
    case EDGE_LEFT:
        return bHidden ? s.left + m_nStrip - w : s.left;
    default:
        return bHidden ? s.right - m_nStrip : s.right - w;
    }
}

void CWndAutoHide::Slide(bool bHide)
{
    if (m_nEdge == EDGE_NONE)
        return;
    CRect rc = GetWindowRect();
    const int w = rc.Width(), h = rc.Height();
    const bool bVertical = m_nEdge == EDGE_TOP || m_nEdge == EDGE_BOTTOM;
    // Out of sight is up for the top edge and left for the left edge; back in is the other way.
    const int nDirection = (m_nEdge == EDGE_TOP || m_nEdge == EDGE_LEFT) == bHide ? -1 : 1;
    const int nTarget = EndPosition(bHide, w, h);
    int nPos = (bVertical ? rc.top : rc.left) + nDirection * Step(bVertical ? h : w);
    // Multiplying by the direction lets one comparison serve both ways. Hiding a window of height
    // 400 upwards from -1 gives -81, -161, -241, -321 and then -401, which is past -399 and is set
    // to that target.
    const bool bEnd = nDirection * (nPos - nTarget) >= 0;
    if (bEnd)
        nPos = nTarget;
    // Along the top and bottom the window keeps its size; at a side the full docked height is
    // applied again.
    if (bVertical)
        rc = CRect(rc.left, nPos, rc.right, nPos + h);
    else
        rc = CRect(nPos, m_rcScreen.top - m_nTopOverhang, nPos + w, m_rcScreen.bottom - m_nBottomMargin);
    // The strip stays above every other window; back in, the window's own z-order returns.
    PlaceWindow(bHide ? HWND_TOPMOST : m_hWndZOrder, rc);
    if (bEnd)
        m_nState = bHide ? STATE_HIDDEN : STATE_SHOWN;
}

// ---------------------------------------------------------------------------------------------
// The system

POINT CWndAutoHide::GetCursor() const
{
    POINT pt = {};
    ::GetCursorPos(&pt);
    return pt;
}

CRect CWndAutoHide::GetScreenAt(POINT pt) const
{
    MONITORINFO info = {};
    // GetMonitorInfoW fails unless the size is filled in; after a failure the primary screen is
    // used.
    info.cbSize = sizeof(info);
    if (!::GetMonitorInfoW(::MonitorFromPoint(pt, MONITOR_DEFAULTTONEAREST), &info))
        return CRect(0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
    return CRect(info.rcMonitor);
}

CRect CWndAutoHide::GetWindowRect() const
{
    CRect rc(0, 0, 0, 0);
    if (m_hWnd)
        ::GetWindowRect(m_hWnd, &rc);
    return rc;
}

BOOL CWndAutoHide::IsTopmost() const
{
    return m_hWnd && (::GetWindowLongW(m_hWnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
}

void CWndAutoHide::PlaceWindow(HWND hWndInsertAfter, const CRect& rc)
{
    if (m_hWnd)
        ::SetWindowPos(m_hWnd, hWndInsertAfter, rc.left, rc.top, rc.Width(), rc.Height(), SWP_SHOWWINDOW);
}

void CWndAutoHide::StartTimer(UINT nID, UINT nPeriodMs)
{
    // Without a window SetTimer would ignore nID and create a timer under an ID of its own, which
    // StopTimer could not find.
    if (m_hWnd)
        ::SetTimer(m_hWnd, nID, nPeriodMs, NULL);
}

void CWndAutoHide::StopTimer(UINT nID)
{
    if (m_hWnd)
        ::KillTimer(m_hWnd, nID);
}
