#pragma once
// The control panel's application object: one panel per session (a second start shows the running
// panel and leaves), the place of "Config.ini", the objects that live for the whole run (the HID
// list, the main dialog, the saved mixer configurations, the shared fonts) and the card's mode
// command over HID.
//
// Ownership: the application owns everything it creates here and frees it in ExitInstance in a
// fixed order; the main dialog's driver wrapper is borrowed. A firmware upgrade worker still
// running when the wait at exit ends keeps its manager, the HID list and the firmware card
// unfreed (the process is ending). Threads: the UI thread; firmware upgrade workers share the HID
// list under its own lock.
#include "QxMfc.h"

#include "HidDeviceList.h"

class CDriverPanelDlg;
class CMixerCfgStore;
class CDriverAPIWrap;
class CFirmwareUpgradeManager;
class CHidFirmwareDevice;

class CDriverPanelApp : public CWinApp
{
public:
    static constexpr const wchar_t* kInstanceMutex = L"E2A41361-2D4C-44EF-8B22-4BD32B08C933";
    static constexpr const wchar_t* kWindowClass = L"D52D1506C11402CE1DRIVERPANEL";
    // The main window's title; a panel on its way out (still finishing a firmware write) drops it,
    // so that a second start does not bring that window back.
    static constexpr const wchar_t* kWindowTitle = L"Mirvok QX47控制面板";
    static constexpr const wchar_t* kVendorFolder = L"Mirvok QX47";

    CDriverPanelApp();
    ~CDriverPanelApp() override;

    BOOL InitInstance() override;
    int ExitInstance() override;

    // Puts the first listed card into mode 0 (default), 1 (VST rack) or 2 (factory reset) over
    // HID; FALSE without a card, when the card refuses or while a firmware write holds the card
    // (it never waits for the write). The protocol object never stays open.
    BOOL SendCardMode(int mode);
    // Lets the single-instance mutex go, so another panel may start.
    void ReleaseInstanceMutex();

    // The firmware upgrade managers kept after their dialogs, on the UI thread (the owner of the
    // rack programs' mutex that a manager may still hold): CancelUpgrades asks each to stop its
    // fetch or download; FreeOneIdleUpgrade frees the first idle one in array order;
    // ReleaseRackMutex lets go of a manager's hold on the rack mutex; FreeUpgradeManager does that
    // and deletes the manager.
    void CancelUpgrades();
    void FreeOneIdleUpgrade();
    static void ReleaseRackMutex(CFirmwareUpgradeManager* pManager);
    static void FreeUpgradeManager(CFirmwareUpgradeManager* pManager);

    // Works out the program folder and where "Config.ini" is read and written (done once, before
    // InitInstance).
    void FindConfigPaths();
    // Where "Config.ini" is read and written.
    struct SConfigPaths
    {
        CString strDataDir;       // the panel's folder in the local application data, or empty
        CString strUserConfigIni; // the file written
        CString strConfigIni;     // the file read
    };
    // For the program folder and the local application-data folder (empty when the shell gives
    // none): creates the panel's folder under it when missing and picks the files.
    static SConfigPaths ResolveConfigPaths(const CString& strAppDir, const CString& strLocalAppData);
    // True when the command line holds "-hide" anywhere.
    static bool WantsHidden(LPCTSTR pszCommandLine);

    HANDLE m_hInstanceMutex;
    SHidDeviceList* m_pHidList;
    CHidFirmwareDevice* m_pFirmwareDevice;  // the card as firmware upgrades see it, over m_pHidList
    CDriverPanelDlg* m_pMainDlg;
    CMixerCfgStore* m_pMixerCfgStore;
    CDriverAPIWrap* m_pDriverApi;  // borrowed from the main dialog
    BOOL m_bWinXP;
    BOOL m_bYaHeiInstalled;
    CFont m_fontLarge;
    CFont m_fontSmall;
    CString m_strUserConfigIni;
    CString m_strConfigIni;
    CString m_strAppDir;
    CString m_strDataDir;
    CArray<CFirmwareUpgradeManager*, CFirmwareUpgradeManager*> m_arrUpgradeManagers;
    // How long the exit waits for an upgrade worker whose progress stood still
    // (CFirmwareUpgradeManager::kEndWaitMs; tests shorten it).
    DWORD m_dwUpgradeStallMs;

    // True on Windows XP without "微软雅黑": the panel's fonts fall back to "Arial".
    bool UsesArial() const { return m_bWinXP && !m_bYaHeiInstalled; }

private:
    bool BringRunningPanelForward();
    static bool RegisterPanelClass();
    void CheckWindowsVersion();
    void FindYaHeiFont();
    static int CALLBACK FontEnumProc(const LOGFONTW* pFont, const TEXTMETRICW* pMetric, DWORD nType, LPARAM lParam);
    void CreateSharedFonts();
    bool CreateMixerStore();
    void CopyDefaultsToUser();
    // Waits for the kept managers' workers, bounded, and frees the idle ones; false when a worker
    // still runs.
    bool WaitForUpgrades();

    ULONG_PTR m_nGdiplusToken;
};

// The panel's application object (the program's one CWinApp).
CDriverPanelApp* PanelApp();
