// The KX view's life, painting, canvas input and command routing. Projects and the forwarded
// edit commands are in HardPluginViewCommands.cpp, the device link's notices in
// HardPluginViewDevice.cpp.
#include "HardPluginView.h"

#include <DeviceManager.h>
#include <SettingConfig.h>
#include <Sonafer.h>
#include <imm.h>
#include "EffPrjFile.h"
#include "IRackShell.h"
#include "ViewBackdrop.h"
#include "ViewScrollRange.h"

namespace
{
enum
{
    CTRL_KEY_FLAG = MK_CONTROL,
};
} // namespace

BEGIN_MESSAGE_MAP(CHardPluginView, CViewEx)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_MOUSEMOVE()
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONUP()
    ON_WM_CONTEXTMENU()
    ON_WM_KEYDOWN()
    ON_WM_KEYUP()
    ON_WM_MOUSEWHEEL()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_SETCURSOR()
    ON_WM_TIMER()
    ON_WM_DEVICECHANGE()
    ON_COMMAND(ID_OBJECTS_MOVED, &CHardPluginView::OnObjectsMoved)
    ON_COMMAND(ID_VIEW_UNDO, &CHardPluginView::OnViewUndo)
    ON_COMMAND(ID_VIEW_REDO, &CHardPluginView::OnViewRedo)
    ON_MESSAGE(WM_DEVICE_STATE, &CHardPluginView::OnDeviceState)
END_MESSAGE_MAP()

// ---------------------------------------------------------------------------------------------
// Life

CHardPluginView::CHardPluginView(SonaferDealEntry* pKxEngine, SonaferDealEntry* pVstEngine, IRackShell* pShell,
                                 CDeviceManager* pDeviceManager)
    : m_pPrjFile(nullptr), m_pPlugInList(pKxEngine != nullptr ? pKxEngine->m_pPlugInList : nullptr),
      m_pMultiLineSetting(&CSettingConfig::m_ConfigData.m_nDrawLineMode), m_bEditLock(0),
      m_strViewType(L"HardPlugIn"), m_strClassName(L"CHardPluginView"), m_pScrollHelper(nullptr),
      m_hHandCursor(nullptr), m_hGrabCursor(nullptr), m_BitmapHeader(), m_pEngine(pKxEngine),
      m_pVstEngine(pVstEngine), m_pShell(pShell), m_pDeviceManager(pDeviceManager), m_bHoldsProgress(false)
{
    if (m_pPlugInList != nullptr)
        m_pPlugInList->RemoveAll();
    m_pPrjFile = new CEffPrjFile(m_pPlugInList, pKxEngine, this, CEffPrjFile::KIND_KX, pShell);
    CTextObjList* pNotes = nullptr;
    GetLPDrawTextList(&pNotes);
    DspContext* pContext = m_Brennet.GetDspData();
    pContext->m_pfnMessageBox = &CEffPrjFile::MsgBox;
    if (pKxEngine != nullptr)
        pKxEngine->SetLinkDataCount(pContext);
    m_pUnRedo = new CUnRedo(m_pPlugInList, pKxEngine, pNotes, &pContext->m_OrderList);
    m_pUnRedo->SetEnable(1);
    CViewBackdrop::InitHeader(m_BitmapHeader);
    m_Gradient.SetEnable(true);
}

// The editor windows go while the graph still stands; engine 1 then forgets this view, so no
// load notice reaches it after it is gone.
CHardPluginView::~CHardPluginView()
{
    m_pStatus = nullptr;
    m_Brennet.ClosePlugInDlg();
    if (m_hWnd != nullptr)
        DestroyWindow();
    delete m_pPrjFile;
    m_pPrjFile = nullptr;
    m_pPlugInList = nullptr;
    delete m_pUnRedo;
    m_pUnRedo = nullptr;
    delete m_pScrollHelper;
    m_pScrollHelper = nullptr;
    if (m_pEngine != nullptr && m_pEngine->m_pVstHostNotify == static_cast<IVSTHostNotify*>(this))
        m_pEngine->SetVstHostNotifyObj(nullptr);
}

int CHardPluginView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CViewEx::OnCreate(lpCreateStruct) == -1)
        return -1;
    EnableScrollBarCtrl(SB_BOTH, TRUE);
    m_pScrollHelper = new CScrollHelper();
    m_pScrollHelper->AttachWnd(this);
    const HINSTANCE hResources = AfxGetResourceHandle();
    m_hHandCursor = ::LoadCursor(hResources, MAKEINTRESOURCE(CURSOR_HAND));
    m_hGrabCursor = ::LoadCursor(hResources, MAKEINTRESOURCE(CURSOR_GRAB));
    SetWindowText(L"");
    // The device manager first: the editor's DSP manager takes this window from it as the one the
    // compiler reports to.
    if (m_pDeviceManager != nullptr)
        m_pDeviceManager->Init(m_hWnd, m_pPlugInList, m_Brennet.GetDspData(), m_pVstEngine);
    if (m_pEngine != nullptr)
        m_Brennet.Init(m_pEngine, m_pPlugInList, &m_Transform, this, m_pMultiLineSetting, m_pUnRedo, m_pScrollHelper,
                       m_pDeviceManager);
    m_pScrollHelper->InitScrollData(&m_Transform, m_pPlugInList);
    CRect rcClient;
    GetClientRect(rcClient);
    m_pScrollHelper->SetDisplaySize(rcClient.Width(), rcClient.Height());
    m_pScrollHelper->m_ptViewOrg = CPoint(0, 0);
    NewProject();
    return 0;
}

// A bar the view still holds goes as at the end of a transfer, while the main window stands.
void CHardPluginView::OnDestroy()
{
    KillTimer(ID_TIMER_ARRIVAL);
    m_strArrivedPath.Empty();
    EndProgress();
    CViewEx::OnDestroy();
}

// ---------------------------------------------------------------------------------------------
// Painting

BOOL CHardPluginView::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CHardPluginView::OnPaint()
{
    CViewBackdrop::Paint(m_hWnd, m_BitmapHeader, m_Gradient, [this](CDC* pDC) { Paint(pDC); });
}

void CHardPluginView::Paint(CDC* pDC)
{
    if (pDC != nullptr)
        m_Brennet.Paint(pDC->GetSafeHdc());
}

void CHardPluginView::OnSize(UINT nType, int cx, int cy)
{
    CViewEx::OnSize(nType, cx, cy);
    CRect rcClient;
    GetClientRect(rcClient);
    const CRect rcCanvas = m_Transform.LogToPhy(rcClient);
    m_Transform.SetPhyRect(rcCanvas);
    m_Transform.SetPhyOrigin(rcCanvas.left, rcCanvas.top);
    if (m_pScrollHelper != nullptr)
        m_pScrollHelper->OnSize(nType, cx, cy);
}

// ---------------------------------------------------------------------------------------------
// Canvas input: canvas units to the editor; nothing that edits while the edit lock is set (keys
// included: arrow keys move boxes and would add undo steps during a transfer)

void CHardPluginView::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (m_bEditLock)
        return;
    SetFocus();
    SetCapture();
    if (m_Brennet.GetCurrEditStatus() == OP_OBJ_HAND && m_hGrabCursor != nullptr)
        ::SetCursor(m_hGrabCursor);
    m_Brennet.OnLButtonDown(nFlags, ToCanvas(point));
    ::ImmAssociateContext(m_hWnd, nullptr);
    CViewEx::OnLButtonDown(nFlags, point);
}

void CHardPluginView::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (m_bEditLock)
        return;
    ::ReleaseCapture();
    m_Brennet.OnLButtonUp(nFlags, ToCanvas(point));
    if (m_Brennet.GetCurrEditStatus() == OP_OBJ_HAND && m_hHandCursor != nullptr)
        ::SetCursor(m_hHandCursor);
    NotifyMain();
    UpdateStatus();
    CViewEx::OnLButtonUp(nFlags, point);
}

void CHardPluginView::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    m_Brennet.OnLButtonDblClk(nFlags, ToCanvas(point));
    CViewEx::OnLButtonDblClk(nFlags, point);
}

void CHardPluginView::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_bEditLock)
        return;
    m_Brennet.OnMouseMove(nFlags, ToCanvas(point));
    CViewEx::OnMouseMove(nFlags, point);
}

void CHardPluginView::OnRButtonDown(UINT nFlags, CPoint point)
{
    if (m_bEditLock)
        return;
    SetFocus();
    ::ImmAssociateContext(m_hWnd, nullptr);
    CViewEx::OnRButtonDown(nFlags, point);
}

// The editor takes window pixels here.
void CHardPluginView::OnRButtonUp(UINT nFlags, CPoint point)
{
    if (m_bEditLock)
        return;
    SetFocus();
    const OpOBJ_TYPE state = m_Brennet.GetCurrEditStatus();
    m_Brennet.OnRButtonUp(nFlags, point);
    if (state == OP_OBJ_HAND)
        ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    NotifyMain();
    UpdateStatus();
}

void CHardPluginView::OnContextMenu(CWnd* pWnd, CPoint)
{
    if (pWnd == nullptr || pWnd->m_hWnd != m_hWnd)
        return;
    CPoint ptCursor;
    ::GetCursorPos(&ptCursor);
    ScreenToClient(&ptCursor);
    CRect rcClient;
    GetClientRect(rcClient);
    if (rcClient.PtInRect(ptCursor))
        m_Brennet.ShowPopupMenu(ptCursor);
}

void CHardPluginView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (m_bEditLock)
        return;
    m_Brennet.OnKeyDown(nChar, nRepCnt, nFlags);
    CViewEx::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CHardPluginView::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (m_bEditLock)
        return;
    m_Brennet.OnKeyUp(nChar, nRepCnt, nFlags);
    CViewEx::OnKeyUp(nChar, nRepCnt, nFlags);
}

// The editor moves the canvas origin for the wheel; the bars follow unless Ctrl zooms instead.
BOOL CHardPluginView::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt)
{
    CPoint ptClient = pt;
    ScreenToClient(&ptClient);
    m_Brennet.OnMouseWheel(nFlags, zDelta, ToCanvas(ptClient));
    if (!(nFlags & CTRL_KEY_FLAG) && m_pScrollHelper != nullptr)
        m_pScrollHelper->OnMouseWheel(nFlags, zDelta, pt);
    return TRUE;
}

void CHardPluginView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    if (m_pScrollHelper != nullptr)
        m_pScrollHelper->OnHScroll(nSBCode, nPos, pScrollBar);
    Invalidate(FALSE);
    CViewEx::OnHScroll(nSBCode, nPos, pScrollBar);
}

void CHardPluginView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    if (m_pScrollHelper != nullptr)
        m_pScrollHelper->OnVScroll(nSBCode, nPos, pScrollBar);
    Invalidate(FALSE);
    CViewEx::OnVScroll(nSBCode, nPos, pScrollBar);
}

BOOL CHardPluginView::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (m_Brennet.IsDrawNewText())
    {
        ::SetCursor(::LoadCursor(nullptr, IDC_CROSS));
        return TRUE;
    }
    if (m_Brennet.GetCurrEditStatus() == OP_OBJ_HAND && m_hHandCursor != nullptr)
    {
        ::SetCursor(m_hHandCursor);
        return TRUE;
    }
    return CViewEx::OnSetCursor(pWnd, nHitTest, message);
}

// ---------------------------------------------------------------------------------------------
// Commands

BOOL CHardPluginView::OnCommand(WPARAM wParam, LPARAM lParam)
{
    m_Brennet.OnCommand((UINT)wParam, (long)lParam);
    switch (LOWORD(wParam))
    {
    case ID_DEVICE_LABEL:
    case ID_DEVICE_LABEL_TOO:
        if (m_pShell != nullptr)
            m_pShell->RefreshDeviceLabel();
        return TRUE;
    case ID_MIC_RENAMED: NotifyMain(); return TRUE;
    default: return CViewEx::OnCommand(wParam, lParam);
    }
}

void CHardPluginView::OnObjectsMoved()
{
    FitScrollRange();
    Invalidate(FALSE);
}

void CHardPluginView::OnViewUndo()
{
    OnEditUndo();
}

void CHardPluginView::OnViewRedo()
{
    OnEditRedo();
}

HWND CHardPluginView::MainHwnd() const
{
    return m_pShell != nullptr ? m_pShell->GetMainHwnd() : nullptr;
}

void CHardPluginView::NotifyMain()
{
    const HWND hMain = MainHwnd();
    if (hMain != nullptr)
        ::SendMessage(hMain, WM_UNDO_STATE_CHANGED, 0, 0);
}

bool CHardPluginView::IsSending() const
{
    return m_pDeviceManager != nullptr && m_pDeviceManager->m_RealTimeSender.IsSending() != 0;
}

bool CHardPluginView::IsCardConnected() const
{
    return m_pDeviceManager != nullptr && m_pDeviceManager->IsConnectDevice();
}

void CHardPluginView::FitScrollRange()
{
    if (m_hWnd != nullptr && m_pScrollHelper != nullptr)
        CViewScrollRange::Fit(*this, m_Transform, *m_pScrollHelper, m_pPlugInList);
}
