#include "HardCanvasHost.h"
#include <DeviceManager.h>

BEGIN_MESSAGE_MAP(CLibraryStrip, CWnd)
    ON_WM_LBUTTONDOWN()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

void CLibraryStrip::OnLButtonDown(UINT, CPoint)
{
    m_Host.DragAndPaintHardPlugIn(m_strPath, m_strName);
}

BOOL CLibraryStrip::OnEraseBkgnd(CDC* pDC)
{
    CRect rc;
    GetClientRect(rc);
    HBRUSH hBrush = ::CreateSolidBrush(RGB(70, 70, 90));
    ::FillRect(pDC->GetSafeHdc(), rc, hBrush);
    ::DeleteObject(hBrush);
    return TRUE;
}

CHardCanvasHost::CHardCanvasHost(SonaferDealEntry* pKx, CDeviceManager* pDevice)
    : m_pKx(pKx), m_pDevice(pDevice), m_nMultiLine(0), m_hMainWnd(nullptr), m_Strip(*this), m_nUndoState(0)
{
    m_pUnRedo.reset(new CHostHistory(pKx->m_pPlugInList, pKx, &m_Brennet.m_pTessel->m_pDrawTextObject->m_TextList,
                                     g_DspManager.GetOrderList()));
    m_pUnRedo->SetEnable(1);
}

CHardCanvasHost::~CHardCanvasHost()
{
    m_View.SetSink(nullptr);
    if (m_Frame.m_hWnd != NULL)
        m_Frame.DestroyWindow();
    if (m_hMainWnd != nullptr)
        ::DestroyWindow(m_hMainWnd);
    m_pUnRedo->ClearAll();
}

LRESULT CALLBACK CHardCanvasHost::MainProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    CHardCanvasHost* pHost = (CHardCanvasHost*)::GetWindowLongPtrW(hWnd, GWLP_USERDATA);
    if (nMsg == WM_UNDO_STATE_CHANGED && pHost != nullptr)
        ++pHost->m_nUndoState;
    return ::DefWindowProcW(hWnd, nMsg, wParam, lParam);
}

// The frame, the canvas view, the strip and the stand-in main window; then the facade's Init, as
// the KX view makes it after the device manager's.
BOOL CHardCanvasHost::Create(int x, int y, int cx, int cy)
{
    LPCTSTR szClass = AfxRegisterWndClass(0, ::LoadCursor(NULL, IDC_ARROW), (HBRUSH)::GetStockObject(BLACK_BRUSH));
    if (!m_Frame.CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, szClass, L"Brennet test host", WS_POPUP | WS_CLIPCHILDREN, x,
                          y, cx + STRIP_WIDTH, cy, NULL, NULL))
        return FALSE;
    if (!m_View.CreateChild(&m_Frame, cx, cy))
        return FALSE;
    LPCTSTR szStrip = AfxRegisterWndClass(0, ::LoadCursor(NULL, IDC_ARROW), NULL);
    if (!m_Strip.CreateEx(0, szStrip, L"", WS_CHILD | WS_VISIBLE, cx, 0, STRIP_WIDTH, cy, m_Frame.m_hWnd, NULL))
        return FALSE;
    WNDCLASSW wc = {};
    wc.lpfnWndProc = &MainProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"BrennetTestMainWnd";
    ::RegisterClassW(&wc);
    m_hMainWnd = ::CreateWindowW(wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    ::SetWindowLongPtrW(m_hMainWnd, GWLP_USERDATA, (LONG_PTR)this);
    m_pUnRedo->SetWnd(m_hMainWnd);
    m_View.m_ScrollHelper.InitScrollData(&m_View.m_Transform, m_pKx->m_pPlugInList);
    m_Brennet.Init(m_pKx, m_pKx->m_pPlugInList, &m_View.m_Transform, &m_View, &m_nMultiLine, m_pUnRedo.get(),
                   &m_View.m_ScrollHelper, m_pDevice);
    m_View.SetSink(this);
    m_Frame.ShowWindow(SW_SHOWNA);
    return TRUE;
}

CPoint CHardCanvasHost::ScreenOf(CPoint canvas) const
{
    CPoint pt = m_View.m_Transform.PhyToLog(canvas);
    ::ClientToScreen(m_View.m_hWnd, &pt);
    return pt;
}

CPoint CHardCanvasHost::ScreenOfStrip() const
{
    CPoint pt(STRIP_WIDTH / 2, 20);
    ::ClientToScreen(m_Strip.m_hWnd, &pt);
    return pt;
}

void CHardCanvasHost::Record(UINT nMsg, UINT nFlags, CPoint point)
{
    m_Events.push_back(SMouseEvent{nMsg, nFlags, point});
}

void CHardCanvasHost::DragAndPaintHardPlugIn(const wchar_t* pszPath, const wchar_t* pszName)
{
    m_Brennet.DragAndPaintHardPlugIn(pszPath, pszName);
}

void CHardCanvasHost::OnLButtonDown(UINT f, CPoint p)
{
    Record(WM_LBUTTONDOWN, f, p);
    m_Brennet.OnLButtonDown(f, p);
}

void CHardCanvasHost::OnMouseMove(UINT f, CPoint p)
{
    Record(WM_MOUSEMOVE, f, p);
    m_Brennet.OnMouseMove(f, p);
}

void CHardCanvasHost::OnLButtonUp(UINT f, CPoint p)
{
    Record(WM_LBUTTONUP, f, p);
    m_Brennet.OnLButtonUp(f, p);
}

void CHardCanvasHost::OnLButtonDblClk(UINT f, CPoint p)
{
    Record(WM_LBUTTONDBLCLK, f, p);
    m_Brennet.OnLButtonDblClk(f, p);
}

void CHardCanvasHost::OnRButtonDown(UINT f, CPoint p)
{
    Record(WM_RBUTTONDOWN, f, p);
}

// The facade takes the right button in window pixels.
void CHardCanvasHost::OnRButtonUp(UINT f, CPoint p)
{
    Record(WM_RBUTTONUP, f, p);
    m_Brennet.OnRButtonUp(f, m_View.m_Transform.PhyToLog(p));
}

// Delete, Ctrl+Z and Ctrl+Y as the view's commands; everything else goes to the facade.
void CHardCanvasHost::OnKeyDown(UINT k, UINT r, UINT f)
{
    const bool bCtrl = ::GetKeyState(VK_CONTROL) < 0;
    if (k == VK_DELETE)
        Delete();
    else if (bCtrl && k == 'Z')
        Undo();
    else if (bCtrl && k == 'Y')
        Redo();
    else
        m_Brennet.OnKeyDown(k, r, f);
    m_View.Invalidate(FALSE);
}

void CHardCanvasHost::Delete()
{
    m_Brennet.OnCommand(ID_BRENNET_DELETE, 0);
}

int CHardCanvasHost::Undo()
{
    const int r = m_pUnRedo->UndoEnable() ? m_pUnRedo->Undo() : 0;
    if (r > 0)
        m_Brennet.OnEditUndo(r - 1);
    m_View.Invalidate(FALSE);
    return r;
}

int CHardCanvasHost::Redo()
{
    const int r = m_pUnRedo->RedoEnable() ? m_pUnRedo->Redo() : 0;
    if (r > 0)
        m_Brennet.OnEditRedo(r - 1);
    m_View.Invalidate(FALSE);
    return r;
}

void CHardCanvasHost::Paint(HDC hDC)
{
    m_Brennet.Paint(hDC);
}
