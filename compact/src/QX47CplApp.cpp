#include "QX47CplApp.h"
#include "RackAppRuntime.h"

#include <DeviceManager.h>
#include <Language.h>
#include <ResourceManager.h>
#include <SonaferDealEntry.h>

#include "CplAppDialogHost.h"
#include "IAppStepRecorder.h"
#include "MainFrmDlg.h"
#include "ProjectByExtension.h"
#include "QX47CplDlg.h"
#include "QX47CplResource.h"
#include "VeltaphonResource.h"

namespace {

const wchar_t kFrameClass[] = L"00D52D1506C11402CE1D";
const wchar_t kDialogClass[] = L"00D52D1506C11402CE1DQX47SIMPLE";
const wchar_t kRackRunsText[] = L"Veltaphon正在运行，请退出Veltaphon后再打开QX47精简版。";
const wchar_t kNoticeCaption[] = L"提示";
const wchar_t kHideArgument[] = L"-hide";
// Far off every screen, and without size: the frame hosts the views but is never seen.
const int kHiddenFramePos = -9999;

IAppStepRecorder* g_pNextRecorder = NULL;
CMainFrmParts* g_pFrameParts = NULL;

LOGFONTW ArialFont(int nHeight)
{
    LOGFONTW font = {};
    font.lfHeight = nHeight;
    font.lfWeight = FW_NORMAL;
    lstrcpynW(font.lfFaceName, L"Arial", LF_FACESIZE);
    return font;
}

template <class T> void DeleteAndClear(T*& pObject)
{
    delete pObject;
    pObject = NULL;
}

} // namespace

CVeltaphonApp* GetCplApp()
{
    return dynamic_cast<CVeltaphonApp*>(AfxGetApp());
}

HMODULE GetCplSkinModule()
{
    CVeltaphonApp* pApp = GetCplApp();
    return pApp ? pApp->m_hSkinModule : NULL;
}

void CVeltaphonApp::SetStepRecorder(IAppStepRecorder* pRecorder)
{
    g_pNextRecorder = pRecorder;
}

void CVeltaphonApp::SetFrameParts(CMainFrmParts* pParts)
{
    g_pFrameParts = pParts;
}

CVeltaphonApp::CVeltaphonApp()
    : m_pVstEngine(NULL), m_pKxEngine(NULL), m_bWin7(FALSE), m_bWinXP(FALSE), m_bWin8(FALSE),
      m_hInstanceMutex(NULL), m_pDeviceManager(NULL), m_pRackFrame(NULL), m_pMainDlg(NULL), m_hSkinModule(NULL),
      m_pEffectorSet(NULL), m_nFirmwareEndWaitMs(CCplFirmwareManagers::END_WAIT_MS),
      m_bCardObjectsKept(false), m_mainFrmBuilder(1, 1, 1, 1, 1, 1),
      m_runtime(g_pNextRecorder, m_hInstanceMutex), m_pFrameParts(g_pFrameParts)
{
    m_runtime.SetUpCrashReporter();
    ReadOsVersion();
    m_folders.Resolve(CCplFolders::ProgramFile(), CCplFolders::LocalAppData(), CCplFolders::RealFileSystem());
    Step(L"Folders");
}

CVeltaphonApp::~CVeltaphonApp()
{
    ReleaseInstanceMutex();
    const bool bWorkersEnded = m_firmwareManagers.DeleteAll(m_nFirmwareEndWaitMs) && !m_bCardObjectsKept;
    DeleteLongLivedObjects(!bWorkersEnded);
}

void CVeltaphonApp::Step(const wchar_t* pszStep) const
{
    m_runtime.Step(pszStep);
}

void CVeltaphonApp::ReadOsVersion()
{
    OSVERSIONINFOW version = {sizeof(version)};
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    if (!::GetVersionExW(&version))
        return;
#pragma GCC diagnostic pop
    const DWORD dwMajor = version.dwMajorVersion, dwMinor = version.dwMinorVersion;
    m_bWin7 = dwMajor == 6 && dwMinor == 1;
    m_bWinXP = dwMajor == 5 && dwMinor == 1;
    m_bWin8 = dwMajor == 6 && (dwMinor == 2 || dwMinor == 3);
}

// ---------------------------------------------------------------------------------------------
// Start-up

BOOL CVeltaphonApp::InitInstance()
{
    INITCOMMONCONTROLSEX controls = {8, 0xFF};
    ::InitCommonControlsEx(&controls);
    CWinApp::InitInstance();
    if (!m_runtime.StartOle(IDP_QX47CPL_OLE_INIT_FAILED))
        return FALSE;
    if (CreateSingleInstanceMutex()) {
        HandOverToRunningInstance();
        return FALSE;
    }
    RegisterWindowClasses();
    m_runtime.InstallScrollHooks();
    StartResources();
    if (!CreateRackFrame() || !CreateMainDialog())
        return FALSE;
    // Hidden only with a tray icon to bring the dialog back (at a log-on the shell's notification
    // area may come later than the program).
    const bool bHide = m_lpCmdLine && wcsstr(m_lpCmdLine, kHideArgument) && m_pMainDlg->HasTrayIcon();
    if (!bHide)
        m_pMainDlg->ShowWindow(SW_SHOWNORMAL);
    Step(bHide ? L"Hidden" : L"Show");
    return TRUE;
}

BOOL CVeltaphonApp::CreateSingleInstanceMutex()
{
    return !m_runtime.TakeInstanceMutex();
}

void CVeltaphonApp::ReleaseInstanceMutex() { m_runtime.ReleaseInstanceMutex(); }

void CVeltaphonApp::HandOverToRunningInstance()
{
    if (HWND hRunning = ::FindWindowW(kDialogClass, NULL)) {
        ::ShowWindow(hRunning, SW_SHOWNORMAL);
        ::SetForegroundWindow(hRunning);
        return;
    }
    // The mutex is held but no compact dialog exists: the full rack runs.
    CModalLoop::ShowMessageBox(NULL, kRackRunsText, kNoticeCaption, MB_ICONWARNING);
}

void CVeltaphonApp::RegisterWindowClasses()
{
    // Both are the dialog class under other names: the frame's class, which the control panel
    // looks for, and the compact dialog's, which a second start looks for.
    CRackAppRuntime::RegisterDialogClassAs(m_hInstance, kFrameClass);
    CRackAppRuntime::RegisterDialogClassAs(m_hInstance, kDialogClass);
    Step(L"Classes");
}

void CVeltaphonApp::StartResources()
{
    CResourceManager* pResources = CResourceManager::CreateInstance();
    pResources->SetHINSTANCE(m_hInstance);
    pResources->SetLanguageSupporter(this);
    const CString strSkin = CString(CResourceManager::GetCurrentDir(NULL, 0)) + L"\\SkinResDefault.skn";
    pResources->SetResourceDLLFileName(strSkin);
    const LOGFONTW font = ArialFont(15);
    pResources->SetDefaultLogFont(font);
    Step(L"ResourceManager");
    m_font.CreateFontIndirect(&font);
    m_smallFont.CreateFont(14, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"Arial");
    Step(L"Fonts");
}

bool CVeltaphonApp::CreateRackFrame()
{
    m_pDeviceManager = new CDeviceManager;
    Step(L"DeviceManager");

    m_uiManager.SetUIBuilder(&m_mainFrmBuilder);
    m_pRackFrame = new CMainFrmDlg(&m_uiManager, m_pFrameParts);
    m_uiManager.SetNotify(m_pRackFrame);
    Step(L"Frame");

    // The frame's window already uses the engines while it is created.
    m_pVstEngine = new SonaferDealEntry(m_pRackFrame, 0);
    Step(L"Engine0");
    m_pKxEngine = new SonaferDealEntry(m_pRackFrame, 1);
    Step(L"Engine1");

    if (!m_pRackFrame->Create(IDD_MAINFRAME, NULL))
        return false;
    m_pRackFrame->SetWindowPos(NULL, kHiddenFramePos, kHiddenFramePos, 0, 0, SWP_HIDEWINDOW | SWP_NOZORDER);
    Step(L"FrameWindow");
    return true;
}

bool CVeltaphonApp::CreateMainDialog()
{
    m_pMainDlg = new CQX47CplDlg(CCplAppDialogHost::Get());
    if (!m_pMainDlg->CreateMainWindow())
        return false;
    m_pMainWnd = m_pMainDlg;
    Step(L"Dialog");
    return true;
}

// ---------------------------------------------------------------------------------------------
// Shut-down

void CVeltaphonApp::DeleteLongLivedObjects(bool bKeepCardObjects)
{
    if (m_pMainWnd && m_pMainWnd == m_pMainDlg)
        m_pMainWnd = NULL;
    DeleteAndClear(m_pMainDlg);
    DeleteAndClear(m_pRackFrame);
    if (bKeepCardObjects)
        return;
    // A device thread that did not end within its bound still uses the device manager and what
    // it borrows (the engines): those are left to the process, never freed under it.
    if (m_pDeviceManager && !m_pDeviceManager->EndThreads())
        return;
    DeleteAndClear(m_pDeviceManager);
    DeleteAndClear(m_pVstEngine);
    DeleteAndClear(m_pKxEngine);
}

int CVeltaphonApp::ExitInstance()
{
    // Before anything they may use goes: every firmware update still running is cancelled and
    // its worker waited for. A worker stuck past that in a call on the card still borrows the
    // device manager (and through it the engines): those stay for it.
    m_bCardObjectsKept = !m_firmwareManagers.DeleteAll(m_nFirmwareEndWaitMs);
    Step(m_bCardObjectsKept ? L"FirmwareLeftRunning" : L"FirmwareStopped");
    DeleteLongLivedObjects(m_bCardObjectsKept);
    Step(L"ObjectsDeleted");
    m_font.DeleteObject();
    m_smallFont.DeleteObject();
    Step(L"FontsDeleted");
    CResourceManager::DeleteInstance();
    Step(L"ResourceManagerDeleted");
    m_runtime.End();
    return CWinApp::ExitInstance();
}

// ---------------------------------------------------------------------------------------------
// Services

int CVeltaphonApp::OpenProjectByExtension(LPCWSTR pszPath)
{
    if (!m_pRackFrame || !m_pRackFrame->GetSafeHwnd())
        return 0;
    return CProjectByExtension::Open(m_pRackFrame, pszPath);
}

void CVeltaphonApp::AddToRecentFileList(LPCTSTR)
{
}

SonaferDealEntry* CVeltaphonApp::GetEngine(int nIndex)
{
    return nIndex == 0 ? m_pVstEngine : nIndex == 1 ? m_pKxEngine : NULL;
}

void CVeltaphonApp::SwitchSide(int nSide, int bQuiet)
{
    if (m_pRackFrame && m_pRackFrame->GetSafeHwnd())
        m_pRackFrame->SwitchSide(nSide, bQuiet);
}

HWND CVeltaphonApp::GetMainDialogWindow()
{
    return m_pMainDlg ? m_pMainDlg->GetSafeHwnd() : NULL;
}

const wchar_t* CVeltaphonApp::GetString(int nID)
{
    return CLanguage::GetInstance().GetString(nID);
}
