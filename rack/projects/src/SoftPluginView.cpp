// The VST view's life, window messages, engine notifications and project commands. The edit,
// view and state commands it forwards to the editor are in SoftPluginViewCommands.cpp.
#include "SoftPluginView.h"

#include <ASIOChnnManager.h>
#include <DeviceManager.h>
#include <Language.h>
#include <SettingConfig.h>
#include <Sonafer.h>
#include "EffPrjFile.h"
#include "IRackShell.h"
#ifndef QX47_COMPACT
#include <UIASIOInOutDlg.h>
#include <UIASIOSettingDlg.h>
#endif

namespace
{
enum
{
    TEXT_CAPTION = 1,
    TEXT_PATH_NOTICE = 180,
    TEXT_UNTITLED = 344,
    TEXT_NO_DRIVER = 348,
    TEXT_NO_CARD = 528,
    TEXT_FOREIGN_DRIVER = 529,
    MIC_INFO_KIND = 1,
    MIC_PROTOCOL_TYPE = 14,
};

// Sets the flag for the scope: the view paints nothing and refuses drivers silently meanwhile.
class COpeningScope
{
public:
    explicit COpeningScope(int& bFlag) : m_bFlag(bFlag) { m_bFlag = 1; }
    ~COpeningScope() { m_bFlag = 0; }
    COpeningScope(const COpeningScope&) = delete;
    COpeningScope& operator=(const COpeningScope&) = delete;

private:
    int& m_bFlag;
};
} // namespace

BEGIN_MESSAGE_MAP(CSoftPluginView, CGraphView)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_PAINT()
    ON_WM_CLOSE()
    ON_COMMAND(ID_OBJECTS_MOVED, &CSoftPluginView::OnObjectsMoved)
    ON_COMMAND(ID_VIEW_UNDO, &CSoftPluginView::OnViewUndo)
    ON_COMMAND(ID_VIEW_REDO, &CSoftPluginView::OnViewRedo)
    ON_MESSAGE(WM_ASK_PATH_NOTICE, &CSoftPluginView::OnAskPathNotice)
    ON_MESSAGE(WM_GET_MIC_TYPE, &CSoftPluginView::OnGetMicType)
    ON_MESSAGE(WM_SHOW_ASIO_IO_DIALOG, &CSoftPluginView::OnShowAsioIoDialog)
END_MESSAGE_MAP()

// ---------------------------------------------------------------------------------------------
// Life

CSoftPluginView::CSoftPluginView(SonaferDealEntry* pEngine, IRackShell* pShell, CDeviceManager* pDeviceManager)
    : CGraphView(m_Calvex, pShell), m_pPlugInList(pEngine != nullptr ? pEngine->m_pPlugInList : nullptr),
      m_pChnnManager(nullptr), m_bOpening(0), m_strViewType(L"SoftPlugIn"), m_strClassName(L"CSoftPluginView"),
      m_pAsioLabel(nullptr), m_PrevDriver(), m_CurDriver(), m_pEngine(pEngine), m_pDeviceManager(pDeviceManager)
{
    if (m_pPlugInList != nullptr)
        m_pPlugInList->RemoveAll();
    m_pPrjFile = new CEffPrjFile(m_pPlugInList, pEngine, this, CEffPrjFile::KIND_VST, pShell);
    m_pChnnManager = pEngine != nullptr ? pEngine->m_pChnnManager : nullptr;
    if (m_pChnnManager != nullptr)
    {
        wchar_t szFolder[MAX_PATH] = {};
        CResourceManager::GetCurrentDir(szFolder, MAX_PATH);
        const CString strMarks = CString(szFolder) + L"\\data\\AsioChnnMark.dat";
        m_pChnnManager->Init(pEngine, strMarks, m_pPlugInList);
        m_pChnnManager->ReadFile();
    }
    CTextObjList* pNotes = nullptr;
    GetLPDrawTextList(&pNotes);
    m_pUnRedo = new CUnRedo(m_pPlugInList, pEngine, pNotes, nullptr);
    m_pUnRedo->SetEnable(1);
}

// The driver goes while the graph and the project object still stand; engine 0 then forgets
// this view, so no notification reaches it after it is gone. The labels are the main window's,
// which may be gone already: the unload no longer shows in them. A block that does not end within
// the wait keeps the driver: stopping it could wait for that very block; the engine's own end
// then takes the driver down within its bounds, or leaves it to the process end.
CSoftPluginView::~CSoftPluginView()
{
    m_pAsioLabel = nullptr;
    m_pStatus = nullptr;
    if (m_pEngine != nullptr && m_pEngine->IsAsioLoaded() && m_pEngine->StopEffect())
    {
        m_pEngine->StopAsio();
        m_pEngine->UnloadAsioDriver();
    }
    m_Calvex.ClosePlugInDlg();
    if (m_hWnd != nullptr)
        DestroyWindow();
    m_pPlugInList = nullptr;
    delete m_pPrjFile;
    m_pPrjFile = nullptr;
    delete m_pUnRedo;
    m_pUnRedo = nullptr;
    if (m_pEngine != nullptr && m_pEngine->m_pAsioNotify == static_cast<IAsioNotify*>(this))
        m_pEngine->SetAsioNotifyObj(nullptr);
}

int CSoftPluginView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CViewEx::OnCreate(lpCreateStruct) == -1)
        return -1;
    CreateCanvasParts();
    if (m_pEngine != nullptr)
        m_Calvex.Init(m_pEngine, m_pPlugInList, &m_Transform, this, m_pMultiLineSetting, m_pUnRedo, m_pScrollHelper);
    m_pScrollHelper->InitScrollData(&m_Transform, m_pPlugInList);
    CRect rcClient;
    GetClientRect(rcClient);
    m_pScrollHelper->SetDisplaySize(rcClient.Width(), rcClient.Height());
    m_pScrollHelper->m_ptViewOrg = m_Transform.GetPhyOrigin();
    NewProject();
    return 0;
}

// The level-bar drawer paints on this window: it ends before the window goes.
void CSoftPluginView::OnDestroy()
{
    m_Calvex.CloseSpectrum();
    CViewEx::OnDestroy();
}

void CSoftPluginView::OnClose()
{
    if (m_pEngine != nullptr)
    {
        m_pEngine->StopEffect();
        m_pEngine->StopAsio();
    }
    CViewEx::OnClose();
}

// ---------------------------------------------------------------------------------------------
// Painting

// Nothing is drawn while a project opens: the graph is half read.
void CSoftPluginView::OnPaint()
{
    if (m_bOpening)
    {
        CPaintDC dc(this);
        return;
    }
    PaintBackdrop();
}

void CSoftPluginView::Paint(CDC* pDC)
{
    if (pDC != nullptr)
        m_Calvex.Paint(pDC->GetSafeHdc());
}

// ---------------------------------------------------------------------------------------------
// Commands and messages

BOOL CSoftPluginView::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (PassesEditLock((UINT)wParam) && m_Calvex.OnCommand((UINT)wParam, (long)lParam))
        return TRUE;
    switch (LOWORD(wParam))
    {
    case ID_NOTES_CHANGED: NotifyMain(); return TRUE;
    case ID_CALVEX_MIC_TYPE_3: StoreMicType(3); return TRUE;
    case ID_CALVEX_MIC_TYPE_1: StoreMicType(1); return TRUE;
    default: return CViewEx::OnCommand(wParam, lParam);
    }
}

void CSoftPluginView::OnObjectsMoved()
{
    FitScrollRange();
}

void CSoftPluginView::OnViewUndo()
{
    OnEditUndo();
}

void CSoftPluginView::OnViewRedo()
{
    OnEditRedo();
}

// Nothing in the program sends it; kept as the program always answered it.
LRESULT CSoftPluginView::OnAskPathNotice(WPARAM, LPARAM)
{
    if (!GetProjectPath().IsEmpty())
        CEffPrjFile::MsgBox(nullptr, Text(TEXT_PATH_NOTICE), Text(TEXT_CAPTION), 0);
    return 0;
}

// The microphone type the card keeps; only the card of protocol type 14 keeps one.
LRESULT CSoftPluginView::OnGetMicType(WPARAM, LPARAM)
{
    if (!IsCardConnected() || m_pDeviceManager->m_CurDevice.wProtocolType != MIC_PROTOCOL_TYPE)
        return 0;
    BYTE nType = 0;
    return m_pDeviceManager->GetDeviceInfo(MIC_INFO_KIND, &nType, 1, 0, 0) ? nType : 0;
}

LRESULT CSoftPluginView::OnShowAsioIoDialog(WPARAM wParam, LPARAM)
{
    if (wParam != ASIO_INPUT_ID && wParam != ASIO_OUTPUT_ID)
        return 0;
#ifndef QX47_COMPACT
    CUIASIOInOutDlg dlg(m_pEngine, (int)wParam);
    dlg.ShowModal(this);
#endif
    return 0;
}

void CSoftPluginView::StoreMicType(int nType)
{
    if (!IsCardConnected())
        return;
    m_pDeviceManager->SaveMicTypeToDevice((uint32_t)nType, 0);
    m_pDeviceManager->UpdateMicType(0, nullptr);
}

bool CSoftPluginView::IsCardConnected() const
{
    return m_pDeviceManager != nullptr && m_pDeviceManager->IsConnectDevice();
}

// ---------------------------------------------------------------------------------------------
// Engine 0's notifications

// Only the connected card's own driver may load; without a device manager any driver may.
int CSoftPluginView::OnDriverLoading(const char* pszDriverName, int)
{
    if (m_pDeviceManager == nullptr)
        return 1;
    const bool bCard = m_pDeviceManager->IsConnectDevice() != 0;
    if (bCard && pszDriverName != nullptr && m_pDeviceManager->CanLoadASIO(const_cast<char*>(pszDriverName)))
        return 1;
    if (!m_bOpening)
        ShowRefusal(bCard ? TEXT_FOREIGN_DRIVER : TEXT_NO_CARD);
    return 0;
}

void CSoftPluginView::ShowRefusal(int nText)
{
    CEffPrjFile::MsgBox(MainHwnd(), Text(nText), Text(TEXT_CAPTION), 0);
}

int CSoftPluginView::OnDriverLoaded()
{
    RefreshAsioLabel();
    m_PrevDriver = m_CurDriver;
    m_CurDriver = GUID();
    m_pEngine->GetCurrentDriverCLSID(&m_CurDriver);
    // A fresh ASIO graph in an untitled, empty project is no change of the user's.
    CTextObjList* pNotes = nullptr;
    GetLPDrawTextList(&pNotes);
    if (GetProjectPath().IsEmpty() && m_pPlugInList != nullptr && m_pPlugInList->GetCount() == 2 &&
        (pNotes == nullptr || pNotes->GetCount() == 0))
        TakeSavedState();
    if (!IsEqualGUID(m_CurDriver, m_PrevDriver) || GetProjectPath() != m_strLinkedPath)
        ReapplyChannelLinks();
    return 1;
}

// The stored links follow the driver's channel labels; whether the project counts as modified
// stays as it was.
void CSoftPluginView::ReapplyChannelLinks()
{
    m_strLinkedPath = GetProjectPath();
#ifdef QX47_COMPACT
    if (ChangeChannelLinks())
        TakeSavedState();
#else
    const BOOL bModified = m_pPrjFile->IsPrjModified();
    if (!ChangeChannelLinks())
        return;
    if (bModified)
        m_pPrjFile->m_bModified = 1;
    TakeSavedState();
#endif
}

// A first load finds the bars drawing: nothing paused them, and the driver they wait for is there.
bool CSoftPluginView::ChangeChannelLinks()
{
    CDealSpectrumGraph::CDrawLock drawing(&m_Calvex.m_Spectrum);
    return m_pChnnManager != nullptr && m_pChnnManager->ChangeAsioLink() != 0;
}

void CSoftPluginView::TakeSavedState()
{
    m_pPrjFile->CollectPlugRecords();
    m_pPrjFile->CopyTextObjList();
}

int CSoftPluginView::OnDriverUnloaded()
{
    RefreshAsioLabel();
    return 1;
}

void CSoftPluginView::RefreshAsioLabel()
{
    if (m_pAsioLabel == nullptr)
        return;
    char szName[DRIVER_LABEL_BYTES] = {};
    const bool bNamed = m_pEngine != nullptr && m_pEngine->GetCurrentDriverName(szName);
    szName[DRIVER_LABEL_BYTES - 1] = '\0';
    m_pAsioLabel->SetText(bNamed ? CString(CA2W(szName, CP_THREAD_ACP)) : CString(Text(TEXT_NO_DRIVER)));
    m_pAsioLabel->Invalidate();
}

int CSoftPluginView::OnEffectStarted()
{
    m_Calvex.StartSpectrum();
    return 1;
}

int CSoftPluginView::OnEffectStopping()
{
    m_Calvex.StopSpectrum();
    return 1;
}

void CSoftPluginView::GetViewOrigin(int* pX, int* pY)
{
    const CPoint ptOrigin = ToCanvas(CPoint(0, 0));
    if (pX != nullptr)
        *pX = ptOrigin.x;
    if (pY != nullptr)
        *pY = ptOrigin.y;
}

// ---------------------------------------------------------------------------------------------
// Projects

void CSoftPluginView::NewProject()
{
    if (m_pPlugInList == nullptr)
        return;
    m_Calvex.OnEditCancelSelect();
    if (!m_pPrjFile->ClearPrj())
        return;
    m_pUnRedo->ClearAll();
    m_pUnRedo->SetEnable(1);
    m_strLinkedPath.Empty();
    m_bEditLock = 0;
}

BOOL CSoftPluginView::OpenProject()
{
    if (m_bEditLock)
        return 0;
    return OpenWith([this] { return m_pPrjFile->OpenPrjFile(); });
}

BOOL CSoftPluginView::OpenProjectFile(CString strPath)
{
    return OpenWith([this, &strPath] { return m_pPrjFile->OpenPrjFileByPath(strPath); }) ? 1 : 0;
}

template <class LOAD> BOOL CSoftPluginView::OpenWith(LOAD load)
{
    BOOL bLoaded = 0;
    bool bMix6 = false;
    {
        COpeningScope opening(m_bOpening);
        bMix6 = IsMix6WindowShowing();
        m_Calvex.OnEditCancelSelect();
        bLoaded = load();
        if (bLoaded)
            AfterLoad();
    }
    if (!bLoaded)
        return 0;
    CSmpEffect* pMix6 = m_pPlugInList->GetPluginByUniqueID(MIX6_UNIQUE_ID);
    if (bMix6 && CSettingConfig::m_ConfigData.m_ShowDO8Only && pMix6 != nullptr)
        ShowPluginDlg(pMix6);
    Invalidate(FALSE);
    return bLoaded;
}

void CSoftPluginView::AfterLoad()
{
    m_strLinkedPath = m_pEngine->IsAsioLoaded() ? GetProjectPath() : CString();
    m_pUnRedo->ClearAll();
    m_pUnRedo->SetEnable(1);
    m_Calvex.OnShowAllObj();
    FitScrollRange();
}

bool CSoftPluginView::IsMix6WindowShowing()
{
    if (CSettingConfig::m_ConfigData.m_LastShowVSTMX6)
        return true;
    CSmpEffect* pMix6 = m_pPlugInList != nullptr ? m_pPlugInList->GetPluginByUniqueID(MIX6_UNIQUE_ID) : nullptr;
    return pMix6 != nullptr && pMix6->m_hEditorWnd != nullptr && ::IsWindow(pMix6->m_hEditorWnd) &&
           ::IsWindowVisible(pMix6->m_hEditorWnd);
}

void CSoftPluginView::SaveProject()
{
    m_pPrjFile->SavePrj();
}

void CSoftPluginView::SaveProjectAs()
{
    if (m_pPrjFile->SaveAsPrjFile())
        m_strLinkedPath = m_pEngine->IsAsioLoaded() ? GetProjectPath() : CString();
}

void CSoftPluginView::CloseProject()
{
#ifdef QX47_COMPACT
    m_pPrjFile->m_nSaveAnswer = IDNO;
#else
    m_pPrjFile->AskSavePrj();
    if (m_pPrjFile->m_nSaveAnswer == 0)
        return;
#endif
    CloseForExit();
}

void CSoftPluginView::CloseForExit()
{
    m_Calvex.OnClose();
}

void CSoftPluginView::SetProjectPath(CString strPath)
{
    m_pPrjFile->m_strPath = strPath;
    m_strLinkedPath = strPath;
}

// An untitled project shows the rack's own name for it.
void CSoftPluginView::SetProjectTitle(CString strTitle)
{
    if (strTitle.IsEmpty())
    {
        const CString strPath = GetProjectPath();
        strTitle = strPath.IsEmpty() ? CString(Text(TEXT_UNTITLED)) : strPath.Mid(strPath.ReverseFind(L'\\') + 1);
    }
    if (m_hWnd != nullptr)
        SetWindowText(strTitle);
    // The main window's caption carries the current view's title.
    if (m_pShell != nullptr)
        m_pShell->UpdateFrameTitle();
}

void CSoftPluginView::DragAndPaintPlugIn(CString strPath, CString strName)
{
    m_Calvex.DragAndPaintSoftPlugIn(strPath, strName);
}

// ---------------------------------------------------------------------------------------------
// Engine control

void CSoftPluginView::ShowAsioSettings()
{
#ifndef QX47_COMPACT
    CUIASIOSettingDlg dlg(m_pEngine, m_pDeviceManager);
    dlg.ShowModal(this);
#endif
    Invalidate(FALSE);
}

void CSoftPluginView::StartEffect0()
{
    m_pEngine->StartEffect(0);
}

void CSoftPluginView::StartEffect1()
{
    m_pEngine->StartEffect(1);
}

void CSoftPluginView::StopEffectAndAsio()
{
    m_pEngine->StopEffect();
    m_pEngine->StopAsio();
}

int CSoftPluginView::ResetASIO()
{
    m_pEngine->ResetASIO();
    return 0;
}
