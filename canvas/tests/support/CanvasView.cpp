/*
 * Turns window messages into canvas events for a borrowed sink. Mouse points arrive in pixels and
 * pass through the transform before the sink sees them, while keys pass unchanged; without a sink
 * the events are dropped and only the background is painted. Painting goes to a memory bitmap that
 * is then copied to the window in one step. Scroll and size messages go to the scroll helper, and
 * commands and undo notifications are recorded for the tests to count.
 */
#include "CanvasView.h"
#include <algorithm>

BEGIN_MESSAGE_MAP(CCanvasView, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONUP()
    ON_WM_MOUSEWHEEL()
    ON_WM_KEYDOWN()
    ON_WM_KEYUP()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_SIZE()
    ON_MESSAGE(WM_UNDO_STATE_CHANGED, &CCanvasView::OnUndoStateChanged)
END_MESSAGE_MAP()

CCanvasView::CCanvasView() : m_nUndoState(0), m_nPaints(0), m_pSink(NULL)
{
    // The helper gets the CWnd object before it has a window, because WM_SIZE can arrive while
    // CreateEx is still running and OnSize passes it straight on.
    m_ScrollHelper.AttachWnd(this);
}

CCanvasView::~CCanvasView()
{
    // Destroyed here, while the members and this class's message map still exist for the messages
    // that DestroyWindow sends.
    if (m_hWnd != NULL)
        DestroyWindow();
}

BOOL CCanvasView::CreateView(int x, int y, int cx, int cy, LPCWSTR szTitle, DWORD dwFrame)
{
    // Without CS_DBLCLKS the second press of a double click would come as another WM_LBUTTONDOWN,
    // and OnLButtonDblClk would not run.
    LPCTSTR szClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(NULL, IDC_ARROW), NULL);
    RECT rc = {0, 0, cx, cy};
    const DWORD dwStyle = dwFrame | WS_HSCROLL | WS_VSCROLL;
    // The tests' window is shown without activation: destroying an active window waits for a
    // window manager that the test display does not have.
    const DWORD dwExStyle = dwFrame == WS_POPUP ? WS_EX_TOOLWINDOW : 0;
    ::AdjustWindowRectEx(&rc, dwStyle, FALSE, dwExStyle);
    // For a framed window AdjustWindowRectEx moves left and top below zero, so the outer size is
    // the difference of the edges, not right and bottom alone.
    if (!CreateEx(dwExStyle, szClass, szTitle, dwStyle, x, y, rc.right - rc.left, rc.bottom - rc.top, NULL, NULL))
        return FALSE;
    ShowWindow(dwFrame == WS_POPUP ? SW_SHOWNA : SW_SHOW);
    StartCanvas();
    return TRUE;
}

BOOL CCanvasView::CreateChild(CWnd* pParent, int cx, int cy)
{
    LPCTSTR szClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(NULL, IDC_ARROW), NULL);
    if (!CreateEx(0, szClass, L"", WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL, 0, 0, cx, cy, pParent->m_hWnd,
                  NULL))
        return FALSE;
    StartCanvas();
    return TRUE;
}

// The visible canvas is the client at zoom 1, and the scrollable area the client, until the
// canvas recomputes the bars.
void CCanvasView::StartCanvas()
{
    // Runs after CreateEx, since the client rectangle that sets both the visible canvas and the
    // scroll range needs an existing window.
    CRect rcClient;
    GetClientRect(rcClient);
    m_Transform.SetPhyRect(m_Transform.LogToPhy(rcClient));
    m_ScrollHelper.SetDisplaySize(rcClient.Width(), rcClient.Height());
}

void CCanvasView::Repaint()
{
    Invalidate(FALSE);
    UpdateWindow();
}

int CCanvasView::CountCommand(UINT nID) const
{
    return (int)std::count(m_Commands.begin(), m_Commands.end(), nID);
}

// m_nPaints is left running, so a test that counts paints has to compare with a value it read
// earlier.
void CCanvasView::ClearLog()
{
    m_Commands.clear();
    m_nUndoState = 0;
}

BOOL CCanvasView::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Only the low word, the id, is kept, so a menu choice and a control's notification with the
    // same id count alike. It is logged before the base class routes the command.
    m_Commands.push_back(LOWORD(wParam));
    return CWnd::OnCommand(wParam, lParam);
}

LRESULT CCanvasView::OnUndoStateChanged(WPARAM, LPARAM)
{
    ++m_nUndoState;
    return 0;
}

BOOL CCanvasView::OnEraseBkgnd(CDC*)
{
    return TRUE;   // the paint fills the background into its memory DC
}

void CCanvasView::PaintInto(HDC hDC, const CRect& rcClient)
{
    HBRUSH hBack = ::CreateSolidBrush(BACKGROUND);
    ::FillRect(hDC, rcClient, hBack);
    ::DeleteObject(hBack);
    if (m_pSink != NULL)
        m_pSink->Paint(hDC);
}

void CCanvasView::OnPaint()
{
    PAINTSTRUCT ps;
    HDC hDC = ::BeginPaint(m_hWnd, &ps);
    CRect rcClient;
    GetClientRect(rcClient);
    HDC hMem = ::CreateCompatibleDC(hDC);
    // A client of zero width or height still gets a bitmap of at least 1 x 1. It is made from the
    // window's DC, as the new memory DC is still monochrome.
    HBITMAP hBitmap = ::CreateCompatibleBitmap(hDC, std::max(1, rcClient.Width()), std::max(1, rcClient.Height()));
    HGDIOBJ hOld = ::SelectObject(hMem, hBitmap);
    // The whole client is drawn each time; the clip region from BeginPaint limits the copy below
    // to the part that was invalid.
    PaintInto(hMem, rcClient);
    ::BitBlt(hDC, 0, 0, rcClient.Width(), rcClient.Height(), hMem, 0, 0, SRCCOPY);
    ::SelectObject(hMem, hOld);
    ::DeleteObject(hBitmap);
    ::DeleteDC(hMem);
    ::EndPaint(m_hWnd, &ps);
    ++m_nPaints;
}

void CCanvasView::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_pSink != NULL)
        m_pSink->OnMouseMove(nFlags, ToCanvas(point));
}

void CCanvasView::OnLButtonDown(UINT nFlags, CPoint point)
{
    // Keys follow a click when a person uses the window (the tests post their keys).
    if (::GetForegroundWindow() == ::GetAncestor(m_hWnd, GA_ROOT))
        SetFocus();
    if (m_pSink != NULL)
        m_pSink->OnLButtonDown(nFlags, ToCanvas(point));
}

void CCanvasView::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (m_pSink != NULL)
        m_pSink->OnLButtonUp(nFlags, ToCanvas(point));
}

void CCanvasView::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    if (m_pSink != NULL)
        m_pSink->OnLButtonDblClk(nFlags, ToCanvas(point));
}

void CCanvasView::OnRButtonDown(UINT nFlags, CPoint point)
{
    if (m_pSink != NULL)
        m_pSink->OnRButtonDown(nFlags, ToCanvas(point));
}

void CCanvasView::OnRButtonUp(UINT nFlags, CPoint point)
{
    if (m_pSink != NULL)
        m_pSink->OnRButtonUp(nFlags, ToCanvas(point));
}

BOOL CCanvasView::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt)
{
    // The wheel point comes in screen coordinates, so it is made a client point first; the sink
    // then gets it as a canvas point and the scroll helper in client pixels.
    ScreenToClient(&pt);
    if (m_pSink != NULL)
        m_pSink->OnMouseWheel(nFlags, zDelta, ToCanvas(pt));
    // The controller moves the origin for the wheel; the bars follow here.
    if (!(nFlags & MK_CONTROL))
        m_ScrollHelper.OnMouseWheel(nFlags, zDelta, pt);
    return TRUE;
}

void CCanvasView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (m_pSink != NULL)
        m_pSink->OnKeyDown(nChar, nRepCnt, nFlags);
}

void CCanvasView::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (m_pSink != NULL)
        m_pSink->OnKeyUp(nChar, nRepCnt, nFlags);
}

void CCanvasView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    m_ScrollHelper.OnHScroll(nSBCode, nPos, pScrollBar);
    // No erase is asked for, because the next paint covers the whole client, background included.
    Invalidate(FALSE);
}

void CCanvasView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    m_ScrollHelper.OnVScroll(nSBCode, nPos, pScrollBar);
    Invalidate(FALSE);
}

void CCanvasView::OnSize(UINT nType, int cx, int cy)
{
    m_ScrollHelper.OnSize(nType, cx, cy);
}
