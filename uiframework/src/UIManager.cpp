/*
 * Runs a tree of drawn controls inside one window. Mouse messages become tagUIEvent records for
 * the control under the pointer or the captured one, and the window's own events go on to a notify
 * sink. Painting copies from an off-screen bitmap that is rebuilt only when it is missing or
 * flagged stale. The manager deletes its root dialog and tooltip, and Init calls the builder set
 * beforehand to fill the tree. Handlers may delete controls or even the manager, so much of the
 * order here is about not touching a stale pointer.
 */
#include "UIManager.h"
#include "IUIBuilder.h"
#include "IUINotify.h"
#include "LifeGuard.h"
#include "ResourceManager.h"
#include "UIDialog.h"
#include "UIToolTip.h"

namespace {

const int kDefaultClientWidth = 1000;
const int kDefaultClientHeight = 700;
const DWORD kHoverTimeMs = 300;
const int kTipOffsetX = 15;   // the tip stays clear of the cursor's picture
const int kTipOffsetY = 25;
const CPoint kOutside(-1, -1);

// One pointer shared by all managers in the process.
CUIManager::TrackMouseEventFn g_pfnTrackMouseEvent = ::TrackMouseEvent;

CRect WorkArea()
{
    RECT rc = {0, 0, 800, 600};
    if (!::SystemParametersInfoW(SPI_GETWORKAREA, 0, &rc, 0))
        ::SetRect(&rc, 0, 0, 800, 600);
    return CRect(rc);
}

} // namespace

CUIManager::CUIManager()
    : m_hWnd(NULL), m_pNotify(NULL), m_pBuilder(NULL), m_pRoot(NULL), m_pToolTip(NULL),
      m_rcClient(0, 0, kDefaultClientWidth, kDefaultClientHeight), m_maxSize(), m_minSize(), m_bResize(FALSE),
      m_bMaximize(FALSE), m_bMinimize(TRUE), m_bNeedRepaint(FALSE), m_bMouseTracking(FALSE), m_trackMouse(),
      m_xLast(0), m_yLast(0), m_pCaptured(NULL), m_pFocused(NULL), m_pHot(NULL), m_bToolTipShown(FALSE),
      m_bmpInfo(), m_hBitmap(NULL), m_hOldBitmap(NULL), m_pDeathFlag(NULL), m_nClicksInHand(0)
{
    m_trackMouse.cbSize = sizeof(TRACKMOUSEEVENT);
    m_trackMouse.dwFlags = TME_HOVER | TME_LEAVE;
    m_trackMouse.dwHoverTime = kHoverTimeMs;
    // The bitmap's width and height are left for RebuildMemoryBitmap, which knows the client size.
    m_bmpInfo.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    m_bmpInfo.bmiHeader.biPlanes = 1;
    m_bmpInfo.bmiHeader.biBitCount = 24;
    m_bmpInfo.bmiHeader.biCompression = BI_RGB;
}

CUIManager::~CUIManager()
{
    // The death flag is raised last, so that a CLifeGuard further up the stack, such as the one in
    // OnLButtonUp, learns that the manager is gone.
    Deinit();
    if (m_pDeathFlag)
        *m_pDeathFlag = true;
}

// ---------------------------------------------------------------------------------------------
// Building and tearing down

void CUIManager::Deinit()
{
    delete m_pToolTip;
    m_pToolTip = NULL;
    m_bToolTipShown = FALSE;
    // These pointers and m_pRoot are cleared before the tree is deleted, so code that runs during
    // the deletion finds no half-destroyed control through the manager.
    m_pHot = m_pCaptured = m_pFocused = NULL;
    CUIDialog* pRoot = m_pRoot;
    m_pRoot = NULL;
    delete pRoot;
    FreeMemoryBitmap();
}

void CUIManager::Init(HWND hWnd)
{
    // Starting with Deinit lets a second Init replace the old tree and tooltip. m_hWnd is set
    // before the builder runs, because a builder may ask for it through GetHwnd, as the message
    // box does.
    Deinit();
    m_hWnd = hWnd;
    if (m_pBuilder)
        m_pBuilder->InitUI(this);
    // This comes after the builder, which may have changed m_rcClient through SetClientRect.
    ResizeWindow(m_hWnd, m_rcClient);
    CResourceManager* pResources = CResourceManager::GetInstance();
    m_pToolTip = new CUIToolTip(pResources ? pResources->GetHINSTANCE() : NULL, m_hWnd, L"");
    m_trackMouse.hwndTrack = m_hWnd;
    // A builder that installed no root leaves an empty window rather than a crash.
    if (m_pRoot)
        m_pRoot->Init();
}

// The manager takes over the root, and Deinit deletes it. A root installed earlier is not deleted
// here.
void CUIManager::SetRootDlg(CUIDialog* pRoot)
{
    m_pRoot = pRoot;
    if (pRoot)
        pRoot->SetUIManager(this);
}

void CUIManager::SetUIBuilder(IUIBuilder* pBuilder)
{
    // The first builder is only stored, for the Init that follows. A later one empties the current
    // root and rebuilds the interface at once. Null is ignored, so a builder can be replaced but
    // not removed.
    if (!pBuilder)
        return;
    IUIBuilder* pPrevious = m_pBuilder;
    m_pBuilder = pBuilder;
    if (!pPrevious)
        return;
    if (m_pRoot)
        m_pRoot->RemoveAll();
    Init(m_hWnd);
}

IUIBuilder* CUIManager::GetUIBuilder() const
{
    return m_pBuilder;
}

HWND CUIManager::GetHwnd() const
{
    return m_hWnd;
}

// Compares addresses and never looks inside the control, so it works for one that is already being
// destroyed. A forgotten hot control gets no leave event, but its tooltip goes away.
void CUIManager::ForgetControl(const CUIControl* pControl)
{
    if (m_pHot == pControl) {
        m_pHot = NULL;
        HideToolTip();
    }
    if (m_pCaptured == pControl)
        m_pCaptured = NULL;
    if (m_pFocused == pControl)
        m_pFocused = NULL;
}

// ---------------------------------------------------------------------------------------------
// Painting

void CUIManager::FreeMemoryBitmap()
{
    // m_hBitmap stands for the bitmap and the memory DC together. The old bitmap is selected back
    // first, because GDI does not delete a bitmap that is still selected into a DC.
    if (!m_hBitmap)
        return;
    ::SelectObject(m_memDC.GetSafeHdc(), m_hOldBitmap);
    m_memDC.DeleteDC();
    ::DeleteObject(m_hBitmap);
    m_hBitmap = NULL;
    m_hOldBitmap = NULL;
}

bool CUIManager::RebuildMemoryBitmap(CDC* pDC, const CRect& rcClient)
{
    FreeMemoryBitmap();
    // An empty client area, as in a minimised window, gets no bitmap, and OnDraw then paints
    // nothing.
    if (rcClient.IsRectEmpty() || !m_memDC.CreateCompatibleDC(pDC))
        return false;
    m_bmpInfo.bmiHeader.biWidth = rcClient.Width();
    m_bmpInfo.bmiHeader.biHeight = rcClient.Height();
    void* pBits = NULL;
    m_hBitmap = ::CreateDIBSection(pDC->GetSafeHdc(), &m_bmpInfo, DIB_RGB_COLORS, &pBits, NULL, 0);
    if (!m_hBitmap) {
        m_memDC.DeleteDC();
        return false;
    }
    m_hOldBitmap = ::SelectObject(m_memDC.GetSafeHdc(), m_hBitmap);
    // The whole tree draws here, whatever part of the window asked for paint.
    if (m_pRoot)
        m_pRoot->OnDraw(&m_memDC);
    return true;
}

void CUIManager::OnDraw(CDC* pDC, const CRect& rcPaint)
{
    CRect rcClient(0, 0, 0, 0);
    ::GetClientRect(m_hWnd, &rcClient);
    CRect rcCopy = rcPaint;
    if (m_bNeedRepaint || !m_hBitmap) {
        // Cleared before the rebuild, so an Invalidate made by a control while it draws is kept
        // for the next paint. If the rebuild fails, the missing bitmap makes the next paint try
        // again.
        m_bNeedRepaint = FALSE;
        if (!RebuildMemoryBitmap(pDC, rcClient))
            return;
        // A fresh bitmap may differ anywhere, so the copy grows from the paint rectangle to the
        // whole client area.
        rcCopy = rcClient;
    }
    pDC->BitBlt(rcCopy.left, rcCopy.top, rcCopy.Width(), rcCopy.Height(), &m_memDC, rcCopy.left, rcCopy.top, SRCCOPY);
}

void CUIManager::Invalidate()
{
    if (!m_hWnd)
        return;   // a null window would repaint the whole desktop
    ::InvalidateRect(m_hWnd, NULL, FALSE);
    m_bNeedRepaint = TRUE;
}

// Unlike Invalidate, this does not mark the bitmap stale: the next paint copies the cached picture
// again without asking the controls to redraw.
void CUIManager::InvalidateRect(const CRect& rc)
{
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, &rc, FALSE);
}

// ---------------------------------------------------------------------------------------------
// Mouse dispatch

tagUIEvent CUIManager::MouseEvent(int nType, CUIControl* pSender, CPoint pt) const
{
    // The empty initialiser leaves wParam, lParam and nKeyState at zero for events that do not
    // fill them.
    tagUIEvent event = {};
    event.Type = nType;
    event.pSender = pSender;
    event.x = pt.x;
    event.y = pt.y;
    event.dwTimestamp = ::GetTickCount();
    return event;
}

// Null brings back the Windows function. The returned pointer lets a caller restore the earlier
// one.
CUIManager::TrackMouseEventFn CUIManager::SetTrackMouseEventFn(TrackMouseEventFn pfn)
{
    const TrackMouseEventFn pfnOld = g_pfnTrackMouseEvent;
    g_pfnTrackMouseEvent = pfn ? pfn : ::TrackMouseEvent;
    return pfnOld;
}

// Only a move inside the client area may arm: Windows answers a leave request made while the
// pointer is outside with WM_MOUSELEAVE at once, and the leave handler's own move to (-1, -1)
// would then arm again and again, keeping a core busy until the pointer came back.
void CUIManager::ArmMouseTracking(CPoint pt)
{
    // One request stays in force until a hover or leave clears the flag, so a stream of moves asks
    // Windows only once.
    if (m_bMouseTracking || !m_hWnd)
        return;
    CRect rcClient(0, 0, 0, 0);
    ::GetClientRect(m_hWnd, &rcClient);
    if (!rcClient.PtInRect(pt))
        return;
    m_trackMouse.hwndTrack = m_hWnd;
    g_pfnTrackMouseEvent(&m_trackMouse);
    m_bMouseTracking = TRUE;
}

void CUIManager::HideToolTip()
{
    if (m_pToolTip)
        m_pToolTip->Hide();
    m_bToolTipShown = FALSE;
}

void CUIManager::ShowToolTipFor(CUIControl* pControl)
{
    CString strTip = pControl->GetToolTip();
    if (strTip.IsEmpty() || m_bToolTipShown || !m_pToolTip)
        return;
    m_strToolTip = strTip;
    POINT pt = {m_xLast, m_yLast};
    ::ClientToScreen(m_hWnd, &pt);
    // The offset is added in screen coordinates: a pointer at (100, 200) puts the tip at (115,
    // 225).
    m_pToolTip->Track(m_strToolTip, pt.x + kTipOffsetX, pt.y + kTipOffsetY);
    m_bToolTipShown = TRUE;
}

// Compares the control under the point with the hot one and sends leave to the old, enter to the
// new, then move. OnMouseLeave and OnLButtonUp also call it with kOutside to take the pointer off
// the controls.
void CUIManager::OnMouseMove(UINT /*nFlags*/, CPoint pt)
{
    m_xLast = pt.x;
    m_yLast = pt.y;
    ArmMouseTracking(pt);
    CUIControl* pFound = m_pRoot ? m_pRoot->FindControlByPoint(pt) : NULL;
    tagUIEvent event = MouseEvent(UIEVENT_MOUSELEAVE, NULL, pt);
    if (pFound != m_pHot && m_pHot) {
        CUIControl* pLeft = m_pHot;
        // m_pHot is cleared before the leave event, so a handler that deletes its control or comes
        // back here does not meet the old pointer.
        m_pHot = NULL;
        HideToolTip();
        pLeft->DoEvent(event);
    }
    if (pFound != m_pHot && pFound) {
        m_pHot = pFound;
        event.Type = UIEVENT_MOUSEENTER;
        pFound->DoEvent(event);
    }
    // Tests m_pHot and not pFound, because the enter handler may have removed the control and
    // ForgetControl then cleared m_pHot.
    if (m_pHot) {
        event.Type = UIEVENT_MOUSEMOVE;
        m_pHot->DoEvent(event);
    }
}

void CUIManager::OnMouseLeave()
{
    // Acted on even after a hover: Windows keeps the leave request alive past WM_MOUSEHOVER.
    OnMouseMove(0, kOutside);
    // Cleared only after the move, so that ArmMouseTracking returns at its first test during it.
    m_bMouseTracking = FALSE;
}

void CUIManager::OnMouseHover(UINT /*nFlags*/, CPoint pt)
{
    // Windows drops a hover request once it has fired. Clearing the flag lets the next move inside
    // the client area ask for another.
    m_bMouseTracking = FALSE;
    m_xLast = pt.x;
    m_yLast = pt.y;
    // A rest that began before the click ends while a menu the click opened loops modally inside
    // its handler: a tip now would stand over that menu.
    if (m_nClicksInHand > 0)
        return;
    CUIControl* pFound = m_pRoot ? m_pRoot->FindControlByPoint(pt) : NULL;
    if (!pFound || !m_pHot)
        return;
    tagUIEvent event = MouseEvent(UIEVENT_MOUSEHOVER, NULL, pt);
    CUIControl* pHot = m_pHot;
    pHot->DoEvent(event);
    // The handler may have removed the control or moved the hot state elsewhere; the tip is shown
    // only if the same control is still hot.
    if (m_pHot == pHot)
        ShowToolTipFor(pHot);
}

void CUIManager::OnLButtonDown(UINT nFlags, CPoint pt)
{
    m_xLast = pt.x;
    m_yLast = pt.y;
    CUIControl* pFound = m_pRoot ? m_pRoot->FindControlByPoint(pt) : NULL;
    if (!pFound)
        return;
    // The control is remembered here and the mouse is captured in Windows, so the release reaches
    // this control even if the pointer has left it or the window.
    m_pCaptured = pFound;
    ::SetCapture(m_hWnd);
    tagUIEvent event = MouseEvent(UIEVENT_BUTTONDOWN, NULL, pt);
    event.wParam = nFlags;
    event.lParam = MAKELPARAM(pt.x, pt.y);
    event.nKeyState = nFlags;
    pFound->DoEvent(event);
}

void CUIManager::OnLButtonUp(UINT nFlags, CPoint pt)
{
    m_xLast = pt.x;
    m_yLast = pt.y;
    ::ReleaseCapture();
    CUIControl* pCaptured = m_pCaptured;
    if (!pCaptured)
        return;
    // Cleared before the event goes out, so a press handled in a nested message loop can set its
    // own captured control without this call wiping it.
    m_pCaptured = NULL;
    tagUIEvent event = MouseEvent(UIEVENT_BUTTONUP, pCaptured, pt);
    event.wParam = nFlags;
    event.lParam = MAKELPARAM(pt.x, pt.y);
    event.nKeyState = nFlags;
    // The click may open a menu, which runs modally inside it: no tip stays over the menu.
    const bool bTipWasShown = m_bToolTipShown != FALSE;
    HideToolTip();
    {
        // The click may close the window, and its owner may delete this manager with it.
        CLifeGuard guard(m_pDeathFlag);
        ++m_nClicksInHand;
        pCaptured->DoEvent(event);
        // Returning here skips the decrement and the tooltip step, both of which would touch
        // members of a deleted manager.
        if (!guard.IsAlive())
            return;
        --m_nClicksInHand;
    }
    if (m_pToolTip && bTipWasShown) {
        // Plays a leave and a return. The second move asks for mouse tracking again if none is
        // pending, so the tip can come back after another rest.
        OnMouseMove(0, kOutside);
        OnMouseMove(nFlags, pt);
    }
}

// Takes no capture, so the release that ends the double click normally finds m_pCaptured null and
// sends no second UIEVENT_BUTTONUP.
void CUIManager::OnLButtonDblClk(UINT nFlags, CPoint pt)
{
    m_xLast = pt.x;
    m_yLast = pt.y;
    CUIControl* pFound = m_pRoot ? m_pRoot->FindControlByPoint(pt) : NULL;
    if (!pFound)
        return;
    tagUIEvent event = MouseEvent(UIEVENT_DBLCLICK, pFound, pt);
    event.nKeyState = nFlags;
    pFound->DoEvent(event);
}

// A release outside the client area abandons the press: the control gets no UIEVENT_BUTTONUP.
void CUIManager::OnNcLButtonUp(UINT /*nHitTest*/, CPoint pt)
{
    m_xLast = pt.x;
    m_yLast = pt.y;
    m_pCaptured = NULL;
}

void CUIManager::OnRButtonDown(UINT, CPoint) {}
void CUIManager::OnRButtonUp(UINT, CPoint) {}
BOOL CUIManager::OnMouseWheel(UINT, short, CPoint) { return FALSE; }
void CUIManager::OnKeyDown(UINT, UINT, UINT) {}
void CUIManager::OnKeyUp(UINT, UINT, UINT) {}

// ---------------------------------------------------------------------------------------------
// Size, focus and the window's caption buttons

void CUIManager::ResizeWindow(HWND hWnd, const CRect& rc)
{
    // Only the size of rc counts. SetWindowPos sizes the whole window, so the client area equals
    // rc only when the window has no frame.
    if (hWnd)
        ::SetWindowPos(hWnd, NULL, 0, 0, rc.Width(), rc.Height(), SWP_NOZORDER | SWP_NOMOVE);
}

void CUIManager::OnSize(UINT /*nType*/, int cx, int cy)
{
    SetClientRect(CRect(0, 0, cx, cy));
}

CRect CUIManager::GetClientRect() const
{
    return m_rcClient;
}

// Stores the size, resizes the window, tells the root and then asks for a paint. OnSize also ends
// up here; the round stops because setting a size the window already has brings no new WM_SIZE.
void CUIManager::SetClientRect(const CRect& rc)
{
    m_rcClient = rc;
    ResizeWindow(m_hWnd, rc);
    if (m_pRoot) {
        tagUIEvent event = MouseEvent(UIEVENT_SIZE, m_pRoot, CPoint(m_xLast, m_yLast));
        event.lParam = MAKELPARAM(rc.Width(), rc.Height());
        m_pRoot->DoEvent(event);
    }
    InvalidateRect(rc);
}

SIZE CUIManager::GetMaxSize() const { return m_maxSize; }
void CUIManager::SetMaxSize(int cx, int cy) { m_maxSize.cx = cx; m_maxSize.cy = cy; }
SIZE CUIManager::GetMinSize() const { return m_minSize; }
void CUIManager::SetMinSize(int cx, int cy) { m_minSize.cx = cx; m_minSize.cy = cy; }
void CUIManager::EnableResize(BOOL bEnable) { m_bResize = bEnable; }
void CUIManager::EnableMaximize(BOOL bEnable) { m_bMaximize = bEnable; }
void CUIManager::EnableMinimize(BOOL bEnable) { m_bMinimize = bEnable; }

void CUIManager::OnMinimize()
{
    if (m_hWnd)
        ::ShowWindow(m_hWnd, SW_MINIMIZE);
}

// Toggles between maximised and restored. The result is TRUE only when the window has just been
// maximised.
BOOL CUIManager::OnMaximize()
{
    if (!m_hWnd)
        return FALSE;
    if (::IsZoomed(m_hWnd)) {
        ::ShowWindow(m_hWnd, SW_RESTORE);
        return FALSE;
    }
    ::ShowWindow(m_hWnd, SW_SHOWMAXIMIZED);
    // A maximised window without a caption can cover the taskbar, so it is fitted to the work
    // area. That area belongs to the primary monitor.
    const CRect rcWork = WorkArea();
    ::MoveWindow(m_hWnd, rcWork.left, rcWork.top, rcWork.Width(), rcWork.Height(), TRUE);
    return TRUE;
}

void CUIManager::SetFocus(CUIControl* pControl)
{
    if (pControl == m_pFocused)
        return;
    if (CUIControl* pOld = m_pFocused)
        pOld->OnLoseFocus();
    // Stored before the control is told, so if its SetFocus calls back here, the first test ends
    // the round.
    m_pFocused = pControl;
    if (pControl && !pControl->IsFocused())
        pControl->SetFocus();
    Invalidate();
    // Invalidate returns early when there is no window and leaves the flag alone, so it is set
    // here as well for the first paint.
    m_bNeedRepaint = TRUE;
}

CUIControl* CUIManager::GetFocus() const
{
    return m_pFocused;
}

CUIControl* CUIManager::FindControlById(int nID) const
{
    // A negative id finds nothing, even if a control carries it.
    if (nID < 0 || !m_pRoot)
        return NULL;
    return m_pRoot->FindControlById(nID);
}

// ---------------------------------------------------------------------------------------------
// Events to the notify sink

int CUIManager::SendNotify(CUIControl* pSender, UINT nType, UINT_PTR wParam, LONG_PTR lParam)
{
    tagUIEvent event = {};
    event.Type = int(nType);
    event.pSender = pSender;
    event.wParam = wParam;
    event.lParam = lParam;
    return SendNotify(event);
}

// Without a sink the result is 0, so the window handlers that return it report the event as not
// handled.
int CUIManager::SendNotify(tagUIEvent& event)
{
    return m_pNotify ? m_pNotify->Notify(event) : 0;
}

int CUIManager::NotifyWindowEvent(UINT nType, UINT_PTR wParam, LONG_PTR lParam)
{
    // A null sender marks an event of the window itself and not of a control.
    return SendNotify(NULL, nType, wParam, lParam);
}

BOOL CUIManager::PreTranslateMessage(MSG* pMsg)
{
    return NotifyWindowEvent(UIEVENT_PRETRANSLATE, reinterpret_cast<UINT_PTR>(this), reinterpret_cast<LONG_PTR>(pMsg));
}

BOOL CUIManager::OnInitDialog()
{
    return NotifyWindowEvent(UIEVENT_INITDIALOG, reinterpret_cast<UINT_PTR>(this), 0);
}

BOOL CUIManager::OnCommand(WPARAM wParam, LPARAM lParam)
{
    return NotifyWindowEvent(UIEVENT_COMMAND, wParam, lParam);
}

void CUIManager::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
{
    // The activation state travels in the low word and the minimised flag in the high word.
    NotifyWindowEvent(UIEVENT_ACTIVATE, MAKELONG(nState, bMinimized), reinterpret_cast<LONG_PTR>(pWndOther));
}

void CUIManager::PostNcDestroy(void* pHost)
{
    NotifyWindowEvent(UIEVENT_POSTNCDESTROY, reinterpret_cast<UINT_PTR>(pHost), 0);
}

BOOL CUIManager::OnClose()
{
    return NotifyWindowEvent(UIEVENT_CLOSE, 0, 0);
}

void CUIManager::OnDestroy()
{
    NotifyWindowEvent(UIEVENT_DESTROY, 0, 0);
}

void CUIManager::OnCtlColor(HDC hDC, HWND hWndChild, UINT nCtlColor, HBRUSH hBrush)
{
    tagUIEvent event = {};
    event.Type = UIEVENT_CTLCOLOR;
    event.wParam = reinterpret_cast<UINT_PTR>(hDC);
    event.lParam = LONG_PTR(nCtlColor);
    event.hWndChild = hWndChild;
    event.hBrush = hBrush;
    SendNotify(event);
}

BOOL CUIManager::OnTimer(UINT_PTR nIDEvent)
{
    // The timer id travels in lParam, where CUIMessageBox::Notify reads it.
    return NotifyWindowEvent(UIEVENT_TIMER, 0, LONG_PTR(nIDEvent));
}

void CUIManager::OnMove(int x, int y)
{
    NotifyWindowEvent(UIEVENT_MOVE, UINT_PTR(x), y);
}
