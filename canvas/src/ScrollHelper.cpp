/*
 * Keeps position, page and content size for the two scroll bars of an attached window. Scroll
 * messages run through ScrollBar for the requested step, ClampDelta for the limits and MoveBar for
 * storing and showing the result. OnHScroll and OnVScroll then shift the transform's origin by
 * what the bar really moved, while the Ex variants move the bar alone. UpdateScrollInfo refreshes
 * pages and positions after a change of window or content size.
 */
#include "ScrollHelper.h"
#include <Sonafer.h>
#include <stdlib.h>
#include <algorithm>
#include "Transform.h"
#include "CanvasHelpers.h"

CScrollHelper::CScrollHelper()
    : m_pTransform(NULL), m_pPlugInList(NULL), m_ptViewOrg(0, 0), m_rcOrgLimit(0, 0, 0, 0), m_pAttachWnd(NULL),
      m_pageSize(0, 0), m_displaySize(0, 0), m_scrollPos(0, 0)
{
}

CScrollHelper::~CScrollHelper()
{
    DetachWnd();
}

void CScrollHelper::InitScrollData(CTransform* pTransform, CPlugInList* pPlugInList)
{
    m_pTransform = pTransform;
    m_pPlugInList = pPlugInList;
}

bool CScrollHelper::HasWindow() const
{
    return m_pAttachWnd != NULL && m_pAttachWnd->m_hWnd != NULL;
}

// The size is stored even without a window; only the bars wait for one.
void CScrollHelper::SetDisplaySize(int cx, int cy)
{
    m_displaySize = CSize(cx, cy);
    if (HasWindow() && ::IsWindow(m_pAttachWnd->m_hWnd))
        UpdateScrollInfo();
}

// A page of 0 is how a bar without range is kept (the content fits): such a bar cannot move.
static bool CanScroll(int nPage, int nDisplay)
{
    return nPage > 0 && nPage < nDisplay;
}

BOOL CScrollHelper::ScrollBarIsDisable() const
{
    return !CanScroll(m_pageSize.cx, m_displaySize.cx) && !CanScroll(m_pageSize.cy, m_displaySize.cy);
}

// Adjusts a step so that nPos plus the result stays between 0 and nLast. With display 1000 and
// page 300, nLast is 700: a step of 100 from 650 becomes 50, and a step of -50 from 20 becomes
// -20.
int CScrollHelper::ClampDelta(int nPos, int nDelta, int nDisplay, int nPage)
{
    // The largest position; with no range the bar stays at 0 rather than moving up to the
    // display size while the content fits.
    const int nLast = nPage > 0 ? nDisplay - nPage : 0;
    const int nSum = nPos + nDelta;
    if (nSum <= 0)
        nDelta = -nPos;
    if (nSum > nLast)
        nDelta = nLast - nPos;
    return nDelta;
}

// Returns the step it applied so that the caller can shift the origin by the same amount. It uses
// m_pAttachWnd unchecked, so callers test HasWindow first.
int CScrollHelper::MoveBar(int nBar, int nDelta)
{
    if (nDelta == 0)
        return 0;
    LONG& nPos = nBar == SB_HORZ ? m_scrollPos.cx : m_scrollPos.cy;
    nPos += nDelta;
    m_pAttachWnd->SetScrollPos(nBar, nPos, TRUE);
    return nDelta;
}

// Scroll messages carry just 16 bits of the thumb position, so the handlers ignore that argument
// and the full value is read from the bar.
int CScrollHelper::Get32BitScrollPos(int nBar, CScrollBar* pScrollBar)
{
    SCROLLINFO si = {sizeof(si), SIF_TRACKPOS};
    // A bar control arrives as the window object the framework found for its handle.
    if (pScrollBar != NULL)
        ::GetScrollInfo(reinterpret_cast<CWnd*>(pScrollBar)->m_hWnd, SB_CTL, &si);
    else
        m_pAttachWnd->GetScrollInfo(nBar, &si, SIF_TRACKPOS);
    return si.nTrackPos;
}

int CScrollHelper::ScrollBar(int nBar, UINT nSBCode, CScrollBar* pScrollBar)
{
    if (!HasWindow())
        return 0;
    const bool bHorz = nBar == SB_HORZ;
    const int nPos = bHorz ? m_scrollPos.cx : m_scrollPos.cy;
    const int nPage = bHorz ? m_pageSize.cx : m_pageSize.cy;
    const int nDisplay = bHorz ? m_displaySize.cx : m_displaySize.cy;
    int nDelta;
    switch (nSBCode)
    {
    case SB_LINEUP: nDelta = -LINE_STEP; break;
    case SB_LINEDOWN: nDelta = LINE_STEP; break;
    case SB_PAGEUP: nDelta = -nPage; break;
    case SB_PAGEDOWN: nDelta = nPage; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: nDelta = Get32BitScrollPos(nBar, pScrollBar) - nPos; break;
    default: return 0;
    }
    return MoveBar(nBar, ClampDelta(nPos, nDelta, nDisplay, nPage));
}

// Bar steps are in window units and the origin is in canvas units, hence the division: a step of
// 30 at zoom 0.5 moves the origin by 60.
void CScrollHelper::MoveOrigin(int cx, int cy)
{
    if (m_pTransform == NULL || (cx == 0 && cy == 0))
        return;
    const CPoint ptOrg = m_pTransform->GetPhyOrigin();
    const double dZoom = m_pTransform->GetZoom();
    m_pTransform->SetPhyOrigin(ptOrg.x + CTransform::Round(cx / dZoom), ptOrg.y + CTransform::Round(cy / dZoom));
}

void CScrollHelper::OnHScroll(UINT nSBCode, UINT, CScrollBar* pScrollBar)
{
    MoveOrigin(ScrollBar(SB_HORZ, nSBCode, pScrollBar), 0);
}

void CScrollHelper::OnVScroll(UINT nSBCode, UINT, CScrollBar* pScrollBar)
{
    MoveOrigin(0, ScrollBar(SB_VERT, nSBCode, pScrollBar));
}

void CScrollHelper::OnHScrollEx(UINT nSBCode, UINT, CScrollBar* pScrollBar)
{
    ScrollBar(SB_HORZ, nSBCode, pScrollBar);
}

void CScrollHelper::OnVScrollEx(UINT nSBCode, UINT, CScrollBar* pScrollBar)
{
    ScrollBar(SB_VERT, nSBCode, pScrollBar);
}

BOOL CScrollHelper::OnMouseWheel(UINT nFlags, short zDelta, CPoint)
{
    if (!HasWindow())
        return 0;
    UINT nLines = 3;
    ::SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &nLines, 0);
    const bool bBack = zDelta > 0;   // up or left
    UINT nCode;
    int nSteps;
    if (nLines == WHEEL_PAGESCROLL)
    {
        nCode = bBack ? SB_PAGEUP : SB_PAGEDOWN;
        nSteps = 1;
    }
    else
    {
        nCode = bBack ? SB_LINEUP : SB_LINEDOWN;
        // At 3 lines per notch, a delta of 240 gives 2 steps; a delta below one notch divides to 0
        // and is raised to 1.
        nSteps = std::max(1, (abs(zDelta) / WHEEL_DELTA) * (int)nLines / 3);
    }
    for (int i = 0; i < nSteps; ++i)
    {
        if (nFlags & MK_SHIFT)
            OnHScrollEx(nCode, 0, NULL);
        else
            OnVScrollEx(nCode, 0, NULL);
    }
    return 1;
}

void CScrollHelper::SetScrollPosEx(UINT nFlags, int nDelta)
{
    if (!HasWindow() || m_pTransform == NULL)
        return;
    const int nBar = (nFlags & 1) ? SB_HORZ : SB_VERT;
    const bool bHorz = nBar == SB_HORZ;
    const int nPos = bHorz ? m_scrollPos.cx : m_scrollPos.cy;
    // The reverse of MoveOrigin: nDelta is in canvas units and is scaled to the bar, so 10 at zoom
    // 1.5 becomes 15.
    const int nDistance = CTransform::Trunc(nDelta * m_pTransform->GetZoom());
    MoveBar(nBar, ClampDelta(nPos, nDistance, bHorz ? m_displaySize.cx : m_displaySize.cy,
                             bHorz ? m_pageSize.cx : m_pageSize.cy));
}

void CScrollHelper::ScrollToOrigin(bool bHorz, bool bVert)
{
    if (!HasWindow())
        return;
    if (bHorz && m_displaySize.cx > 0 && m_pageSize.cx > 0 && m_scrollPos.cx > 0)
    {
        const int nOld = m_scrollPos.cx;
        m_scrollPos.cx = 0;
        m_pAttachWnd->SetScrollPos(SB_HORZ, 0, TRUE);
        // Shifts the pixels already on screen by the distance the bar went back; the transform's
        // origin is not changed here.
        m_pAttachWnd->ScrollWindow(nOld, 0);
    }
    if (bVert && m_displaySize.cy > 0 && m_pageSize.cy > 0 && m_scrollPos.cy > 0)
    {
        const int nOld = m_scrollPos.cy;
        m_scrollPos.cy = 0;
        m_pAttachWnd->SetScrollPos(SB_VERT, 0, TRUE);
        m_pAttachWnd->ScrollWindow(0, nOld);
    }
}

void CScrollHelper::OnSize(UINT, int, int)
{
    UpdateScrollInfo();
}

CRect CScrollHelper::CalViewSizeByPlugin()
{
    CRect rc(0, 0, 0, 0);
    TesselHelpers::UnionOfEffects(m_pPlugInList, rc);
    return rc;
}

void CScrollHelper::UpdateScrollInfo()
{
    if (!HasWindow())
        return;
    // The client as it would be without bars, so that showing or hiding one does not change the
    // page it is computed from.
    CRect rcClient, rcWindow;
    m_pAttachWnd->GetClientRect(rcClient);
    m_pAttachWnd->GetWindowRect(rcWindow);
    m_pAttachWnd->ScreenToClient(rcWindow);
    const int cxBar = ::GetSystemMetrics(SM_CXVSCROLL);
    const int cyBar = ::GetSystemMetrics(SM_CYHSCROLL);
    // Reaching a full bar width past the client is taken as a visible bar: client 783, bar 17 and
    // window 800 give 800.
    if (rcWindow.right >= rcClient.right + cxBar)
        rcClient.right += cxBar;
    if (rcWindow.bottom >= rcClient.bottom + cyBar)
        rcClient.bottom += cyBar;
    UpdateScrollBar(SB_HORZ, rcClient.Width(), m_displaySize.cx, m_pageSize.cx, m_scrollPos.cx);
    UpdateScrollBar(SB_VERT, rcClient.Height(), m_displaySize.cy, m_pageSize.cy, m_scrollPos.cy);
}

void CScrollHelper::UpdateScrollBar(int nBar, int nClient, int nDisplay, LONG& nPage, LONG& nPos)
{
    int nMax = 0;
    if (nClient < nDisplay)
    {
        // The range of a Windows scroll bar includes its maximum, so 1000 units run from 0 to 999.
        nMax = nDisplay - 1;
        // Keeps the position in proportion to the page: position 200 with the page going from 400
        // to 300 becomes 150. The wide product avoids overflow.
        if (nPage > 0 && nPos > 0)
            nPos = (LONG)((long long)nPos * nClient / nPage);
        nPage = nClient;
        nPos = std::min<LONG>(nPos, nDisplay - nClient - 1);
    }
    else
    {
        // nMax stays 0 too, and Windows hides a bar whose range is empty.
        nPage = 0;
        nPos = 0;
    }
    SCROLLINFO si = {sizeof(si), SIF_ALL, 0, nMax, (UINT)nPage, nPos, 0};
    m_pAttachWnd->SetScrollInfo(nBar, &si, TRUE);
}
