#include "SoftCanvasHost.h"

BEGIN_MESSAGE_MAP(CSoftView, CCanvasView)
    ON_MESSAGE(WM_GET_MIC_TYPE, &CSoftView::OnGetMicType)
    ON_MESSAGE(WM_SHOW_ASIO_IO_DIALOG, &CSoftView::OnShowAsioDialog)
END_MESSAGE_MAP()

BOOL CSoftView::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == ID_CALVEX_VIEW_UNDO)
        m_Host.Undo();
    else if (LOWORD(wParam) == ID_CALVEX_VIEW_REDO)
        m_Host.Redo();
    return CCanvasView::OnCommand(wParam, lParam);
}

LRESULT CSoftView::OnGetMicType(WPARAM, LPARAM)
{
    return m_nMicType;
}

LRESULT CSoftView::OnShowAsioDialog(WPARAM wParam, LPARAM)
{
    m_AsioDialogs.push_back(wParam);
    return 0;
}

BEGIN_MESSAGE_MAP(CSoftLibraryStrip, CWnd)
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

void CSoftLibraryStrip::OnLButtonDown(UINT, CPoint)
{
    m_Host.m_Calvex.DragAndPaintSoftPlugIn(m_strPath, m_strName);
}

CSoftCanvasHost::CSoftCanvasHost(SonaferDealEntry* pEngine)
    : m_pEngine(pEngine), m_nMultiLine(0), m_hMainWnd(nullptr), m_View(*this), m_Strip(*this), m_nUndoState(0)
{
    m_pUnRedo.reset(new CHostHistory(pEngine->m_pPlugInList, pEngine, &m_Calvex.m_pTessel->m_pDrawTextObject->m_TextList,
                                     nullptr));
    m_pUnRedo->SetEnable(1);
}

CSoftCanvasHost::~CSoftCanvasHost()
{
    m_Calvex.OnClose();
    m_View.SetSink(nullptr);
    if (m_Frame.m_hWnd != NULL)
        m_Frame.DestroyWindow();
    if (m_hMainWnd != nullptr)
        ::DestroyWindow(m_hMainWnd);
    m_pUnRedo->ClearAll();
}

LRESULT CALLBACK CSoftCanvasHost::MainProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    CSoftCanvasHost* pHost = (CSoftCanvasHost*)::GetWindowLongPtrW(hWnd, GWLP_USERDATA);
    if (nMsg == WM_UNDO_STATE_CHANGED && pHost != nullptr)
        ++pHost->m_nUndoState;
    return ::DefWindowProcW(hWnd, nMsg, wParam, lParam);
}

BOOL CSoftCanvasHost::Create(int x, int y, int cx, int cy)
{
    LPCTSTR szClass = AfxRegisterWndClass(0, ::LoadCursor(NULL, IDC_ARROW), (HBRUSH)::GetStockObject(BLACK_BRUSH));
    if (!m_Frame.CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, szClass, L"Calvex test host", WS_POPUP | WS_CLIPCHILDREN, x,
                          y, cx + STRIP_WIDTH, cy, NULL, NULL))
        return FALSE;
    if (!m_View.CreateChild(&m_Frame, cx, cy))
        return FALSE;
    LPCTSTR szStrip = AfxRegisterWndClass(0, ::LoadCursor(NULL, IDC_ARROW), (HBRUSH)::GetStockObject(GRAY_BRUSH));
    if (!m_Strip.CreateEx(0, szStrip, L"", WS_CHILD | WS_VISIBLE, cx, 0, STRIP_WIDTH, cy, m_Frame.m_hWnd, NULL))
        return FALSE;
    WNDCLASSW wc = {};
    wc.lpfnWndProc = &MainProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"CalvexTestMainWnd";
    ::RegisterClassW(&wc);
    m_hMainWnd = ::CreateWindowW(wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    ::SetWindowLongPtrW(m_hMainWnd, GWLP_USERDATA, (LONG_PTR)this);
    m_pUnRedo->SetWnd(m_hMainWnd);
    m_View.m_ScrollHelper.InitScrollData(&m_View.m_Transform, m_pEngine->m_pPlugInList);
    m_Calvex.Init(m_pEngine, m_pEngine->m_pPlugInList, &m_View.m_Transform, &m_View, &m_nMultiLine, m_pUnRedo.get(),
                  &m_View.m_ScrollHelper);
    m_View.SetSink(this);
    m_Frame.ShowWindow(SW_SHOWNA);
    return TRUE;
}

CPoint CSoftCanvasHost::ScreenOf(CPoint canvas) const
{
    CPoint pt = m_View.m_Transform.PhyToLog(canvas);
    ::ClientToScreen(m_View.m_hWnd, &pt);
    return pt;
}

CPoint CSoftCanvasHost::ScreenOfStrip() const
{
    CPoint pt(STRIP_WIDTH / 2, 20);
    ::ClientToScreen(m_Strip.m_hWnd, &pt);
    return pt;
}

void CSoftCanvasHost::Record(UINT nMsg, UINT nFlags, CPoint point)
{
    m_Events.push_back(SMouseEvent{nMsg, nFlags, point});
}

void CSoftCanvasHost::OnLButtonDown(UINT f, CPoint p)
{
    Record(WM_LBUTTONDOWN, f, p);
    m_Calvex.OnLButtonDown(f, p);
}

void CSoftCanvasHost::OnMouseMove(UINT f, CPoint p)
{
    Record(WM_MOUSEMOVE, f, p);
    m_Calvex.OnMouseMove(f, p);
}

void CSoftCanvasHost::OnLButtonUp(UINT f, CPoint p)
{
    Record(WM_LBUTTONUP, f, p);
    m_Calvex.OnLButtonUp(f, p);
}

void CSoftCanvasHost::OnLButtonDblClk(UINT f, CPoint p)
{
    Record(WM_LBUTTONDBLCLK, f, p);
    m_Calvex.OnLButtonDblClk(f, p);
}

void CSoftCanvasHost::OnRButtonDown(UINT f, CPoint p)
{
    Record(WM_RBUTTONDOWN, f, p);
}

// The facade takes the right button in window pixels.
void CSoftCanvasHost::OnRButtonUp(UINT f, CPoint p)
{
    Record(WM_RBUTTONUP, f, p);
    m_Calvex.OnRButtonUp(f, m_View.m_Transform.PhyToLog(p));
}

// Delete, Ctrl+Z and Ctrl+Y as the view's commands; everything else goes to the facade.
void CSoftCanvasHost::OnKeyDown(UINT k, UINT r, UINT f)
{
    const bool bCtrl = ::GetKeyState(VK_CONTROL) < 0;
    if (k == VK_DELETE)
        m_Calvex.OnCommand(ID_CALVEX_DELETE, 0);
    else if (bCtrl && k == 'Z')
        Undo();
    else if (bCtrl && k == 'Y')
        Redo();
    else
        m_Calvex.OnKeyDown(k, r, f);
    m_View.Invalidate(FALSE);
}

// The history halts and resumes processing itself; the facade's undo and redo do nothing.
int CSoftCanvasHost::Undo()
{
    const int r = m_pUnRedo->UndoEnable() ? m_pUnRedo->Undo() : 0;
    m_Calvex.OnEditUndo();
    m_View.Invalidate(FALSE);
    return r;
}

int CSoftCanvasHost::Redo()
{
    const int r = m_pUnRedo->RedoEnable() ? m_pUnRedo->Redo() : 0;
    m_Calvex.OnEditRedo();
    m_View.Invalidate(FALSE);
    return r;
}
