/*
 * Builds the windows around a canvas view and passes the view's input to the facade. A press on
 * the strip goes to the derived host's DragIn; events on the view come in through the sink
 * methods, where mouse buttons and moves are recorded before the facade acts on them. The derived
 * host must have set m_pUnRedo before Create, and Close undoes the setup, starting with the sink.
 */
#include "GraphCanvasHost.h"

BEGIN_MESSAGE_MAP(CLibraryStrip, CWnd)
    ON_WM_LBUTTONDOWN()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

void CLibraryStrip::OnLButtonDown(UINT, CPoint)
{
    m_Host.DragIn(m_strPath, m_strName);
}

// The strip's window class has no background brush, so the strip fills itself and returns TRUE to
// stop further erasing.
BOOL CLibraryStrip::OnEraseBkgnd(CDC* pDC)
{
    CRect rc;
    GetClientRect(rc);
    HBRUSH hBrush = ::CreateSolidBrush(RGB(70, 70, 90));
    ::FillRect(pDC->GetSafeHdc(), rc, hBrush);
    ::DeleteObject(hBrush);
    return TRUE;
}

CGraphCanvasHost::CGraphCanvasHost(CGraphFacade& facade, CCanvasView& view, const wchar_t* pszTitle)
    : m_nMultiLine(0), m_hMainWnd(nullptr), m_Strip(*this), m_Facade(facade), m_View(view), m_pszTitle(pszTitle),
      m_nUndoState(0), m_bClosed(false)
{
}

CGraphCanvasHost::~CGraphCanvasHost()
{
    Close();
}

void CGraphCanvasHost::Close()
{
    // The base destructor calls Close again after the derived host's members are gone; the flag
    // makes that call return before it touches m_View.
    if (m_bClosed)
        return;
    m_bClosed = true;
    // Detach first, so that messages sent while the windows are destroyed no longer reach the
    // facade.
    m_View.SetSink(nullptr);
    if (m_Frame.m_hWnd != NULL)
        m_Frame.DestroyWindow();
    if (m_hMainWnd != nullptr)
        ::DestroyWindow(m_hMainWnd);
    m_hMainWnd = nullptr;
    if (m_pUnRedo)
        m_pUnRedo->ClearAll();
}

LRESULT CALLBACK CGraphCanvasHost::MainProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    CGraphCanvasHost* pHost = (CGraphCanvasHost*)::GetWindowLongPtrW(hWnd, GWLP_USERDATA);
    // Messages sent during CreateWindowW arrive before the user data is set, when pHost is still
    // null.
    if (nMsg == WM_UNDO_STATE_CHANGED && pHost != nullptr)
        ++pHost->m_nUndoState;
    return ::DefWindowProcW(hWnd, nMsg, wParam, lParam);
}

BOOL CGraphCanvasHost::Create(int x, int y, int cx, int cy)
{
    LPCTSTR szClass = AfxRegisterWndClass(0, ::LoadCursor(NULL, IDC_ARROW), (HBRUSH)::GetStockObject(BLACK_BRUSH));
    // The strip adds to the canvas width: a canvas of 700 gives a frame of 760 with the strip at x
    // = 700. A failed step returns at once and leaves the windows made so far to Close.
    if (!m_Frame.CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, szClass, m_pszTitle, WS_POPUP | WS_CLIPCHILDREN, x, y,
                          cx + STRIP_WIDTH, cy, NULL, NULL))
        return FALSE;
    if (!m_View.CreateChild(&m_Frame, cx, cy))
        return FALSE;
    LPCTSTR szStrip = AfxRegisterWndClass(0, ::LoadCursor(NULL, IDC_ARROW), NULL);
    if (!m_Strip.CreateEx(0, szStrip, L"", WS_CHILD | WS_VISIBLE, cx, 0, STRIP_WIDTH, cy, m_Frame.m_hWnd, NULL))
        return FALSE;
    WNDCLASSW wc = {};
    wc.lpfnWndProc = &MainProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"GraphTestMainWnd";
    ::RegisterClassW(&wc);
    m_hMainWnd = ::CreateWindowW(wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    ::SetWindowLongPtrW(m_hMainWnd, GWLP_USERDATA, (LONG_PTR)this);
    m_pUnRedo->SetWnd(m_hMainWnd);
    InitFacade();
    // Only now may input reach the facade, since InitFacade has run.
    m_View.SetSink(this);
    m_Frame.ShowWindow(SW_SHOWNA);
    return TRUE;
}

CPoint CGraphCanvasHost::ScreenOf(CPoint canvas) const
{
    // PhyToLog turns canvas units into window pixels here, which ClientToScreen needs.
    CPoint pt = m_View.m_Transform.PhyToLog(canvas);
    ::ClientToScreen(m_View.m_hWnd, &pt);
    return pt;
}

CPoint CGraphCanvasHost::ScreenOfStrip() const
{
    CPoint pt(STRIP_WIDTH / 2, 20);
    ::ClientToScreen(m_Strip.m_hWnd, &pt);
    return pt;
}

void CGraphCanvasHost::Record(UINT nMsg, UINT nFlags, CPoint point)
{
    m_Events.push_back(SMouseEvent{nMsg, nFlags, point});
}

void CGraphCanvasHost::OnLButtonDown(UINT f, CPoint p)
{
    Record(WM_LBUTTONDOWN, f, p);
    m_Facade.OnLButtonDown(f, p);
}

void CGraphCanvasHost::OnMouseMove(UINT f, CPoint p)
{
    Record(WM_MOUSEMOVE, f, p);
    m_Facade.OnMouseMove(f, p);
}

void CGraphCanvasHost::OnLButtonUp(UINT f, CPoint p)
{
    Record(WM_LBUTTONUP, f, p);
    m_Facade.OnLButtonUp(f, p);
}

void CGraphCanvasHost::OnLButtonDblClk(UINT f, CPoint p)
{
    Record(WM_LBUTTONDBLCLK, f, p);
    m_Facade.OnLButtonDblClk(f, p);
}

void CGraphCanvasHost::OnRButtonDown(UINT f, CPoint p)
{
    // Recorded only; the facade gets the right button on release.
    Record(WM_RBUTTONDOWN, f, p);
}

// The facade takes the right button in window pixels.
void CGraphCanvasHost::OnRButtonUp(UINT f, CPoint p)
{
    Record(WM_RBUTTONUP, f, p);
    m_Facade.OnRButtonUp(f, m_View.m_Transform.PhyToLog(p));
}

void CGraphCanvasHost::OnKeyDown(UINT k, UINT r, UINT f)
{
    // GetKeyState sets the high bit of its short while the key is down, hence the test for a
    // negative value.
    const bool bCtrl = ::GetKeyState(VK_CONTROL) < 0;
    if (k == VK_DELETE)
        Delete();
    else if (bCtrl && k == 'Z')
        Undo();
    else if (bCtrl && k == 'Y')
        Redo();
    else
        m_Facade.OnKeyDown(k, r, f);
    m_View.Invalidate(FALSE);
}
