// The KX view's life, painting and command routing. Projects and the forwarded
// edit commands are in HardPluginViewCommands.cpp, the device link's notices in
// HardPluginViewDevice.cpp.
#include "HardPluginView.h"

#include <DeviceManager.h>
#include <Sonafer.h>
#include "EffPrjFile.h"
#include "IRackShell.h"

BEGIN_MESSAGE_MAP(CHardPluginView, CGraphView)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_PAINT()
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
    : CGraphView(m_Brennet, pShell), m_pPlugInList(pKxEngine != nullptr ? pKxEngine->m_pPlugInList : nullptr),
      m_strViewType(L"HardPlugIn"), m_strClassName(L"CHardPluginView"), m_pEngine(pKxEngine),
      m_pVstEngine(pVstEngine), m_pDeviceManager(pDeviceManager), m_bHoldsProgress(false)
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
    if (m_pEngine != nullptr && m_pEngine->m_pVstHostNotify == static_cast<IVSTHostNotify*>(this))
        m_pEngine->SetVstHostNotifyObj(nullptr);
}

int CHardPluginView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CViewEx::OnCreate(lpCreateStruct) == -1)
        return -1;
    CreateCanvasParts();
    SetWindowText(L"");
    // The device manager first: the editor's DSP manager takes this window from it as the one the
    // compiler reports to.
    if (m_pDeviceManager != nullptr)
        m_pDeviceManager->Init(m_hWnd, m_pPlugInList, m_Brennet.GetDspData(), m_pVstEngine);
    // The sending thread's notices change the edit lock, the effect windows and the connection:
    // under a box or a wait they come once it has ended.
    CModalLoop::AddPutOffMessage(m_hWnd, WM_DEVICE_STATE);
    if (m_pEngine != nullptr)
        m_Brennet.Init(m_pEngine, m_pPlugInList, &m_Transform, this, m_pMultiLineSetting, m_pUnRedo, m_pScrollHelper,
                       m_pDeviceManager);
    m_pScrollHelper->InitScrollData(&m_Transform, m_pPlugInList);
    CRect rcClient;
    GetClientRect(rcClient);
    m_pScrollHelper->SetDisplaySize(rcClient.Width(), rcClient.Height());
    m_pScrollHelper->m_ptViewOrg = CPoint(0, 0);
    ClearProject();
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

void CHardPluginView::OnPaint()
{
    PaintBackdrop();
}

void CHardPluginView::Paint(CDC* pDC)
{
    if (pDC != nullptr)
        m_Brennet.Paint(pDC->GetSafeHdc());
}

// ---------------------------------------------------------------------------------------------
// Commands

BOOL CHardPluginView::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (PassesEditLock((UINT)wParam))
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

bool CHardPluginView::IsSending() const
{
    return m_pDeviceManager != nullptr && m_pDeviceManager->m_RealTimeSender.IsSending() != 0;
}

bool CHardPluginView::IsCardConnected() const
{
    return m_pDeviceManager != nullptr && m_pDeviceManager->IsConnectDevice();
}
