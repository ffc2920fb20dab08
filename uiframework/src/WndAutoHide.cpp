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
    const POINT pt = GetCursor();
    const CRect rcScreen = GetScreenAt(pt);
    CRect rc(*pRect);
    const int w = rc.Width(), h = rc.Height();
    const int nSideBottom = rcScreen.bottom - m_nBottomMargin;
    if (pt.y <= rcScreen.top + kDockZone) {
        rc.top = rcScreen.top - m_nTopOverhang;
        rc.bottom = rc.top + h;
        m_nEdge = EDGE_TOP;
    } else if (pt.y >= nSideBottom - kDockZone) {
        rc.bottom = nSideBottom;
        rc.top = rc.bottom - h;
        m_nEdge = EDGE_BOTTOM;
    } else if (pt.x < rcScreen.left + kDockZone || pt.x >= rcScreen.right - kDockZone) {
        if (!m_bSideDocked)
            m_nSavedHeight = h;
        m_bSideDocked = TRUE;
        const bool bLeft = pt.x < rcScreen.left + kDockZone;
        rc.left = bLeft ? rcScreen.left : rcScreen.right - w;
        rc = CRect(rc.left, rcScreen.top - m_nTopOverhang, rc.left + w, nSideBottom);
        m_nEdge = bLeft ? EDGE_LEFT : EDGE_RIGHT;
    } else {
        if (m_bSideDocked) {
            rc.bottom = rc.top + m_nSavedHeight;
            m_bSideDocked = FALSE;
        }
        StopCheck();
        m_nEdge = EDGE_NONE;
    }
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
    StartTimer(m_nCheckTimerId, kCheckPeriodMs);
    m_bCheckRunning = TRUE;
}

void CWndAutoHide::OnTimer(UINT nIDEvent)
{
    if (nIDEvent == m_nCheckTimerId) {
        if (m_nState == STATE_HIDDEN) {
            m_bHiding = FALSE;
            m_nState = STATE_SHOWING;
        } else {
            CRect rcNear = GetWindowRect();
            rcNear.InflateRect(kLeaveMargin, kLeaveMargin);
            if (rcNear.PtInRect(GetCursor()))
                return;
            StopCheck();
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
    StopTimer(m_nCheckTimerId);
    StopTimer(m_nSlideTimerId);
}

// ---------------------------------------------------------------------------------------------
// Sliding

int CWndAutoHide::Step(int nSize)
{
    const int nStep = nSize / kStepDivisor;
    return nStep > 0 ? nStep : 1;
}

void CWndAutoHide::DoHide()
{
    if (m_nEdge == EDGE_NONE)
        return;
    const CRect& s = m_rcScreen;
    CRect rc = GetWindowRect();
    const int w = rc.Width(), h = rc.Height();
    bool bEnd = false;
    switch (m_nEdge) {
    case EDGE_TOP:
        rc.bottom -= Step(h);
        if ((bEnd = rc.bottom <= s.top + m_nStrip))
            rc.bottom = s.top + m_nStrip;
        rc.top = rc.bottom - h;
        break;
    case EDGE_BOTTOM:
        rc.top += Step(h);
        if ((bEnd = rc.top >= s.bottom - m_nStrip))
            rc.top = s.bottom - m_nStrip;
        rc.bottom = rc.top + h;
        break;
    case EDGE_LEFT:
        rc.right -= Step(w);
        if ((bEnd = rc.right <= s.left + m_nStrip))
            rc.right = s.left + m_nStrip;
        rc = CRect(rc.right - w, s.top - m_nTopOverhang, rc.right, s.bottom - m_nBottomMargin);
        break;
    default:
        rc.left += Step(w);
        if ((bEnd = rc.left >= s.right - m_nStrip))
            rc.left = s.right - m_nStrip;
        rc = CRect(rc.left, s.top - m_nTopOverhang, rc.left + w, s.bottom - m_nBottomMargin);
        break;
    }
    // The strip stays above every other window.
    PlaceWindow(HWND_TOPMOST, rc);
    if (bEnd)
        m_nState = STATE_HIDDEN;
}

void CWndAutoHide::DoShow()
{
    if (m_nEdge == EDGE_NONE)
        return;
    const CRect& s = m_rcScreen;
    CRect rc = GetWindowRect();
    const int w = rc.Width(), h = rc.Height();
    bool bEnd = false;
    switch (m_nEdge) {
    case EDGE_TOP:
        rc.top += Step(h);
        if ((bEnd = rc.top >= s.top - m_nTopOverhang))
            rc.top = s.top - m_nTopOverhang;
        rc.bottom = rc.top + h;
        break;
    case EDGE_BOTTOM:
        rc.top -= Step(h);
        if ((bEnd = rc.top <= s.bottom - h))
            rc.top = s.bottom - h;
        rc.bottom = rc.top + h;
        break;
    case EDGE_LEFT:
        rc.right += Step(w);
        if ((bEnd = rc.right >= s.left + w))
            rc.right = s.left + w;
        rc = CRect(rc.right - w, s.top - m_nTopOverhang, rc.right, s.bottom - m_nBottomMargin);
        break;
    default:
        rc.left -= Step(w);
        if ((bEnd = rc.left <= s.right - w))
            rc.left = s.right - w;
        rc = CRect(rc.left, s.top - m_nTopOverhang, rc.left + w, s.bottom - m_nBottomMargin);
        break;
    }
    PlaceWindow(m_hWndZOrder, rc);
    if (bEnd)
        m_nState = STATE_SHOWN;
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
    if (m_hWnd)
        ::SetTimer(m_hWnd, nID, nPeriodMs, NULL);
}

void CWndAutoHide::StopTimer(UINT nID)
{
    if (m_hWnd)
        ::KillTimer(m_hWnd, nID);
}
