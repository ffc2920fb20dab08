#pragma once
// The rack program's main window: the top-level window of dialog template 100 (window class
// "00D52D1506C11402CE1D") whose skinned controls the main-frame builder makes. It hosts the KX and
// the VST effect view (one of them current) and four library panes on its left, lays them out
// in the normal, folded and compact layouts, switches the card between KX and VST mode with the
// side, opens dropped and handed-over projects, files opened projects into the project trees,
// serves the project side (IRackShell) and the settings pages (ISettingsFrame), and opens the
// plug-in manager and the settings dialog over its views and panes.
//
// Ownership: the application object creates and deletes this object; the window owns the views,
// the panes (made by the parts object, which is borrowed), the progress bar and the recent list;
// it borrows the UI manager and the engines of the application. The card is reached only
// through m_device (CMainFrmDevice), which borrows the application's device manager. UI thread
// only: every command, drop and side-tab click is refused while a transfer to the card runs.
//
// The compact program builds the same window (QX47_COMPACT) as a hidden frame of its views: no
// tray icon and no taskbar button, its own commands 10000 higher, no hand-over from a second
// start, and the compact main dialog shown whenever the frame is (MainFrmCompact.cpp). There it
// serves the compact engines' project opening (ICplRackFrame) and reaches the compact application
// through ICplFrameOwner.
#include <ICplRackFrame.h>
#include <IRackShell.h>
#include <Language.h>
#include <SNameList.h>
#include <UICommonNotify.h>
#include <UIDialogBase.h>
#include <WndAutoHide.h>

#include "ISettingsFrame.h"
#include "MainFrmDevice.h"
#include "MainFrmLayout.h"
#include "MainFrmParts.h"
#include "RackManuals.h"
#include "RackTray.h"

class CPaneAudioTree;
class CProgressCtrlX;
class CUIButton;
class CUILabel;
class CUISkinBuilder;
class CUITab;
class CUIToolBar;
class CViewEx;
class SonaferDealEntry;
struct SRackToolBar;

#define WM_SKIN_CHANGED (WM_USER + 1)
#define WM_UNDO_STATE_CHANGED (WM_USER + 2)
#define WM_OPEN_PASSED_FILE (WM_USER + 3)
#define WM_TOGGLE_COMPACT_LAYOUT (WM_USER + 115)

// The frame's own resource commands lie 10000 higher in the compact build.
#ifdef QX47_COMPACT
#define MAINFRM_COMMAND(id) ((id) + 10000)
#else
#define MAINFRM_COMMAND(id) (id)
#endif

class CMainFrmDlg : public CUIDialogBase,
                    public CUICommonNotify,
                    public IRackShell,
                    public ISettingsFrame,
                    public ICplRackFrame
{
public:
    enum Side
    {
        SIDE_VST = 0,
        SIDE_KX = 1,
    };
    enum
    {
        ID_KX_VIEW = 43469,
        ID_VST_VIEW = 43470,
        ID_VST_PROJECT_PANE = 43471,
        ID_VST_PLUGIN_PANE = 43472,
        ID_KX_PROJECT_PANE = 43473,
        ID_KX_PLUGIN_PANE = 43474,
        ID_PROGRESS = 1001,
        TIMER_AUTOHIDE_CHECK = 10003,
        TIMER_AUTOHIDE_SLIDE = 10004,
    };

    // pParts: the creation functions of views and panes (null: the program's own).
    CMainFrmDlg(CUIManager* pManager, CMainFrmParts* pParts = NULL);
    ~CMainFrmDlg() override;

    // From now on moves and sizes of the window are the user's.
    void SetPlacementDone() { m_bPlaced = TRUE; }
    BOOL IsPlacementDone() const { return m_bPlaced; }
    // Whether the start shows the window ("StartToTray" with an empty command line keeps it hidden).
    BOOL ShowAtStart() const { return m_bShowAtStart; }
    // Whether the start's last steps are done: the card's connection with the ASIO start and the
    // start project follow the window's first paint.
    BOOL IsStartDone() const { return !m_bStartPending; }

    void SwitchSide(int nSide, BOOL bQuiet) override;
    void SetCompactLayout(BOOL bOn);
    void FoldPanes(BOOL bFold);
    // The current view opens the project; 1 when it did.
    int OpenPrjFile(const CString& strPath);
    // ICplRackFrame: as above; in the compact build the project the view has open is read again.
    int OpenPrjFile(LPCWSTR pszPath) override;
    void OpenRecentProject();
    void PlacePane(CPaneAudioTree* pPane);
    void SwitchPaneTab();
    void ResetKxLinker();
    void UpdateFrameTitle() override;
    void RefreshToolbar();
    // Device connection, system events and messages between programs (MainFrmDeviceMenu.cpp,
    // MainFrmEvents.cpp, MainFrmLaunch.cpp).
    enum
    {
        ID_DEVICE_MENU_FIRST = 43160,
        DEVICE_MENU_DISCONNECT = 299,   // 43459
        ID_DEVICE_MENU_LAST = 43460,
        TIMER_OPEN_PASSED_FILE = 10005,
        TIMER_START_AFTER_PAINT = 10006,
        TIMER_CLOSE_WHEN_IDLE = 10007,
    };
    // Detects the cards and connects the last one found, unless one is connected already.
    void ConnectFoundDevice() override;
    // nCount: the number of cards the last detection found.
    void ConnectFoundDevice(int nCount);
    void DetectDeviceAndReport();
    // The card whose interface has just arrived.
    void ConnectArrivedDevice(LPCWSTR pszPath);
    void ShowDeviceMenu();
    void OnDeviceMenuCommand(int n);
    void StartDriverPanel();
    void RunUpdater();
    void MergeEffectPackList();
    // The tray's exit command: closing then ends the program even with "TrayBtnClose".
    void RequestExit() { m_bExitRequested = TRUE; }

    // IRackShell
    void AddPrjFileToTree(LPCWSTR pszPath) override;
    HWND GetMainHwnd() override { return m_hWnd; }
    BOOL CanShowProgress() override;
    BOOL IsCompactLayout() override { return m_bCompact; }
    void ShowProgress(int nRange) override;
    void SetProgressPos(int nPos) override;
    void ArmHideProgress() override;
    void ShowPluginPage() override { SwitchPaneTab(); }
    bool GetLibraryRecords(int nKind, std::vector<PLUG_RECORD>& records) override;
    CViewEx* GetCurrentView() override { return m_pCurView; }
    void LayoutPanes(int nWidth) override;
    int OpenProjectByExtension(LPCWSTR pszPath) override;
    CRealTimeSender* GetRealTimeSender() override;
    void RefreshDeviceLabel() override { DetectDeviceAndReport(); }
    void SetDeviceLabel(LPCWSTR pszText) override { ShowDeviceText(pszText); }
    HWND GetCompactDialog() override;
    void SetLastSavedProject(LPCWSTR pszPath) override;

    // ISettingsFrame (MainFrmSettings.cpp)
    HWND GetFrameWindow() override { return m_hWnd; }
    void RepaintCurrentView() override;
    void ApplyToolbarSetting() override;
    void ApplyBarColors() override;
    void ApplySkinImage(LPCWSTR pszPath) override;
    std::vector<HWND> GetPluginEditorWindows(bool bVst) override;
    void BuildAcceleratorTable() override;
    void UpdateShortcutTips() override;
    BOOL IsDeviceConnected() override;
    CString GetDeviceName() override;
    int GetDeviceInfo(uint32_t nKind, void* pOut, int nLength) override;
    HACCEL GetAcceleratorTable() const { return m_hAccel; }

    // The program's dialogs over the views and panes (MainFrmDialogs.cpp): the plug-in manager of
    // a kind (1 KX, 0 VST) is offered while its view exists and the other side's view is not the
    // current one.
    enum
    {
        ID_KX_PLUGIN_MANAGER = MAINFRM_COMMAND(22823),
        ID_VST_PLUGIN_MANAGER = MAINFRM_COMMAND(22824),
        ID_SETTINGS = MAINFRM_COMMAND(22926),
        ID_SNAPSHOTS = MAINFRM_COMMAND(22886),
        ID_SHOW_WINDOW = MAINFRM_COMMAND(22911),
        ID_EXIT = MAINFRM_COMMAND(22912),
        ID_DEVICE_MANAGER = MAINFRM_COMMAND(23034),
        ID_SETTINGS_WIZARD = MAINFRM_COMMAND(23037),
    };
    bool IsPluginManagerOffered(int nKind) const;

    CViewEx* GetKxView() const { return m_pKxView; }
    CViewEx* GetVstView() const { return m_pVstView; }
    CPaneAudioTree* GetPane(CMainFrmParts::Pane pane) const { return m_pPanes[pane]; }
    CPaneAudioTree* GetCurrentPane() const { return m_pCurPane; }
    BOOL IsPanelCollapsed() const { return m_bPanelCollapsed; }
    CMainFrmLayout::Kind GetLayoutKind() const;
    SNameList& GetRecentList() { return m_recent; }

    // Commands, menus, shortcuts and the tray (MainFrmCommands.cpp, MainFrmTray.cpp)
    enum
    {
        TOOL_FIRST = 2000,
        TOOL_COUNT = 50,   // the toolbar commands 2000 to 2049
    };
    // A toolbar button's click: the command's handler, with the toolbar-click flag set.
    void OnToolbarCommand(UINT nID);
    void CollectToolTips();
    void ShowMainMenu();
    const CString& GetShortcutText(UINT nID) const { return m_strShortcutTexts[nID - TOOL_FIRST]; }
#ifdef QX47_COMPACT
    BOOL HasTrayIcon() const { return FALSE; }
#else
    BOOL HasTrayIcon() const { return m_tray.IsIconAdded(); }
    CRackTray& GetTray() { return m_tray; }
#endif
    CRackManuals& GetManuals() { return m_manuals; }
    // The window comes back from the screen edge the compact layout docked it to.
    void UndockCompactWindow();
    // Starts or stops the VST view's level bars.
    void RunLevelBars(bool bRun);

    // CUICommonNotify
    int OnCommandUI(CUIControl* pSender, UINT nType, UINT_PTR wParam, LONG_PTR lParam) override;

protected:
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;
    void OnCancel() override;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnPaint();
    afx_msg HCURSOR OnQueryDragIcon();
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnSizing(UINT fwSide, LPRECT pRect);
    afx_msg void OnMove(int x, int y);
    afx_msg void OnMoving(UINT fwSide, LPRECT pRect);
    afx_msg void OnWindowPosChanging(WINDOWPOS* lpwndpos);
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnDropFiles(HDROP hDropInfo);
    afx_msg LRESULT OnSkinChanged(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnUndoStateChanged(WPARAM wParam, LPARAM lParam);
    // Commands, menus, shortcuts and the tray (MainFrmCommands.cpp, MainFrmTray.cpp)
    afx_msg void OnViewCommand(UINT nID);
    afx_msg void OnUpdateViewCommand(CCmdUI* pCmdUI);
    afx_msg void OnUpdatePluginManager(CCmdUI* pCmdUI);
    afx_msg void OnShowWindowCommand();
    afx_msg void OnManual(UINT nID);
    afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);
#ifndef QX47_COMPACT
    afx_msg void OnVideoTutorial();
#endif
    afx_msg void OnAbout();
    afx_msg LRESULT OnTrayNotify(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnTaskbarCreated(WPARAM wParam, LPARAM lParam);
    // The program's dialogs (MainFrmDialogs.cpp)
    afx_msg void OnKxPluginManager();
    afx_msg void OnVstPluginManager();
    afx_msg void OnSettings();
    afx_msg void OnSettingsWizard();
    // System events and messages of other programs (MainFrmEvents.cpp)
    afx_msg void OnClose();
    afx_msg void OnExitCommand();
    afx_msg BOOL OnQueryEndSession();
    afx_msg void OnEndSession(BOOL bEnding);
    afx_msg LRESULT OnPowerBroadcast(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnAsioResetRequest(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetTextMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnOpenPassedFile(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnRackModeQuery(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnToggleCompactLayout(WPARAM wParam, LPARAM lParam);
#ifdef QX47_COMPACT
    // The compact build's own (MainFrmCompact.cpp)
    afx_msg LRESULT OnAnswerNothing(WPARAM wParam, LPARAM lParam);
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
#endif
    // Dialogs the frame opens (MainFrmDialogOpeners.cpp)
    afx_msg void OnTextNote();
    afx_msg void OnAsioMarks();
    DECLARE_MESSAGE_MAP()

private:
    // Start-up (MainFrmDlg.cpp)
    void FindControls();
    void CreateProgressBar();
    bool CreateViews();
    bool CreateViewWindow(CViewEx*& pView, bool bKx, LPCWSTR pszName, UINT nID);
    bool CreatePanes();
    bool CreatePane(CMainFrmParts::Pane pane, LPCWSTR pszName, UINT nID, bool bVisible);
    void ChooseStartSide();
    void OpenStartProject();
    void FinishStart();

    // Sides and layouts (MainFrmSide.cpp)
    bool SwitchCardToKx(BOOL bQuiet);
    bool SwitchCardToVst(BOOL bQuiet);
    void StartVstEffects();
    void WarnOfOtherCardsDriver();
    void RefuseModeSwitch(int nTabIndex);
    void ShowSide(int nSide);
    void ShowSidePanes(int nSide);
    void ShowPane(CPaneAudioTree* pPane);
    void OnSideTabItem(int nItemID);
    void OnPaneTabItem(int nItemID);
    void ShowNormalControls(bool bNormal);
    void MoveToStoredPosition(int x, int y);
    void LayoutChildren(CSize client);
    void StoreSize(int cx, int cy);
    void ReloadBackgroundFor(CSize size);
    bool CanStoreWindowState() const;

    // Commands, menus, shortcuts and the tray (MainFrmCommands.cpp, MainFrmTray.cpp)
    void FindToolButtons();
    void FillToolbarRecord(SRackToolBar& toolbar) const;
    bool RunPaneOrSideCommand(UINT nID);
    void ShowProjectOrPluginPane(bool bProject);
    void SetTipOn(CUIControl* pControl, const CString& strBase, const CString& strShortcut);
    // Settings and dialogs (MainFrmSettings.cpp, MainFrmDialogs.cpp)
    void RunPluginManager(int nKind);
    // Device connection and shut-down (MainFrmDeviceMenu.cpp, MainFrmEvents.cpp)
    bool HasConnectedCard() const;
    bool IsKxViewCurrent() const;
    void ShowDeviceText(const CString& strText);
    void ShowConnectedOr(int nTextID);
    // The close asks both views to save and close (AskSaveAndClose), the session's end only to
    // save (AskSaveForSessionEnd): the KX view first, whose cancel leaves the VST view unasked.
    bool AskSaveProjects();
    bool AskViews(BOOL (CViewEx::*pfnAsk)());
    // The effect windows and the level-bar thread go once the session really ends.
    void CloseViewsAtSessionEnd();
    void SaveSettings();
    void StopAsio();
    void LeaveCardInKxMode(bool bWaitForTransfer);
    void OpenPassedPathWhenIdle();
    void OnOpenPassedFileTimer();
    // A close met inside the card's work, a box or a wait is made once that has ended, and once
    // no transfer runs (true: put off).
    enum { CLOSE_NONE, CLOSE_DESTROY, CLOSE_BY_MESSAGE, CLOSE_FRAME };
    bool IsBusyForClose() const;
    bool PutOffCloseWhileBusy(int nHow);
    void PutOffClose(int nHow);
    void OnCloseWhenIdleTimer();
    // The session's end asked inside the card's work or a question, where no box may open.
    BOOL AnswerQueryWithoutAsking();
    // A handed-over project waits for a transfer to end and for the start's own project.
    bool HoldsPassedFile() const;

    // Dialogs the frame opens (MainFrmDialogOpeners.cpp)
    void ShowSkinChooser();
    void ReleaseSkinChooser();

    // Commands and keys
    void CloseFrame();
    void DestroyFrame();
    void CancelEdit();
    void OpenSelectedEntry();
    bool IsSending() const;
    CPaneAudioTree* SidePane(int nSide, bool bProject) const;
    CUITab* SidePaneTab(int nSide) const;
    void SetControlVisible(CUIControl* pControl, bool bVisible);
    CUIManager* UiManager() const { return CUIDialogBase::GetUIManager(); }
    static bool IsWindowOf(const CWnd* pWnd);

    CMainFrmParts m_ownParts;
    CMainFrmParts* m_pParts;
    HICON m_hIcon;
    CUITab* m_pSideTab;
    CUITab* m_pVstPaneTab;
    CUITab* m_pKxPaneTab;
    CUITab* m_pCompactTab;
    CUIToolBar* m_pToolbar;
    CUILabel* m_pStatusLabel;
    CUILabel* m_pTitleLabel;
    CUIButton* m_pCompactButton;
    CUIButton* m_pFoldButton;
    CUIButton* m_pDeviceButton;
    CUIButton* m_pAsioButton;
    CUILabel* m_pLabel30;
    BOOL m_bPanelCollapsed;
    HACCEL m_hAccel;
    BOOL m_bToolbarClick;
    SNameList m_recent;
    CViewEx* m_pKxView;
    CViewEx* m_pVstView;
    CViewEx* m_pCurView;
    CPaneAudioTree* m_pPanes[CMainFrmParts::PANE_COUNT];
    CPaneAudioTree* m_pCurPane;
    CMainFrmDevice m_device;
    BOOL m_bShowAtStart;
    BOOL m_bHiddenDuringInit;   // the framework's own showing is held back until the start decides
    CProgressCtrlX* m_pProgress;
    BOOL m_bCompact;
    CRect m_rcNormalClient;
    BOOL m_bPlaced;
    CWndAutoHide m_autoHide;
    CSize m_backgroundReloadedFor;   // the last window size the background was prepared again for

    // Commands, menus, shortcuts and the tray
    CUIButton* m_pToolButtons[TOOL_COUNT];   // owned by the skinned tree
    CString m_strToolTips[TOOL_COUNT];       // the buttons' own tips, without shortcuts
    CString m_strShortcutTexts[TOOL_COUNT];
    CRackManuals m_manuals;
#ifndef QX47_COMPACT
    CRackTray m_tray;
#endif
    // Device connection, system events and hand-over
    BOOL m_bExitRequested;
    BOOL m_bShutDownDone;            // the end of the session already shut card and audio down
    BOOL m_bEndingSession;           // the session's end is shutting them down (its waits answer messages)
    int m_nCloseWhenIdle;            // a close put off while the card's work or a question was under way
    BOOL m_bClosing;                 // the close goes on: the projects were asked, card and audio go down
    CString m_strPassedPath;
    BOOL m_bPathPending;
    BOOL m_bStartPending;            // the card's connection and the start project are still to come

    // Dialogs the frame opens: the background chooser (made at the first click, kept for the
    // window's life) and the manager of its current window (made again for every new window)
    CUISkinBuilder* m_pSkinBuilder;
    CUIManager* m_pSkinManager;
};
