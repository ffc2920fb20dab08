#include "DriverPanelApp.h"
#include <ProgramPath.h>
#include <PathChecks.h>
#include <LateBound.h>

#include <commctrl.h>
#include <gdiplus.h>
#include <shlobj.h>

#include "DriverPanelDlg.h"
#include "FirmwareUpgradeManager.h"
#include "UpgradeEndWait.h"
#include "HidFirmwareDevice.h"
#include "MixerCfgStore.h"

namespace {

const wchar_t kConfigName[] = L"\\Config.ini";

// Waits until the manager's worker has ended, for as long as it moves on (CUpgradeEndWait).
bool WaitUntilIdle(const CFirmwareUpgradeManager& manager, DWORD stallMs)
{
    return CUpgradeEndWait::Wait([&] { return manager.IsBusy(); }, [&] { return manager.GetProgress(); }, stallMs);
}

CString LocalAppData()
{
    wchar_t path[MAX_PATH] = {};
    if (FAILED(::SHGetFolderPathW(NULL, CSIDL_LOCAL_APPDATA, NULL, SHGFP_TYPE_CURRENT, path)))
        return CString();
    return path;
}

}  // namespace

CDriverPanelApp* PanelApp() { return static_cast<CDriverPanelApp*>(AfxGetApp()); }

CDriverPanelApp::CDriverPanelApp()
    : m_hInstanceMutex(NULL), m_pHidList(NULL), m_pFirmwareDevice(NULL), m_pMainDlg(NULL), m_pMixerCfgStore(NULL), m_pDriverApi(NULL),
      m_bWinXP(FALSE), m_bYaHeiInstalled(FALSE), m_dwUpgradeStallMs(CFirmwareUpgradeManager::kEndWaitMs),
      m_nGdiplusToken(0)
{
    FindConfigPaths();
}

void CDriverPanelApp::FindConfigPaths()
{
    m_strAppDir = GetProgramFolder();
    const SConfigPaths paths = ResolveConfigPaths(m_strAppDir, LocalAppData());
    m_strDataDir = paths.strDataDir;
    m_strUserConfigIni = paths.strUserConfigIni;
    m_strConfigIni = paths.strConfigIni;
}

CDriverPanelApp::~CDriverPanelApp() { ReleaseInstanceMutex(); }

CDriverPanelApp::SConfigPaths CDriverPanelApp::ResolveConfigPaths(const CString& strAppDir, const CString& strLocalAppData)
{
    SConfigPaths paths;
    if (!strLocalAppData.IsEmpty()) {
        CString vendor;
        vendor.Format(L"%s\\%s", static_cast<LPCTSTR>(strLocalAppData), kVendorFolder);
        if (!FolderExists(vendor))
            ::CreateDirectoryW(vendor, NULL);
        const CString panel = vendor + L"\\Strovane";
        if (!FolderExists(panel))
            ::CreateDirectoryW(panel, NULL);
        if (FolderExists(panel)) {
            paths.strDataDir = panel;
            paths.strUserConfigIni = panel + kConfigName;
        }
    }
    if (!paths.strUserConfigIni.IsEmpty() && FileExists(paths.strUserConfigIni)) {
        paths.strConfigIni = paths.strUserConfigIni;
    } else {
        paths.strConfigIni = strAppDir + kConfigName;
        if (paths.strUserConfigIni.IsEmpty())
            paths.strUserConfigIni = paths.strConfigIni;
    }
    return paths;
}

bool CDriverPanelApp::WantsHidden(LPCTSTR pszCommandLine) { return pszCommandLine && wcsstr(pszCommandLine, L"-hide"); }

BOOL CDriverPanelApp::InitInstance()
{
    INITCOMMONCONTROLSEX icc = {sizeof(icc), 0xFF};
    ::InitCommonControlsEx(&icc);
    CWinApp::InitInstance();
    if (BringRunningPanelForward())
        return FALSE;
    m_hInstanceMutex = ::CreateMutexW(NULL, TRUE, kInstanceMutex);
    m_pHidList = new (std::nothrow) SHidDeviceList;
    if (!m_pHidList)
        return FALSE;
    m_pFirmwareDevice = new (std::nothrow) CHidFirmwareDevice(*m_pHidList);
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&m_nGdiplusToken, &input, NULL);
    RegisterPanelClass();
    AfxEnableControlContainer();
    CheckWindowsVersion();
    if (m_bWinXP)
        FindYaHeiFont();
    CreateSharedFonts();
    m_pMainDlg = new (std::nothrow) CDriverPanelDlg;
    if (!m_pMainDlg)
        return FALSE;
    m_pMainWnd = m_pMainDlg;
    m_pDriverApi = &m_pMainDlg->m_DriverApi;
    if (!CreateMixerStore())
        return FALSE;
    m_pMainDlg->LoadHotKeys();
    if (m_strConfigIni.CompareNoCase(m_strUserConfigIni) != 0)
        CopyDefaultsToUser();
    m_pMainDlg->Create(CDriverPanelDlg::IDD, NULL);
    // A panel that could not start stays hidden while its message loop ends; a hidden one needs
    // its tray icon (at a log-on the shell's notification area may come later than the panel).
    if (!m_pMainDlg->StartFailed()) {
        const bool bHide = WantsHidden(::GetCommandLineW()) && m_pMainDlg->HasTrayIcon();
        m_pMainDlg->ShowWindow(bHide ? SW_HIDE : SW_SHOWNORMAL);
    }
    return TRUE;
}

bool CDriverPanelApp::BringRunningPanelForward()
{
    HANDLE hRunning = ::OpenMutexW(MUTEX_ALL_ACCESS, FALSE, kInstanceMutex);
    if (!hRunning)
        return false;
    ::CloseHandle(hRunning);
    if (HWND hPanel = ::FindWindowW(kWindowClass, kWindowTitle)) {
        ::ShowWindow(hPanel, SW_SHOWNORMAL);
        ::SetForegroundWindow(hPanel);
    }
    return true;
}

bool CDriverPanelApp::RegisterPanelClass()
{
    // The main dialog's template names this class: a dialog class others find the panel by.
    WNDCLASSW wc = {};
    if (::GetClassInfoW(NULL, L"#32770", &wc) == FALSE)
        return false;
    wc.lpszClassName = kWindowClass;
    wc.hInstance = AfxGetInstanceHandle();
    return ::RegisterClassW(&wc) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

void CDriverPanelApp::CheckWindowsVersion()
{
    OSVERSIONINFOW info = {sizeof(info)};
    if (::GetVersionExW(&info))
        m_bWinXP = info.dwMajorVersion == 5 && info.dwMinorVersion == 1;
}

int CALLBACK CDriverPanelApp::FontEnumProc(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM lParam)
{
    reinterpret_cast<CDriverPanelApp*>(lParam)->m_bYaHeiInstalled = TRUE;
    return 0;
}

void CDriverPanelApp::FindYaHeiFont()
{
    LOGFONTW font = {};
    font.lfCharSet = DEFAULT_CHARSET;
    lstrcpynW(font.lfFaceName, L"微软雅黑", LF_FACESIZE);
    HWND hDesktop = ::GetDesktopWindow();
    HDC hDC = ::GetDC(hDesktop);
    ::EnumFontFamiliesExW(hDC, &font, reinterpret_cast<FONTENUMPROCW>(FontEnumProc), reinterpret_cast<LPARAM>(this), 0);
    ::ReleaseDC(hDesktop, hDC);
}

void CDriverPanelApp::CreateSharedFonts()
{
    const bool bArial = UsesArial();
    const wchar_t* pszFace = bArial ? L"Arial" : L"微软雅黑";
    m_fontLarge.CreateFont(bArial ? 16 : 20, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, pszFace);
    m_fontSmall.CreateFont(bArial ? 14 : 18, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, pszFace);
}

bool CDriverPanelApp::CreateMixerStore()
{
    m_pMixerCfgStore = new (std::nothrow) CMixerCfgStore(m_pDriverApi);
    if (!m_pMixerCfgStore)
        return false;
    m_pMixerCfgStore->Load(m_strConfigIni);
    return true;
}

void CDriverPanelApp::CopyDefaultsToUser()
{
    const CString defaults = m_strConfigIni;
    m_strConfigIni = m_strUserConfigIni;
    m_pMixerCfgStore->Load(defaults);
    m_pMixerCfgStore->Save();
    // The records as loaded, in the form every later save writes them.
    m_pMainDlg->SaveHotKeys();
}

BOOL CDriverPanelApp::SendCardMode(int mode)
{
    if (!m_pHidList)
        return FALSE;
    SHidDeviceList& list = *m_pHidList;
    // While a firmware write holds the card the mode command is refused, as when no card answers.
    CCriticalSectionLock lock(list.lock, CCriticalSectionLock::TRY);
    if (!lock.Owns() || RefreshHidList(list) < 1)
        return FALSE;
    OpenHidDevice(0, list);
    BOOL bResult = FALSE;
    if (list.pProtocol)
        bResult = list.pProtocol->DoAction(0, static_cast<uintptr_t>(mode), 0);
    CloseHidDevice(list);
    return bResult;
}

void CDriverPanelApp::ReleaseInstanceMutex()
{
    if (!m_hInstanceMutex)
        return;
    ::ReleaseMutex(m_hInstanceMutex);
    ::CloseHandle(m_hInstanceMutex);
    m_hInstanceMutex = NULL;
}

void CDriverPanelApp::CancelUpgrades()
{
    for (INT_PTR i = 0; i < m_arrUpgradeManagers.GetSize(); ++i)
        m_arrUpgradeManagers[i]->m_bCancel.store(1);
}

void CDriverPanelApp::FreeOneIdleUpgrade()
{
    for (INT_PTR i = 0; i < m_arrUpgradeManagers.GetSize(); ++i) {
        CFirmwareUpgradeManager* pManager = m_arrUpgradeManagers[i];
        if (pManager->IsBusy())
            continue;
        m_arrUpgradeManagers.RemoveAt(i);
        FreeUpgradeManager(pManager);
        return;
    }
}

void CDriverPanelApp::ReleaseRackMutex(CFirmwareUpgradeManager* pManager)
{
    if (!pManager->m_hMutex)
        return;
    ::ReleaseMutex(pManager->m_hMutex);
    ::CloseHandle(pManager->m_hMutex);
    pManager->m_hMutex = NULL;
}

void CDriverPanelApp::FreeUpgradeManager(CFirmwareUpgradeManager* pManager)
{
    ReleaseRackMutex(pManager);
    delete pManager;
}

bool CDriverPanelApp::WaitForUpgrades()
{
    bool bAllEnded = true;
    for (INT_PTR i = 0; i < m_arrUpgradeManagers.GetSize(); ++i) {
        CFirmwareUpgradeManager* pManager = m_arrUpgradeManagers[i];
        pManager->m_bCancel.store(1);
        // A worker still running after the wait keeps its manager: freeing it under the worker
        // would crash the process that is about to end anyway.
        if (WaitUntilIdle(*pManager, m_dwUpgradeStallMs))
            FreeUpgradeManager(pManager);
        else
            bAllEnded = false;
    }
    m_arrUpgradeManagers.RemoveAll();
    return bAllEnded;
}

int CDriverPanelApp::ExitInstance()
{
    m_fontLarge.DeleteObject();
    m_fontSmall.DeleteObject();
    const bool bUpgradesEnded = WaitForUpgrades();
    // Kept while a firmware write ran at the exit.
    ReleaseInstanceMutex();
    delete m_pMixerCfgStore;
    m_pMixerCfgStore = NULL;
    RegisterHidNotification(NULL);
    // The card and its list stay with a worker that still uses them.
    if (bUpgradesEnded) {
        delete m_pFirmwareDevice;
        delete m_pHidList;
    }
    m_pFirmwareDevice = NULL;
    m_pHidList = NULL;
    if (m_pMainDlg && m_pMainDlg->GetSafeHwnd())
        m_pMainDlg->DestroyWindow();
    delete m_pMainDlg;
    m_pMainDlg = NULL;
    m_pMainWnd = NULL;
    m_pDriverApi = NULL;
    if (m_nGdiplusToken) {
        Gdiplus::GdiplusShutdown(m_nGdiplusToken);
        m_nGdiplusToken = 0;
    }
    return CWinApp::ExitInstance();
}
