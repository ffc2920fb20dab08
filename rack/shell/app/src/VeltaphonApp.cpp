/*
 * Runs the program from start to end. The constructor settles the folders; InitInstance lets one
 * rack run, loads resources, builds the frame with its engines, places it and shows it. A second
 * start passes its file to the running rack and ends. DeleteLongLivedObjects frees the objects in
 * a fixed order, and the Step calls name each stage reached for the recorder.
 */
#include "VeltaphonApp.h"
#include <PathChecks.h>
#include "RackAppRuntime.h"

#include <DeviceManager.h>
#include <Language.h>
#include <ResourceManager.h>
#include <SettingConfig.h>
#include <SonaferDealEntry.h>

#include "AboutPage.h"
#include "CDlgShortcutSetting.h"
#include "CSettingsDialog.h"
#include "IAppStepRecorder.h"
#include "MainFrmDlg.h"
#include "RackFolders.h"
#include "VeltaphonResource.h"
#include "RackText.h"

namespace {

// Registered for the frame and searched for by a second start; both uses have to keep the same
// name, as does the dialog template.
const wchar_t kFrameClass[] = L"00D52D1506C11402CE1D";
const wchar_t kCompactClass[] = L"00D52D1506C11402CE1DQX47SIMPLE";
const wchar_t kOtherRackClass[] = L"11D52D1506C11402CE1D";
const int kTextCompactRuns = 558;
const UINT kPassPathCode = 255;
const int kShowCompactLayout = 0;
const int kShowCompactWhenMini = 2;

// Both are read by the constructor, so SetStepRecorder and SetFrameParts have an effect only
// before the application object is made.
IAppStepRecorder* g_pNextRecorder = NULL;
CMainFrmParts* g_pFrameParts = NULL;

void BringForward(HWND hWnd)
{
    ::ShowWindow(hWnd, SW_SHOWNORMAL);
    ::SetForegroundWindow(hWnd);
}

// The path a second start hands over: its command line with every double quote removed.
CString PassedPath(const wchar_t* pszCommandLine)
{
    CString strPath = pszCommandLine ? pszCommandLine : L"";
    strPath.Remove(L'"');
    return strPath;
}

template <class T> void DeleteAndClear(T*& pObject)
{
    // The cleared pointer lets DeleteLongLivedObjects run a second time without deleting anything
    // twice.
    delete pObject;
    pObject = NULL;
}

} // namespace

void CVeltaphonApp::SetStepRecorder(IAppStepRecorder* pRecorder)
{
    g_pNextRecorder = pRecorder;
}

void CVeltaphonApp::SetFrameParts(CMainFrmParts* pParts)
{
    g_pFrameParts = pParts;
}

CVeltaphonApp::CVeltaphonApp()
    : m_pVstEngine(NULL), m_pKxEngine(NULL), m_hInstanceMutex(NULL), m_pDeviceManager(NULL), m_pMainFrame(NULL),
      m_mainFrmBuilder(1, 1, 1, 1, 1, 1), m_runtime(g_pNextRecorder, m_hInstanceMutex), m_pFrameParts(g_pFrameParts)
{
    // Comes before the folders are settled, so that the reporter already covers that work.
    m_runtime.SetUpCrashReporter();
    SettleFolders();
}

CVeltaphonApp::~CVeltaphonApp()
{
    ReleaseInstanceMutex();
    // After ExitInstance the pointers are usually NULL and nothing happens; a device manager that
    // was left behind is asked once more to end its threads.
    DeleteLongLivedObjects();
}

void CVeltaphonApp::Step(const wchar_t* pszStep) const
{
    m_runtime.Step(pszStep);
}

void CVeltaphonApp::SettleFolders()
{
    CRackFolders folders;
    folders.Resolve(CRackFolders::ProgramFile(), CRackFolders::LocalAppData());
    m_strProgramDir = folders.m_strProgramDir;
    m_strLibraryRoot = folders.m_strLibraryRoot;
    m_strUserListFile = folders.m_strUserListFile;
    m_strListFile = folders.m_strListFile;
    Step(L"Folders");
}

// ---------------------------------------------------------------------------------------------
// Start-up

BOOL CVeltaphonApp::InitInstance()
{
    // The first member is the size of the structure, two DWORDs or 8 bytes.
    INITCOMMONCONTROLSEX controls = {8, 0xFF};
    ::InitCommonControlsEx(&controls);
    CWinApp::InitInstance();
    if (!m_runtime.StartOle(IDP_OLE_INIT_FAILED))
        return FALSE;
    // TRUE means that another instance holds the mutex.
    if (CreateSingleInstanceMutex()) {
        HandOverToRunningInstance();
        return FALSE;
    }
    // Has to precede CreateFrame, since the dialog cannot be created from a template whose class
    // is unknown.
    RegisterFrameClass();
    m_runtime.InstallScrollHooks();
    StartResources();
    if (!CreateFrame())
        return FALSE;
    // Placed while still hidden, so the window does not jump on the screen.
    PlaceFrame();
    m_pMainFrame->SetPlacementDone();
    if (m_pMainFrame->ShowAtStart())
        m_pMainFrame->ShowWindow(SW_SHOWNORMAL);
    Step(m_pMainFrame->ShowAtStart() ? L"Show" : L"Hidden");
    return TRUE;
}

BOOL CVeltaphonApp::CreateSingleInstanceMutex()
{
    // Turned round: the runtime answers whether this start got the mutex, this method whether
    // another one has it.
    return !m_runtime.TakeInstanceMutex();
}

void CVeltaphonApp::ReleaseInstanceMutex() { m_runtime.ReleaseInstanceMutex(); }

void CVeltaphonApp::HandOverToRunningInstance()
{
    // While the compact program runs, the user gets a message and no path is handed over.
    if (::FindWindowW(kCompactClass, NULL)) {
        CModalLoop::ShowMessageBox(NULL, GetString(kTextCompactRuns), GetString(RackText::kCaption), MB_ICONWARNING);
        return;
    }
    if (HWND hRack = ::FindWindowW(kFrameClass, NULL)) {
        BringForward(hRack);
        const CString strPath = PassedPath(m_lpCmdLine);
        // WM_SETTEXT carries the path because the system copies its text into the other process,
        // where a plain pointer would be meaningless. The order to open follows only if the text
        // was accepted.
        if (!strPath.IsEmpty() && FileExists(strPath) &&
            ::SendMessageW(hRack, WM_SETTEXT, kPassPathCode, reinterpret_cast<LPARAM>(static_cast<LPCWSTR>(strPath))))
            ::SendMessageW(hRack, WM_OPEN_PASSED_FILE, 0, 0);
        return;
    }
    // The other rack is only brought forward; it gets no path.
    if (HWND hOther = ::FindWindowW(kOtherRackClass, NULL))
        BringForward(hOther);
}

void CVeltaphonApp::RegisterFrameClass()
{
    // The frame's dialog template names this class, so other programs find the rack by class.
    CRackAppRuntime::RegisterDialogClassAs(m_hInstance, kFrameClass);
    Step(L"Class");
}

void CVeltaphonApp::StartResources()
{
    CResourceManager* pResources = CResourceManager::CreateInstance();
    pResources->SetHINSTANCE(m_hInstance);
    pResources->SetLanguageSupporter(this);
    const CString strSkin = CString(CResourceManager::GetCurrentDir(NULL, 0)) + L"\\SkinResDefault.skn";
    pResources->SetResourceDLLFileName(strSkin);
    Step(L"ResourceManager");

    LOGFONTW font = {};
    font.lfHeight = 15;
    font.lfWeight = FW_NORMAL;
    lstrcpynW(font.lfFaceName, L"Arial", LF_FACESIZE);
    pResources->SetDefaultLogFont(font);
    // Made from the same description as the default font above, so both match.
    m_font.CreateFontIndirect(&font);
    Step(L"Font");
    // The settings dialog takes the program's shortcut and about pages.
    CSettingsDialog::SetShortcutPageClass(RUNTIME_CLASS(CDlgShortcutSetting));
    CSettingsDialog::SetAboutPageClass(RUNTIME_CLASS(CAboutPage));
}

bool CVeltaphonApp::CreateFrame()
{
    m_pDeviceManager = new CDeviceManager;
    Step(L"DeviceManager");

    // Builder and notify target are in place before Create, which builds the window.
    m_uiManager.SetUIBuilder(&m_mainFrmBuilder);
    m_pMainFrame = new CMainFrmDlg(&m_uiManager, m_pFrameParts);
    m_uiManager.SetNotify(m_pMainFrame);
    m_pMainWnd = m_pMainFrame;
    Step(L"Frame");

    // The frame's window already uses the engines while it is created.
    m_pVstEngine = new SonaferDealEntry(m_pMainFrame, 0);
    Step(L"Engine0");
    m_pKxEngine = new SonaferDealEntry(m_pMainFrame, 1);
    Step(L"Engine1");

    if (!m_pMainFrame->Create(IDD_MAINFRAME, NULL)) {
        // MFC would otherwise try to destroy this window when InitInstance fails. The frame object
        // itself stays in m_pMainFrame for DeleteLongLivedObjects.
        m_pMainWnd = NULL;
        return false;
    }
    Step(L"Window");
    return true;
}

void CVeltaphonApp::PlaceFrame()
{
    const CConfigData& config = CSettingConfig::m_ConfigData;
    // Type 0 gives the compact layout in any case, type 2 only while m_IsMiniWindow is set; other
    // types give the full window.
    const bool bCompact = config.m_ShowRackUIType == kShowCompactLayout ||
                          (config.m_ShowRackUIType == kShowCompactWhenMini && config.m_IsMiniWindow);
    if (bCompact) {
        m_pMainFrame->SetCompactLayout(TRUE);   // places the window itself
        Step(L"Placement:compact");
        return;
    }
    // A -1 in either coordinate is taken as no stored position.
    if (config.m_MainPosX == -1 || config.m_MainPosY == -1) {
        m_pMainFrame->CenterWindow();
        Step(L"Placement:centre");
        return;
    }
    // SWP_NOSIZE makes the two zeros for width and height count for nothing.
    m_pMainFrame->SetWindowPos(NULL, config.m_MainPosX, config.m_MainPosY, 0, 0,
                               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    Step(L"Placement:position");
}

// ---------------------------------------------------------------------------------------------
// Shut-down

void CVeltaphonApp::DeleteLongLivedObjects()
{
    // MFC must not keep a pointer to the frame that is deleted next.
    if (m_pMainFrame && m_pMainWnd == m_pMainFrame)
        m_pMainWnd = NULL;
    DeleteAndClear(m_pMainFrame);
    // A device thread that did not end within its bound still uses the device manager and what
    // it borrows (the engines): those are left to the process, never freed under it.
    if (m_pDeviceManager && !m_pDeviceManager->EndThreads())
        return;
    // The manager goes before the engines it borrows.
    DeleteAndClear(m_pDeviceManager);
    DeleteAndClear(m_pVstEngine);
    DeleteAndClear(m_pKxEngine);
}

int CVeltaphonApp::ExitInstance()
{
    DeleteLongLivedObjects();
    Step(L"ObjectsDeleted");
    m_font.DeleteObject();
    // Released after the frame, whose controls take their pictures from it.
    CResourceManager::DeleteInstance();
    Step(L"ResourceManagerDeleted");
    m_runtime.End();
    return CWinApp::ExitInstance();
}

// ---------------------------------------------------------------------------------------------
// Services

int CVeltaphonApp::OpenProjectByExtension(const CString& strPath)
{
    // 0 also stands for a frame without a window; the tray menu answers 0 with its message that
    // the project was not opened.
    if (!m_pMainFrame || !m_pMainFrame->GetSafeHwnd())
        return 0;
    return m_pMainFrame->OpenProjectByExtension(strPath);
}

void CVeltaphonApp::AddToRecentFileList(LPCTSTR lpszPathName)
{
    // Replaces MFC's own recent file list: the path goes into the frame's project tree, and the
    // base method is not called.
    if (m_pMainFrame)
        m_pMainFrame->AddPrjFileToTree(lpszPathName);
}

const wchar_t* CVeltaphonApp::GetString(int nID)
{
    return CLanguage::GetInstance().GetString(nID);
}

