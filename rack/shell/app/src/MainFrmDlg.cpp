#include "MainFrmDlg.h"

#include <IAsioNotify.h>
#include <IVSTHostNotify.h>
#include <Language.h>
#include <PaneAudioTree.h>
#include <PluginTreeData.h>
#include <ProgressCtrlX.h>
#include <ResourceManager.h>
#include <SpecAsioHost.h>
#include <SPrjEntry.h>
#include <SettingConfig.h>
#include <SkinScrollBar.h>
#include <SonaferDealEntry.h>
#include <UIButton.h>
#include <UILabel.h>
#include <UIManager.h>
#include <UIMessageBox.h>
#include <UITab.h>
#include <UIToolBar.h>
#include <ViewEx.h>
#include <StartMarks.h>
#include <TaskbarCreated.h>
#include <imm.h>

#include "MainFrmHost.h"
#include "MainFrmRules.h"
#include "ShortcutResource.h"
#include "UIMainFrmBuilder.h"
#include "VeltaphonResource.h"
#include "RackText.h"

namespace {

const DWORD kCaptionStyles = 0x00C00000;   // WS_CAPTION: the skin draws the caption
const DWORD kClipStyles = 0x06000000;      // WS_CLIPSIBLINGS | WS_CLIPCHILDREN
const DWORD kViewStyle = WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL;
const DWORD kPaneStyle = WS_CHILD;
const int kTextTitle = 374;
const int kTextNoProject = 166;
#ifdef QX47_COMPACT
const BOOL kHiddenDuringInit = FALSE;   // the compact frame's showing brings its dialog forward
#else
const BOOL kHiddenDuringInit = TRUE;
#endif

// The command line a start was given, every double quote removed.
CString StartPath()
{
    CWinApp* pApp = AfxGetApp();
    CString strPath = pApp && pApp->m_lpCmdLine ? pApp->m_lpCmdLine : L"";
    strPath.Remove(L'"');
    return strPath;
}

} // namespace

bool CMainFrmDlg::IsWindowOf(const CWnd* pWnd)
{
    return pWnd && pWnd->GetSafeHwnd() && ::IsWindow(pWnd->GetSafeHwnd());
}

BEGIN_MESSAGE_MAP(CMainFrmDlg, CUIDialogBase)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_QUERYDRAGICON()
    ON_WM_NCHITTEST()
    ON_WM_LBUTTONDOWN()
    ON_WM_RBUTTONDOWN()
    ON_WM_SIZE()
    ON_WM_SIZING()
    ON_WM_MOVE()
    ON_WM_MOVING()
    ON_WM_WINDOWPOSCHANGING()
    ON_WM_GETMINMAXINFO()
    ON_WM_SYSCOMMAND()
    ON_WM_TIMER()
    ON_WM_DROPFILES()
    ON_MESSAGE(WM_SKIN_CHANGED, &CMainFrmDlg::OnSkinChanged)
    ON_MESSAGE(WM_UNDO_STATE_CHANGED, &CMainFrmDlg::OnUndoStateChanged)
    // Commands, menus, shortcuts and the tray (MainFrmCommands.cpp, MainFrmTray.cpp)
    ON_COMMAND_RANGE(2000, 2025, &CMainFrmDlg::OnViewCommand)
    ON_COMMAND_RANGE(2027, 2031, &CMainFrmDlg::OnViewCommand)
    ON_COMMAND_RANGE(2033, 2036, &CMainFrmDlg::OnViewCommand)
    ON_COMMAND_RANGE(2038, 2039, &CMainFrmDlg::OnViewCommand)
    ON_COMMAND_RANGE(ID_FRAME_CANCEL_SELECT, ID_FRAME_CANCEL_SELECT, &CMainFrmDlg::OnViewCommand)
    ON_COMMAND_RANGE(ID_EDIT_SELECT_ALL, ID_EDIT_SELECT_ALL, &CMainFrmDlg::OnViewCommand)
    ON_COMMAND_RANGE(ID_SNAPSHOTS, ID_SNAPSHOTS, &CMainFrmDlg::OnViewCommand)
    ON_COMMAND_RANGE(ID_DEVICE_MANAGER, ID_DEVICE_MANAGER, &CMainFrmDlg::OnViewCommand)
    ON_COMMAND_RANGE(43005, 43005, &CMainFrmDlg::OnViewCommand)
    ON_UPDATE_COMMAND_UI_RANGE(2003, 2030, &CMainFrmDlg::OnUpdateViewCommand)
    ON_UPDATE_COMMAND_UI_RANGE(ID_FRAME_CANCEL_SELECT, ID_FRAME_CANCEL_SELECT, &CMainFrmDlg::OnUpdateViewCommand)
    ON_UPDATE_COMMAND_UI_RANGE(ID_EDIT_SELECT_ALL, ID_EDIT_SELECT_ALL, &CMainFrmDlg::OnUpdateViewCommand)
    ON_UPDATE_COMMAND_UI_RANGE(ID_SNAPSHOTS, ID_SNAPSHOTS, &CMainFrmDlg::OnUpdateViewCommand)
    ON_UPDATE_COMMAND_UI_RANGE(43005, 43005, &CMainFrmDlg::OnUpdateViewCommand)
    ON_UPDATE_COMMAND_UI_RANGE(ID_KX_PLUGIN_MANAGER, ID_VST_PLUGIN_MANAGER, &CMainFrmDlg::OnUpdatePluginManager)
    ON_COMMAND(ID_SHOW_WINDOW, &CMainFrmDlg::OnShowWindowCommand)
    ON_COMMAND_RANGE(43464, 43464, &CMainFrmDlg::OnManual)
    ON_COMMAND_RANGE(43466, 43466, &CMainFrmDlg::OnManual)
    ON_WM_HELPINFO()
#ifndef QX47_COMPACT
    ON_COMMAND(43478, &CMainFrmDlg::OnVideoTutorial)
#endif
    ON_COMMAND(57664, &CMainFrmDlg::OnAbout)
#ifdef QX47_COMPACT
    ON_MESSAGE(WM_RACK_TRAY_NOTIFY, &CMainFrmDlg::OnAnswerNothing)
#else
    ON_MESSAGE(WM_RACK_TRAY_NOTIFY, &CMainFrmDlg::OnTrayNotify)
    ON_MESSAGE(TaskbarCreatedMessage(), &CMainFrmDlg::OnTaskbarCreated)
#endif
    // The program's dialogs (MainFrmDialogs.cpp)
    ON_COMMAND(ID_KX_PLUGIN_MANAGER, &CMainFrmDlg::OnKxPluginManager)
    ON_COMMAND(ID_VST_PLUGIN_MANAGER, &CMainFrmDlg::OnVstPluginManager)
    ON_COMMAND(ID_SETTINGS, &CMainFrmDlg::OnSettings)
    ON_COMMAND(ID_SETTINGS_WIZARD, &CMainFrmDlg::OnSettingsWizard)
    // Programs the frame starts (MainFrmLaunch.cpp)
    ON_COMMAND(2037, &CMainFrmDlg::StartDriverPanel)
    ON_COMMAND(43480, &CMainFrmDlg::RunUpdater)
    // System events and messages of other programs
    ON_WM_CLOSE()
    ON_COMMAND(ID_EXIT, &CMainFrmDlg::OnExitCommand)
    ON_WM_QUERYENDSESSION()
    ON_WM_ENDSESSION()
    ON_MESSAGE(WM_POWERBROADCAST, &CMainFrmDlg::OnPowerBroadcast)
    ON_MESSAGE(CSpecAsioHost::WM_ASIO_RESET_REQUEST, &CMainFrmDlg::OnAsioResetRequest)
    ON_MESSAGE(WM_SETTEXT, &CMainFrmDlg::OnSetTextMessage)
#ifdef QX47_COMPACT
    ON_MESSAGE(WM_OPEN_PASSED_FILE, &CMainFrmDlg::OnAnswerNothing)
    ON_WM_SHOWWINDOW()
#else
    ON_MESSAGE(WM_OPEN_PASSED_FILE, &CMainFrmDlg::OnOpenPassedFile)
#endif
    ON_MESSAGE(CMainFrmDevice::RACK_MODE_MESSAGE, &CMainFrmDlg::OnRackModeQuery)
    ON_MESSAGE(WM_TOGGLE_COMPACT_LAYOUT, &CMainFrmDlg::OnToggleCompactLayout)
    // Dialogs the frame opens (MainFrmDialogOpeners.cpp)
    ON_COMMAND(2032, &CMainFrmDlg::OnTextNote)
    ON_COMMAND(43482, &CMainFrmDlg::OnAsioMarks)
END_MESSAGE_MAP()

CMainFrmDlg::CMainFrmDlg(CUIManager* pManager, CMainFrmParts* pParts)
    : CUIDialogBase(pManager), m_pParts(pParts ? pParts : &m_ownParts),
      m_hIcon(::LoadIconW(::GetModuleHandleW(NULL), MAKEINTRESOURCEW(IDR_MAINFRAME))), m_pSideTab(NULL),
      m_pVstPaneTab(NULL), m_pKxPaneTab(NULL), m_pCompactTab(NULL), m_pToolbar(NULL), m_pStatusLabel(NULL),
      m_pTitleLabel(NULL), m_pCompactButton(NULL), m_pFoldButton(NULL), m_pDeviceButton(NULL), m_pAsioButton(NULL),
      m_pLabel30(NULL), m_bPanelCollapsed(FALSE), m_hAccel(NULL), m_bToolbarClick(FALSE), m_pKxView(NULL),
      m_pVstView(NULL), m_pCurView(NULL), m_pCurPane(NULL), m_device(CMainFrmHost::DeviceManager()), m_bShowAtStart(TRUE),
      m_bHiddenDuringInit(kHiddenDuringInit),
      m_pProgress(NULL), m_bCompact(FALSE), m_rcNormalClient(0, 0, 0, 0), m_bPlaced(FALSE),
      m_backgroundReloadedFor(0, 0), m_bExitRequested(FALSE), m_bShutDownDone(FALSE), m_bEndingSession(FALSE), m_nCloseWhenIdle(CLOSE_NONE),
      m_bClosing(FALSE),
      m_bPathPending(FALSE),
      m_bStartPending(FALSE),
      m_pSkinBuilder(NULL), m_pSkinManager(NULL)
{
    for (CPaneAudioTree*& pPane : m_pPanes)
        pPane = NULL;
    for (CUIButton*& pButton : m_pToolButtons)
        pButton = NULL;
}

CMainFrmDlg::~CMainFrmDlg()
{
    if (ISettingsFrame::GetCurrent() == this)
        ISettingsFrame::SetCurrent(NULL);
    // The children go with the window; then the objects behind them.
    if (m_hWnd && ::IsWindow(m_hWnd))
        DestroyWindow();
    ReleaseSkinChooser();
    delete m_pKxView;
    delete m_pVstView;
    for (CPaneAudioTree*& pPane : m_pPanes) {
        delete pPane;
        pPane = NULL;
    }
    delete m_pProgress;
    if (m_hAccel)
        ::DestroyAcceleratorTable(m_hAccel);
}

// ---------------------------------------------------------------------------------------------
// Start-up

int CMainFrmDlg::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    ModifyStyle(kCaptionStyles, kClipStyles);
    return CUIDialogBase::OnCreate(lpCreateStruct);
}

BOOL CMainFrmDlg::OnInitDialog()
{
    ModifyStyle(kCaptionStyles, kClipStyles | WS_MINIMIZEBOX);
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);
    // A hand-over's open and the driver's reset request, sent while a box or a wait runs, come
    // once it has ended: each replaces what the code under it may still hold.
    CModalLoop::AddPutOffMessage(m_hWnd, WM_OPEN_PASSED_FILE);
    CModalLoop::AddPutOffMessage(m_hWnd, CSpecAsioHost::WM_ASIO_RESET_REQUEST);
    CResourceManager* pResources = CResourceManager::GetInstance();
    if (pResources) {
        pResources->SetMainHWND(m_hWnd);
        pResources->SetMainWndSmallIcon(m_hIcon);
        // A missing picture leaves the skin's own background; the memory DCs are made either way.
        const CString strBackground = CSettingConfig::m_ConfigData.m_BkImagePath;
        pResources->SetSkinImage(strBackground, CMainFrmRules::IsBackgroundFile(strBackground));
    }
    // The skinned controls are built by the framework's initialisation, which would show the
    // window too: whether the start shows it is decided below and by the application, so the
    // window stays hidden meanwhile (a start into the tray shows nothing at all).
    qx47::StartMark("FrameInit");
    CUIDialogBase::OnInitDialog();
    qx47::StartMark("SkinControls");
    m_bHiddenDuringInit = FALSE;
    ShowWindow(SW_HIDE);
    FindControls();
    // The settings pages work on this window from now on.
    ISettingsFrame::SetCurrent(this);
    CreateProgressBar();
    if (!CreateViews() || !CreatePanes())
        return TRUE;   // a window without a start side, card or project
    qx47::StartMark("ViewsAndPanes");
    BuildAcceleratorTable();
    CollectToolTips();
    MergeEffectPackList();
    qx47::StartMark("PackMerge");
    for (CViewEx* pView : {m_pKxView, m_pVstView}) {
        if (pView)
            pView->SetStatusBar(m_pStatusLabel);
    }
    const bool bBothViews = m_pKxView && m_pVstView;
    if (m_pSideTab)
        m_pSideTab->SetVisible(bBothViews);
    ChooseStartSide();
    qx47::StartMark("StartSide");
#ifdef QX47_COMPACT
    OpenStartProject();
#else
    // The card's connection (its handshake and the ASIO driver's start take seconds) and the start
    // project come once the window is painted: a timer's message comes after every paint message.
    m_bStartPending = TRUE;
    SetTimer(TIMER_START_AFTER_PAINT, USER_TIMER_MINIMUM, NULL);
#endif
    ApplyToolbarSetting();
    ::ImmAssociateContext(m_hWnd, NULL);   // no input method on the window itself
    if (CSettingConfig::m_ConfigData.m_WinTopMost)
        ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
#ifdef QX47_COMPACT
    // No taskbar button: the compact main dialog is the program's window.
    ModifyStyleEx(WS_EX_APPWINDOW, WS_EX_TOOLWINDOW);
#else
    m_tray.AddIcon(this);
#endif
    // Into the tray only with an icon there to bring the window back (at a log-on the shell's
    // notification area may come later than the rack).
    m_bShowAtStart = !(CSettingConfig::m_ConfigData.m_StartToTray && StartPath().IsEmpty() && HasTrayIcon());
    m_autoHide.Init(m_hWnd, TIMER_AUTOHIDE_CHECK, TIMER_AUTOHIDE_SLIDE);
    DragAcceptFiles(TRUE);
#ifndef QX47_COMPACT
    if (m_pCurView)
        m_pCurView->UpdateStatus();
#endif
    qx47::StartMark("FrameInitDone");
    return TRUE;
}

void CMainFrmDlg::FinishStart()
{
    if (!m_bStartPending)
        return;
    OpenStartProject();
    qx47::StartMark("StartProject");
    m_bStartPending = FALSE;
    // The view shown after the start project (a VST project shows the VST view) tells its
    // figures; the card's name comes with the KX view's.
    if (m_pCurView)
        m_pCurView->UpdateStatus();
    // A project handed over by a second start meanwhile opens after this one (its timer).
    qx47::StartMark("StartDone");
}

void CMainFrmDlg::FindControls()
{
    CUIManager* pManager = UiManager();
    auto find = [pManager](int nID) { return pManager->FindControlById(nID); };
    m_pSideTab = static_cast<CUITab*>(find(MAINFRM_RACK_SWITCH));
    m_pKxPaneTab = static_cast<CUITab*>(find(MAINFRM_LIBRARY_TAB_KX));
    m_pVstPaneTab = static_cast<CUITab*>(find(MAINFRM_LIBRARY_TAB_VST));
    m_pCompactTab = static_cast<CUITab*>(find(MAINFRM_COMPACT_TAB));
    m_pToolbar = static_cast<CUIToolBar*>(find(MAINFRM_TOOLBAR));
    m_pStatusLabel = static_cast<CUILabel*>(find(MAINFRM_STATUS_LABEL));
    m_pTitleLabel = static_cast<CUILabel*>(find(MAINFRM_TITLE_LABEL));
    m_pCompactButton = static_cast<CUIButton*>(find(UIID_MAXRESTORE));
    m_pFoldButton = static_cast<CUIButton*>(find(MAINFRM_COLLAPSE_BUTTON));
    m_pDeviceButton = static_cast<CUIButton*>(find(MAINFRM_DEVICE_BUTTON));
    m_pAsioButton = static_cast<CUIButton*>(find(MAINFRM_ASIO_BUTTON));
    m_pLabel30 = static_cast<CUILabel*>(find(MAINFRM_LOGO));
    FindToolButtons();
}

void CMainFrmDlg::CreateProgressBar()
{
    m_pProgress = new CProgressCtrlX(RGB(255, 255, 255), RGB(0, 0, 0x7F), RGB(255, 255, 255), RGB(0, 0, 0x7F));
    CRect rcClient;
    GetClientRect(&rcClient);
    m_pProgress->Create(WS_CHILD | PBS_SMOOTH, CMainFrmLayout::ProgressRect(rcClient.Size()), this, ID_PROGRESS);
    m_pProgress->SetRange(0, 100);
    m_pProgress->SetStep(10);
    m_pProgress->SetPos(0);
    if (CFont* pFont = CMainFrmHost::DefaultFont())
        m_pProgress->SetFont(pFont);
}

bool CMainFrmDlg::CreateViewWindow(CViewEx*& pView, bool bKx, LPCWSTR pszName, UINT nID)
{
    pView = bKx ? m_pParts->NewKxView(this) : m_pParts->NewVstView(this);
    CRect rcClient;
    GetClientRect(&rcClient);
    const CRect rc = CMainFrmLayout::ViewRect(GetLayoutKind(), rcClient.Size(), CSettingConfig::m_ConfigData.m_PanelWidth);
    if (!pView || !pView->Create(pszName, kViewStyle, rc, this, nID)) {
        delete pView;
        pView = NULL;
        return false;
    }
    SonaferDealEntry* pEngine = CMainFrmHost::Engine(bKx);
    if (pEngine) {
        // The engine reports to the view of its side: its window and, where the view takes them,
        // the plug-in host's and the ASIO driver's notices.
        pEngine->SetViewHWND(pView->m_hWnd);
        if (IVSTHostNotify* pHostNotify = bKx ? dynamic_cast<IVSTHostNotify*>(pView) : NULL)
            pEngine->SetVstHostNotifyObj(pHostNotify);
        if (IAsioNotify* pAsioNotify = bKx ? NULL : dynamic_cast<IAsioNotify*>(pView))
            pEngine->SetAsioNotifyObj(pAsioNotify);
    }
    if (CResourceManager* pResources = CResourceManager::GetInstance())
        InitSkinScrollBar(pView->m_hWnd, pResources->GetScrollMemDC()->GetSafeHdc());
    return true;
}

bool CMainFrmDlg::CreateViews()
{
    CreateViewWindow(m_pKxView, true, L"HardPluginView", ID_KX_VIEW);
    if (CreateViewWindow(m_pVstView, false, L"SoftPluginView", ID_VST_VIEW)) {
        m_pVstView->ShowWindow(SW_HIDE);
        m_pParts->LendAsioLabel(m_pVstView, m_pAsioButton);
    }
    return m_pKxView || m_pVstView;
}

bool CMainFrmDlg::CreatePane(CMainFrmParts::Pane pane, LPCWSTR pszName, UINT nID, bool bVisible)
{
    CPaneAudioTree* pPane = m_pParts->NewPane(pane, this);
    CRect rcClient;
    GetClientRect(&rcClient);
    const CRect rc = CMainFrmLayout::PaneRect(GetLayoutKind(), rcClient.Size(), CSettingConfig::m_ConfigData.m_PanelWidth);
    if (!pPane || !pPane->Create(pszName, kPaneStyle | (bVisible ? WS_VISIBLE : 0), rc, this, nID)) {
        delete pPane;
        return false;
    }
    m_pPanes[pane] = pPane;
    return true;
}

bool CMainFrmDlg::CreatePanes()
{
    if (m_pKxView && (!CreatePane(CMainFrmParts::KX_PLUGIN_PANE, L"KX\u63d2\u4ef6\u9762\u677f", ID_KX_PLUGIN_PANE, true) ||
                      !CreatePane(CMainFrmParts::KX_PROJECT_PANE, L"KX\u97f3\u6548", ID_KX_PROJECT_PANE, false)))
        return false;
    if (m_pVstView && (!CreatePane(CMainFrmParts::VST_PLUGIN_PANE, L"VST\u63d2\u4ef6\u9762\u677f", ID_VST_PLUGIN_PANE, true) ||
                       !CreatePane(CMainFrmParts::VST_PROJECT_PANE, L"VST\u97f3\u6548", ID_VST_PROJECT_PANE, false)))
        return false;
    return true;
}

void CMainFrmDlg::ChooseStartSide()
{
    if (m_pVstView && CSettingConfig::m_ConfigData.m_SwitchSoftAfterStart)
        SwitchSide(SIDE_VST, FALSE);
    else if (m_pKxView)
        SwitchSide(SIDE_KX, FALSE);
    else
        SwitchSide(SIDE_VST, FALSE);
}

void CMainFrmDlg::OpenStartProject()
{
    // A command line that names no project still keeps the recent project closed.
    const CString strPath = StartPath();
    qx47::StartMark("CardConnecting");
    ConnectFoundDevice();
    qx47::StartMark("CardConnection");
    if (!CSettingConfig::m_ConfigData.m_OpenRecentPrj || !strPath.IsEmpty()) {
        if (!strPath.IsEmpty())
            OpenProjectByExtension(strPath);
        return;
    }
    OpenRecentProject();
}

void CMainFrmDlg::OpenRecentProject()
{
    CString strPath = m_recent.GetAt(0);
    if (strPath.IsEmpty() && !CMainFrmHost::DefaultProjectRoot().IsEmpty())
        strPath = CMainFrmHost::DefaultProjectRoot() + L"\\KXEffect\\" + Text(372);
    if (::GetFileAttributesW(strPath) == INVALID_FILE_ATTRIBUTES)
        return;
    const CMainFrmRules::PrjKind kind = CMainFrmRules::TreeKindOf(strPath);
    if (kind == CMainFrmRules::PRJ_NONE)
        return;
    SwitchSide(kind == CMainFrmRules::PRJ_VST ? SIDE_VST : SIDE_KX, TRUE);
    OpenPrjFile(strPath);
}

// ---------------------------------------------------------------------------------------------
// Projects

int CMainFrmDlg::OpenPrjFile(const CString& strPath)
{
    if (!m_pCurView || !m_pCurView->OpenProjectFile(strPath))
        return 0;
    RefreshToolbar();
    Invalidate(FALSE);
    return 1;
}

int CMainFrmDlg::OpenPrjFile(LPCWSTR pszPath)
{
    const CString strPath = pszPath ? pszPath : L"";
#ifdef QX47_COMPACT
    // A compact engine opens its mode project to have it as its file holds it, also the one the
    // view has open (after a factory reset or a firmware update the card needs the mode again):
    // the view would refuse its own path, so it forgets it for the read, and keeps it on failure.
    if (m_pCurView && !strPath.IsEmpty() && m_pCurView->GetProjectPath() == strPath) {
        m_pCurView->SetProjectPath(CString());
        if (OpenPrjFile(strPath))
            return 1;
        m_pCurView->SetProjectPath(strPath);
        return 0;
    }
#endif
    return OpenPrjFile(strPath);
}

int CMainFrmDlg::OpenProjectByExtension(LPCWSTR pszPath)
{
    const CString strPath = pszPath ? pszPath : L"";
#ifdef QX47_COMPACT
    // The compact application opens every project of this frame: the panes' and the dropped ones.
    return CMainFrmHost::OpenProjectByExtension(strPath);
#else
    const CMainFrmRules::PrjKind kind = CMainFrmRules::OpenKindOf(strPath);
    if (kind == CMainFrmRules::PRJ_NONE || !IsWindowOf(this))
        return 0;
    const int nSide = kind == CMainFrmRules::PRJ_VST ? SIDE_VST : SIDE_KX;
    SwitchSide(nSide, TRUE);
    // A side the card would not switch to keeps the other view current: the project is not opened
    // in a view of the other kind.
    if (!m_pCurView || m_pCurView != (nSide == SIDE_VST ? m_pVstView : m_pKxView))
        return -1;
    if (OpenPrjFile(strPath))
        return 1;
    // The quiet switch left the read to start the VST effects; a refused file (the one already
    // open among them) leaves the side as a switch by hand does.
    if (nSide == SIDE_VST)
        StartVstEffects();
    return -1;
#endif
}

CRealTimeSender* CMainFrmDlg::GetRealTimeSender()
{
    return m_device.GetRealTimeSender();
}

void CMainFrmDlg::AddPrjFileToTree(LPCWSTR pszPath)
{
    const CString strPath = pszPath ? pszPath : L"";
    if (strPath.IsEmpty())
        return;
    m_recent.AddFile(strPath);
    const CMainFrmRules::PrjKind kind = CMainFrmRules::TreeKindOf(strPath);
    CPaneAudioTree* pPane = kind == CMainFrmRules::PRJ_KX ? m_pPanes[CMainFrmParts::KX_PROJECT_PANE]
                            : kind == CMainFrmRules::PRJ_VST && m_pVstView ? m_pPanes[CMainFrmParts::VST_PROJECT_PANE]
                                                                          : NULL;
    if (!IsWindowOf(pPane))
        return;
    CTreeCtrl& tree = pPane->m_Tree;
    HTREEITEM hParent = tree.GetSelectedItem();
    if (hParent && tree.GetParentItem(hParent))
        hParent = tree.GetParentItem(hParent);
    if (!hParent)
        hParent = pPane->GetGroupItem(Text(10));
    if (!hParent)
        hParent = tree.GetRootItem();
    SPrjEntry entry;
    entry.strName = CMainFrmRules::EntryName(strPath);
    entry.strPath = strPath;
    pPane->AddPrjItem(hParent, &entry);
}

bool CMainFrmDlg::GetLibraryRecords(int nKind, std::vector<PLUG_RECORD>& records)
{
    CPaneAudioTree* pPane = m_pPanes[nKind == 1 ? CMainFrmParts::KX_PLUGIN_PANE : CMainFrmParts::VST_PLUGIN_PANE];
    if (!pPane || !pPane->m_pRoot)
        return false;
    const CTreeData* pRoot = pPane->m_pRoot;
    for (int g = 0; g < pRoot->GetChildCount(); ++g) {
        const CTreeData* pGroup = pRoot->GetChildAt(g);
        for (int e = 0; e < pGroup->GetChildCount(); ++e) {
            if (const PLUG_RECORD* pRecord = static_cast<const PLUG_RECORD*>(pGroup->GetChildAt(e)->m_pData))
                records.push_back(*pRecord);
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Progress bar, title and toolbar

BOOL CMainFrmDlg::CanShowProgress()
{
    return IsWindowVisible() && !IsIconic() && !m_bCompact;
}

void CMainFrmDlg::ShowProgress(int nRange)
{
    if (!IsWindowOf(m_pProgress))
        return;
    // A new transfer's bar is not hidden by the timer the previous one armed.
    KillTimer(ID_TIMER_HIDE_PROGRESS);
    m_pProgress->SetRange32(0, nRange);
    m_pProgress->SetStep(1);
    m_pProgress->SetPos(0);
    m_pProgress->ShowWindow(SW_SHOW);
}

void CMainFrmDlg::SetProgressPos(int nPos)
{
    if (IsWindowOf(m_pProgress))
        m_pProgress->SetPos(nPos);
}

void CMainFrmDlg::ArmHideProgress()
{
    SetTimer(IRackShell::ID_TIMER_HIDE_PROGRESS, IRackShell::HIDE_PROGRESS_DELAY_MS, NULL);
}

void CMainFrmDlg::UpdateFrameTitle()
{
    CString strViewText;
    if (IsWindowOf(m_pCurView))
        m_pCurView->GetWindowText(strViewText);
    SetWindowText(CMainFrmRules::FrameTitle(Text(kTextTitle), strViewText));
    if (m_pTitleLabel)
        m_pTitleLabel->SetText(strViewText);
}

void CMainFrmDlg::ResetKxLinker()
{
    if (IsWindowOf(m_pKxView))
        m_pKxView->OnResetLinker();
}

// ---------------------------------------------------------------------------------------------
// Keys, commands and drops

BOOL CMainFrmDlg::PreTranslateMessage(MSG* pMsg)
{
    const bool bTranslated = m_hAccel && ::TranslateAcceleratorW(m_hWnd, m_hAccel, pMsg);
    // Escape cancels the edit also when a shortcut took the key.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE) {
        CancelEdit();
        return TRUE;
    }
    if (bTranslated)
        return TRUE;
    if (pMsg->message == WM_KEYDOWN) {
        if (pMsg->wParam == VK_RETURN) {
            OpenSelectedEntry();
            return TRUE;
        }
        return FALSE;
    }
    return CUIDialogBase::PreTranslateMessage(pMsg);
}

void CMainFrmDlg::CancelEdit()
{
    if (!m_pCurView)
        return;
    m_pCurView->OnEditCancelSelect();
    m_pCurView->CancelHandTool();
    RefreshToolbar();
}

void CMainFrmDlg::OpenSelectedEntry()
{
    if (!IsWindowOf(m_pCurPane) || ::GetFocus() != m_pCurPane->m_Tree.GetSafeHwnd())
        return;
    m_pCurPane->OnSelectItem();
    m_pCurPane->m_Tree.SetFocus();
}

bool CMainFrmDlg::IsSending() const
{
    return m_device.IsSending();
}

BOOL CMainFrmDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Nothing the user asks for runs into a transfer to the card.
    if (IsSending())
        return TRUE;
#ifndef QX47_COMPACT
    if (m_tray.OnMenuCommand(LOWORD(wParam)))
        return TRUE;
#endif
    const UINT nID = LOWORD(wParam);
    if (nID >= ID_DEVICE_MENU_FIRST && nID <= ID_DEVICE_MENU_LAST) {
        OnDeviceMenuCommand(int(nID) - ID_DEVICE_MENU_FIRST);
        return TRUE;
    }
    return CUIDialogBase::OnCommand(wParam, lParam);
}

void CMainFrmDlg::OnOK()
{
    if (!IsSending())
        DestroyFrame();
}

void CMainFrmDlg::OnCancel()
{
    if (!IsSending())
        DestroyFrame();
}

// The close's last steps: another rack may start as soon as this one's window is going.
void CMainFrmDlg::CloseFrame()
{
    if (PutOffCloseWhileBusy(CLOSE_FRAME))
        return;
    CMainFrmHost::ReleaseInstanceMutex();
    DestroyWindow();
}

// The dialog's own OK and Cancel end the window alone; the mutex stays the program's until its end.
void CMainFrmDlg::DestroyFrame()
{
    if (PutOffCloseWhileBusy(CLOSE_DESTROY))
        return;
    DestroyWindow();
}

void CMainFrmDlg::OnDropFiles(HDROP hDropInfo)
{
    wchar_t szPath[MAX_PATH] = L"";
    // Only a project file is taken; any other dropped file is passed over.
    if (!IsSending() && ::DragQueryFileW(hDropInfo, 0, szPath, MAX_PATH) &&
        CMainFrmRules::OpenKindOf(szPath) != CMainFrmRules::PRJ_NONE) {
        if (OpenProjectByExtension(szPath) == 0)
            UIMsgBox(m_hWnd, Text(kTextNoProject), Text(RackText::kCaption), MB_OK);
    }
    ::DragFinish(hDropInfo);
}

LRESULT CMainFrmDlg::OnSkinChanged(WPARAM, LPARAM)
{
    CResourceManager* pResources = CResourceManager::GetInstance();
    const HDC hScrollDC = pResources ? pResources->GetScrollMemDC()->GetSafeHdc() : NULL;
    for (int nSide : {SIDE_KX, SIDE_VST}) {
        CViewEx* pView = nSide == SIDE_KX ? m_pKxView : m_pVstView;
        if (!IsWindowOf(pView))
            continue;
        pView->Invalidate();
        for (bool bProject : {false, true}) {
            if (CPaneAudioTree* pPane = SidePane(nSide, bProject))
                pPane->RefreshSkinScrollBar();
        }
        UninitSkinScrollBar(pView->m_hWnd);
        if (hScrollDC)
            InitSkinScrollBar(pView->m_hWnd, hScrollDC);
    }
    return 0;
}

LRESULT CMainFrmDlg::OnUndoStateChanged(WPARAM, LPARAM)
{
    m_bToolbarClick = FALSE;
    RefreshToolbar();
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Painting, mouse and timers

void CMainFrmDlg::OnPaint()
{
    if (!IsIconic()) {
        CUIDialogBase::OnPaint();
        if (qx47::StartMarksOn() && IsWindowVisible()) {
            static bool s_bPainted = false;
            if (!s_bPainted)
                qx47::StartMark("FirstPaint");
            s_bPainted = true;
        }
        return;
    }
    CPaintDC dc(this);
    SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
    CRect rc;
    GetClientRect(&rc);
    const int cxIcon = ::GetSystemMetrics(SM_CXICON), cyIcon = ::GetSystemMetrics(SM_CYICON);
    dc.DrawIcon((rc.Width() - cxIcon + 1) / 2, (rc.Height() - cyIcon + 1) / 2, m_hIcon);
}

HCURSOR CMainFrmDlg::OnQueryDragIcon()
{
    return static_cast<HCURSOR>(m_hIcon);
}

void CMainFrmDlg::OnWindowPosChanging(WINDOWPOS* lpwndpos)
{
    if (m_bHiddenDuringInit)
        lpwndpos->flags &= ~SWP_SHOWWINDOW;
    CUIDialogBase::OnWindowPosChanging(lpwndpos);
}

void CMainFrmDlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    CUIDialogBase::OnLButtonDown(nFlags, point);
    if (::IsWindow(m_hWnd))
        ::ImmAssociateContext(m_hWnd, NULL);
}

void CMainFrmDlg::OnRButtonDown(UINT nFlags, CPoint point)
{
    CUIDialogBase::OnRButtonDown(nFlags, point);
    if (::IsWindow(m_hWnd))
        ::ImmAssociateContext(m_hWnd, NULL);
}

void CMainFrmDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == IRackShell::ID_TIMER_HIDE_PROGRESS) {
        KillTimer(nIDEvent);
        if (IsWindowOf(m_pProgress))
            m_pProgress->ShowWindow(SW_HIDE);
        return;
    }
    if (nIDEvent == TIMER_START_AFTER_PAINT) {
        KillTimer(nIDEvent);
        FinishStart();
        return;
    }
    if (nIDEvent == TIMER_OPEN_PASSED_FILE) {
        OnOpenPassedFileTimer();
        return;
    }
    if (nIDEvent == TIMER_CLOSE_WHEN_IDLE) {
        OnCloseWhenIdleTimer();
        return;
    }
    if (nIDEvent == TIMER_AUTOHIDE_CHECK || nIDEvent == TIMER_AUTOHIDE_SLIDE) {
        if (m_bCompact)
            m_autoHide.OnTimer(UINT(nIDEvent));
        return;
    }
    CUIDialogBase::OnTimer(nIDEvent);
}
