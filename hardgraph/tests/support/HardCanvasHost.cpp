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
    : m_pKx(pKx), m_pDevice(pDevice), m_State(OP_OBJ_IDLE), m_Strip(*this)
{
    m_pUnRedo.reset(new CHostHistory(pKx->m_pPlugInList, pKx, &m_Tessel.m_pDrawTextObject->m_TextList,
                                g_DspManager.GetOrderList()));
    m_pUnRedo->SetEnable(1);
}

CHardCanvasHost::~CHardCanvasHost()
{
    m_View.SetSink(nullptr);
    if (m_Frame.m_hWnd != NULL)
        m_Frame.DestroyWindow();
    m_pUnRedo->ClearAll();
}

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
    m_View.m_ScrollHelper.InitScrollData(&m_View.m_Transform, m_pKx->m_pPlugInList);
    m_ObjList.InitScrollHelperData(&m_View.m_ScrollHelper);
    m_Tessel.InitTessel(m_View.m_hWnd, m_pKx->m_pPlugInList, &m_View.m_Transform, &m_ObjList, &m_State,
                        m_pUnRedo.get(), &m_View.m_ScrollHelper);
    m_Overlay.Init(m_pDevice, m_View.m_hWnd, &g_DspManager.m_UsedCount, &g_DspManager.m_TotalCount);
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

int CHardCanvasHost::CountEvents(UINT nMsg) const
{
    int n = 0;
    for (const SMouseEvent& e : m_Events)
        n += e.nMsg == nMsg;
    return n;
}

void CHardCanvasHost::Record(UINT nMsg, UINT nFlags, CPoint point)
{
    m_Events.push_back(SMouseEvent{nMsg, nFlags, point});
}

// ---- the pending object and the press routing

void CHardCanvasHost::DeletePending()
{
    delete m_Tessel.m_pInsertObj;
    m_Tessel.m_pInsertObj = nullptr;
}

void CHardCanvasHost::InitPending(CDrawObject* pObject, OpOBJ_TYPE state)
{
    m_Tessel.m_pInsertObj = pObject;
    m_State = state;
    pObject->Init(&m_State, m_View.m_hWnd, m_pKx, m_pKx->m_pPlugInList, &m_View.m_Transform, m_pUnRedo.get(),
                  m_ObjList.m_pSelObjList, &m_View.m_ScrollHelper);
}

void CHardCanvasHost::DragAndPaintHardPlugIn(const wchar_t* pszPath, const wchar_t* pszName)
{
    DeletePending();
    CDrawHardPlugIn* pBox = new CDrawHardPlugIn;
    pBox->InitPlugInPath(pszPath, pszName);
    InitPending(pBox, OP_OBJ_INSERT);
}

void CHardCanvasHost::DrawLinkLine()
{
    DeletePending();
    InitPending(new CDrawHardLinkLine, OP_OBJ_LINE);
}

BOOL CHardCanvasHost::IsNeedDrawLinkLine(CPoint point)
{
    CDrawHardLinkLine probe;
    probe.InitDrawMulti(m_View.m_hWnd, m_pKx->m_pPlugInList, &m_View.m_Transform, m_ObjList.m_pSelObjList,
                        m_pUnRedo.get(), &m_View.m_ScrollHelper);
    if (!probe.IsPointInPort(point))
        return FALSE;
    Selection().CancleSelect();
    DrawLinkLine();
    return TRUE;
}

BOOL CHardCanvasHost::IsNeedEditDealVst(CPoint point)
{
    CDealHardPlugInGraph probe(nullptr);
    probe.Init(m_View.m_hWnd, m_pKx->m_pPlugInList, &m_Tessel);
    return probe.HitTest(point);
}

void CHardCanvasHost::OnLButtonDown(UINT f, CPoint p)
{
    Record(WM_LBUTTONDOWN, f, p);
    if (m_State == OP_OBJ_HAND || IsNeedDrawLinkLine(p))
    {
        m_Tessel.OnLButtonDown(f, p);
        return;
    }
    DeletePending();
    CEditStatusDealEntry& entry = m_Tessel.m_EditStatusDealEntry;
    delete entry.m_pCurDeal;
    entry.m_pCurDeal = nullptr;
    const bool bKeys = ::GetAsyncKeyState(VK_CONTROL) < 0 || ::GetAsyncKeyState(VK_SHIFT) < 0;
    if (IsNeedEditDealVst(p) && !bKeys)
    {
        CDealHardPlugInGraph* pDeal = new CDealHardPlugInGraph(nullptr);
        entry.m_pCurDeal = pDeal;
        pDeal->Init(m_View.m_hWnd, m_pKx->m_pPlugInList, &m_Tessel);
        pDeal->InitEditStatusDeal(m_View.m_hWnd, &m_View.m_Transform, &m_ObjList, &m_State, m_pUnRedo.get(),
                                  &m_View.m_ScrollHelper);
    }
    m_Tessel.OnLButtonDown(f, p);
}

void CHardCanvasHost::OnMouseMove(UINT f, CPoint p)
{
    Record(WM_MOUSEMOVE, f, p);
    m_Tessel.OnMouseMove(f, p);
}

void CHardCanvasHost::OnLButtonUp(UINT f, CPoint p)
{
    Record(WM_LBUTTONUP, f, p);
    m_Tessel.OnLButtonUp(f, p);
}

void CHardCanvasHost::OnLButtonDblClk(UINT f, CPoint p)
{
    Record(WM_LBUTTONDBLCLK, f, p);
    m_Tessel.m_bEditTextOnDblClk = !IsNeedEditDealVst(p);
    m_Tessel.OnLButtonDblClk(f, p);
}

void CHardCanvasHost::OnRButtonDown(UINT f, CPoint p)
{
    Record(WM_RBUTTONDOWN, f, p);
    m_Tessel.OnRButtonDown(f, p);
}

void CHardCanvasHost::OnRButtonUp(UINT f, CPoint p)
{
    Record(WM_RBUTTONUP, f, p);
    const bool bPending = m_Tessel.m_pInsertObj != nullptr && (m_State == OP_OBJ_INSERT || m_State == OP_OBJ_LINE);
    if (m_State == OP_OBJ_MOVE || m_State == OP_OBJ_HAND || bPending)
        m_Tessel.OnRButtonUp(f, p);
}

// Delete, Ctrl+Z and Ctrl+Y as the view's commands; everything else goes to the canvas.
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
        m_Tessel.OnKeyDown(k, r, f);
    m_View.Invalidate(FALSE);
}

void CHardCanvasHost::Delete()
{
    DeletePending();
    m_Tessel.OnSymDel();
}

void CHardCanvasHost::Relink(int nResult)
{
    if (nResult > 0)
        g_DspManager.UpdateAfterRemoval(nResult - 1 == 1, true);
    m_View.Invalidate(FALSE);
}

int CHardCanvasHost::Undo()
{
    const int r = m_pUnRedo->UndoEnable() ? m_pUnRedo->Undo() : 0;
    Relink(r);
    return r;
}

int CHardCanvasHost::Redo()
{
    const int r = m_pUnRedo->RedoEnable() ? m_pUnRedo->Redo() : 0;
    Relink(r);
    return r;
}

void CHardCanvasHost::Paint(HDC hDC)
{
    if (CSettingConfig::m_ConfigData.m_ShowResCount)
        m_Overlay.Paint(hDC);
    m_Tessel.Paint(hDC);
}
