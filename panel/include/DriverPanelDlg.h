#pragma once
// The control panel's one top-level window: a borderless skinned dialog with caption buttons, the
// page buttons on its left and one of four pages on its right (buffer sizes, mixer routing,
// device information, or the notice that no card is connected). It starts the driver interface,
// follows the card's arrival and removal, keeps the pages in step with the card and settles the
// card's rack mode with a running rack or the stored mode. It lives in the notification area:
// the tray icon and its menu (show, start with Windows, exit), the main menu behind the menu
// caption button (factory reset, hot keys, updates, firmware, about), the shortcuts' accelerators
// and the maintenance commands. Closing it only hides it; the tray menu's exit ends the program.
//
// Ownership: the dialog owns its pages, the driver wrapper, the skin library, the balloon tip,
// the tray icon, the accelerator table and the notification thread. Threads: everything runs on the UI thread except the notification
// thread, which waits on the driver's event and posts WM_DRIVER_NOTIFY; the dialog joins it before
// its window goes.
#include <atomic>

#include "QxMfc.h"

#include "BalloonTip.h"
#include "BufferSetDlg.h"
#include "DeviceInfoDlg.h"
#include "DriverAPIWrap.h"
#include "HotKeySettings.h"
#include "ImageEx.h"
#include "MixerCtlDlg.h"
#include "NoDeviceDlg.h"
#include "PanelIds.h"
#include "SkinButton.h"

class CFirmwareUpgradeManager;
class CFirmwareUpgradeDlg;

class CDriverPanelDlg : public CDialog
{
public:
    enum { IDD = IDD_DRIVERPANEL_DIALOG };
    enum { PAGE_NODEVICE = 0, PAGE_BUFFER = 2, PAGE_MIXER = 3, PAGE_DEVINFO = 4, PAGE_NONE = 255 };

    CDriverPanelDlg();
    ~CDriverPanelDlg() override;

    void ShowPage(int nPage);
    void NextPage();
    // Reads the rack mode from a running rack, or puts the card into the stored one; FALSE when
    // neither could be settled.
    BOOL SyncRackMode();
    BOOL PreTranslateMessage(MSG* pMsg) override;

    int GetCurPage() const { return m_nCurPage; }
    // A fatal failure at start-up was told and the program is on its way out.
    bool StartFailed() const { return m_bStartFailed; }
    BOOL IsHidOpen() const { return m_bHidOpen; }

    // The panel's balloon at a client point of pWnd for nMs; hidden again by HideBalloon.
    static void ShowBalloonAt(CWnd* pWnd, CPoint ptClient, LPCTSTR pszText, UINT nMs);
    static void HideBalloon();

    // The shortcuts and global hot keys: read from the "Config.ini" that is read (nothing changed
    // when it is missing; the shortcuts then work at once), written to the user's.
    BOOL LoadHotKeys();
    void SaveHotKeys();
    void RegisterGlobalHotKeys();
    void UnregisterGlobalHotKeys();
    // The shortcuts' accelerator table made anew from the records.
    void RebuildAccelerators();
    HACCEL GetAccelerators() const { return m_hAccel; }
    // The hot-key box, modal; global hot keys are let go while it is open.
    void OnHotKeySettings();

    // The tray icon, the window shown from it and the two menus.
    enum { TRAY_ICON_ID = 128, TIMER_REAP_UPGRADE = 2130, TIMER_CARD_SETUP = 2131 };
    enum EShow { SHOW_TOGGLE = 0, SHOW = 1 };
    void AddTrayIcon();
    afx_msg LRESULT OnTrayNotify(WPARAM wParam, LPARAM lParam);
    // The shell made its notification area (again): the icon goes in while the panel runs.
    afx_msg LRESULT OnTaskbarCreated(WPARAM wParam, LPARAM lParam);
    bool HasTrayIcon() const { return m_bTrayIcon; }
    void ShowPanelWindow(EShow show);
    void ShowMainMenu();
    void ShowTrayMenu();
    void ToggleAutoStart();
    static CString ModulePath();

    // The maintenance commands. CheckUpdate answers whether it started the updater. The firmware
    // upgrade holds the rack programs' mutex while its dialog is open, and afterwards keeps its
    // manager in the application until timer 2130 finds it idle.
    static CString GetTempDir();
    bool CheckUpdate();
    void FactoryReset();
    void UpgradeFirmware();
    void ExitPanel();

    CHotKeySettings m_HotKeys;

    CSkinButton m_btnBufferSet;
    CSkinButton m_btnMixCtrl;
    CSkinButton m_btnDevInfo;
    CBufferSetDlg m_dlgBufferSet;
    CMixerCtlDlg m_dlgMixerCtl;
    CDeviceInfoDlg m_dlgDeviceInfo;
    CNoDeviceDlg m_dlgNoDevice;
    CDriverAPIWrap m_DriverApi;
    CImageEx m_imgLogo;
    SBalloonTip* m_pBalloonTip;
    BOOL m_bGlobalHotKeyCaps;

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnPaint();
    afx_msg HCURSOR OnQueryDragIcon();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnClose();
    afx_msg void OnDestroy();
    afx_msg void OnPageButton(UINT nID);
    afx_msg LRESULT OnDriverPnp(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDriverNotify(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnRackModeChanged(WPARAM wParam, LPARAM lParam);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    DECLARE_MESSAGE_MAP()

private:
    void InitPanel();
    // Ends the program after a fatal start-up failure.
    void QuitAtStart();
    BOOL LoadSkin();
    void CreateCaptionButtons(int nWidth);
    void CreatePageButtons();
    void CreatePages();
    void StartNotifyThread();
    void StopNotifyThread();
    static DWORD WINAPI DriverNotifyThread(LPVOID pParam);
    bool OpenFirstCard();
    void RegisterNotifyEvent(int nMask);
    // A card found at start-up, after an arrival or after another card's removal is probed on
    // HID and its pages shown by RunCardSetUp, from timer TIMER_CARD_SETUP where it must wait
    // (the card settling after an arrival, a firmware write holding the HID list): the UI thread
    // never sleeps or waits for the list.
    enum ECardSetUp { SETUP_NONE, SETUP_PROBE, SETUP_PROBE_ONCE, SETUP_SHOW };
    enum EProbe { PROBE_DONE, PROBE_UNANSWERED, PROBE_BUSY };
    EProbe ProbeHid();
    void ScheduleCardSetUp(ECardSetUp step, UINT nDelayMs);
    void CancelCardSetUp();
    void RunCardSetUp();
    void ShowCardPages();
    void LayoutPageButtons(bool bShow);
    void SelectPage(int nPage);
    void OnCardFound(bool bArrival);
    void OnCardAbsent();
    void OnCardRemoved();
    static void PlainBox(HWND hWnd, LPCTSTR pszText);
    CDialog* PageAt(int nPage);
    void RefreshPage(int nPage);
    void ApplyMixMode(int nMode);
    void OnVstRackShortcut();
    // Says "未连接设备！" or the rack's refusal and answers false when a maintenance command
    // may not run now.
    bool MayMaintainCard(LPCTSTR pszRackRefusal);
    // The firmware upgrade dialog over the panel's card, modal; true when it ended during a write
    // (the program is quitting).
    bool RunFirmwareDialog(CFirmwareUpgradeManager* pManager);
    void RemoveTrayIcon();
    // The shell, another process, may take its time over the icon's removal: at exit it is asked
    // from a thread of its own, so the window keeps answering; WaitTrayRemoval waits for that
    // thread, bounded, once the window is going.
    void RemoveTrayIconInBackground();
    static DWORD WINAPI RemoveTrayIconThread(LPVOID pParam);
    void WaitTrayRemoval();
    void ReleaseBackground();
    static BOOL CALLBACK HideThreadWindow(HWND hWnd, LPARAM lParam);

    HICON m_hIcon;
    int m_nCurPage;
    int m_nPrevPage;
    std::atomic<LONG> m_bStopNotifyThread;
    HANDLE m_hNotifyThread;
    CSkinButton m_btnClose;
    CSkinButton m_btnMin;
    CSkinButton m_btnMenu;
    CImageEx m_imgBack;
    CDC m_bkDC;
    CBitmap m_bkBitmap;
    CBitmap* m_pOldBk;
    CFont m_fontMenu;
    CToolTipCtrl m_ToolTip;
    int m_nTabPage;
    BOOL m_bHidOpen;
    HANDLE m_evtDriverNotify;
    HMODULE m_hSkinRes;
    HACCEL m_hAccel;
    NOTIFYICONDATAW m_nid;
    bool m_bTrayIcon;
    bool m_bTrayWanted = false;  // from AddTrayIcon to the icon's removal, taken by the shell or not
    HANDLE m_hTrayRemoval;  // the thread that takes the icon off at exit, until joined
    bool m_bStartFailed;
    ECardSetUp m_nCardSetUp;
    CFirmwareUpgradeDlg* m_pFirmwareDlg;  // the firmware dialog while it runs
};
