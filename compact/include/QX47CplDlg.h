#pragma once
// The compact program's one visible window and the application's main window: a borderless
// skinned dialog with four channel strips, the effect controls of the current mode, the side and mode buttons, the recording
// controls and the caption's buttons. It drives the simplified engines through its effector set
// and mirrors them (RefreshFromEngine) after every mode or side change.
//
// Sources: QX47CplDlg.cpp (message map, life), QX47CplDlgLayout.cpp (skin, controls, paint,
// device display), QX47CplDlgStrips.cpp (channel strips, sliders, meters),
// QX47CplDlgModes.cpp (sides, modes, effect switches and menus, RefreshFromEngine),
// QX47CplDlgCommands.cpp (commands, messages of other parts, timers), QX47CplDlgFirmware.cpp (the
// firmware update and its clean-up timer), QX47CplDlgList.cpp (the effect list beside it and what
// the list asks of it).
//
// The application object creates it without a parent once the hidden rack frame and the engines
// exist, shows it unless started with "-hide", and deletes it at exit; the window's destruction
// ends the program's message loop.
//
// Threads: UI thread only. Ownership: the dialog owns its controls (members), its fonts, the
// background DC and bitmap, the skin module (loaded in BuildUI, freed in OnDestroy) and the
// effector set (freed in the destructor); the host is borrowed and outlives it.
#include <QxMfc.h>

#include <memory>

#include "BkCoverWnd.h"
#include "CplChannelStrip.h"
#include "CplDlgLayout.h"
#include "CplLabel.h"
#include "CplManuals.h"
#include "ICplListHost.h"
#include "SkinButton.h"
#include "BitmapSlider.h"
#include "QX47CplResource.h"
#include "RecordView.h"

class CCplFirmwareUpgradeDlg;
class CEffectListDlg;
class CRecordCommands;
class CSkinMenu;
class ICplDialogHost;
class IEffector;
struct SEffectorSet;

class CQX47CplDlg : public CDialogEx, public IRecordView, public ICplListHost
{
public:
    enum { IDD = IDD_QX47CPL_DIALOG };

    explicit CQX47CplDlg(ICplDialogHost* pHost, CWnd* pParent = NULL);
    ~CQX47CplDlg() override;

    // Creates the (hidden) window from its template, without a parent; FALSE when it failed.
    BOOL CreateMainWindow();

    SEffectorSet* GetEffectorSet() const { return m_pSet; }
    BOOL IsDevicePresent() const { return m_bDevicePresent; }
    // Mirrors the current engine in every control.
    void RefreshFromEngine();
    BOOL HasTrayIcon() const { return m_bTrayIcon; }
    // The project a sing pane chose; WM_USE_EFFECT then loads it.
    void SetChosenProject(LPCWSTR pszPath) { m_strChosenProject = pszPath; }
    // The level meters' values after the last WM_WAVE_NOTIFY.
    int GetMeter(int nSide) const { return m_nMeter[nSide]; }
    // The effect list beside the dialog; null without a skin.
    CEffectListDlg* GetEffectList() const { return m_pEffectList.get(); }

    // ICplListHost
    CString GetLibraryRoot() override;
    CString GetProgramFolder() override;
    CString GetDataFolder() override;
    IEffector* GetCurrentEffector() override;
    HWND GetDialogHwnd() override;
    void SetEffectToUse(LPCWSTR pszPath) override;
    void SetAdUrl(LPCWSTR pszUrl) override;
    IRackShell* GetRackShell() override;
    CString SaveCurrentProjectAs() override;

    // IRecordView
    HWND NotifyWindow() override;
    void ShowMessage(LPCWSTR pszText) override;
    void SetButtonText(UINT nID, LPCWSTR pszText) override;
    void EnableButton(UINT nID, BOOL bEnable) override;
    void SetClockText(LPCWSTR pszText) override;
    void SetStatusText(LPCWSTR pszText) override;
    void SetMeters(int nLeft, int nRight) override;
    void StartClock() override;
    void StopClock() override;
    bool AskMp3Path(CString& strPath) override;

protected:
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    afx_msg void OnPaint();
    afx_msg HCURSOR OnQueryDragIcon();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnClose();
    afx_msg BOOL OnQueryEndSession();
    afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);
    afx_msg void OnDestroy();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg LRESULT OnSliderNotify(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnWaveNotify(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSimpleRefresh(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnTrayNotify(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnTaskbarCreated(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnUseEffect(WPARAM wParam, LPARAM lParam);
    afx_msg void OnChannelMute(UINT nID);
    afx_msg void OnSide(UINT nID);
    afx_msg void OnMode(UINT nID);
    afx_msg void OnDucking();
    afx_msg void OnSwitch(UINT nID);
    afx_msg void OnVoice(UINT nID);
    afx_msg void OnKeyMenu();
    afx_msg void OnScaleMenu();
    afx_msg void OnRestore();
    afx_msg void OnMicMenu();
    afx_msg void OnRecordButton(UINT nID);
    afx_msg void OnMove(int x, int y);
    DECLARE_MESSAGE_MAP()

private:
    void Quit(int nCode);

    // QX47CplDlgLayout.cpp
    void BuildUI();
    bool LoadSkin();
    void FailWithoutSkin();
    void CreateFonts();
    void CreateButtons();
    void CreateButton(int nIndex, const CCplDlgLayout::SButton& row);
    void CreateLabels();
    void CreateSliders();
    void CreateTooltips();
    void DrawBackground();
    void ShowByDevice(BOOL bPresent);
    static BOOL CALLBACK ShowChildByDevice(HWND hWnd, LPARAM lParam);
    void ShowCover(BOOL bShow);
    void ShowMicType();
    CSkinButton& Button(UINT nID);
    // The caption drawn, kept as the button's window text too.
    void ShowCaption(UINT nID, LPCWSTR pszText);
    CCplLabel& Label(UINT nID);
    CBitmapSlider& Slider(UINT nID);

    // QX47CplDlgStrips.cpp
    void OnChannelSlider(int nChannel, int nPos);
    void OnEffectSlider(int nType, int nPos);
    void SettleMute();
    void SetTip(CWnd& control, LPCWSTR pszTip);

    // QX47CplDlgModes.cpp
    IEffector* Current() const;
    void RefreshSides();
    void RefreshStrips();
    void RefreshEffects();
    void RefreshActivity();
    void RefreshSwitches();
    void ShowEffectValue(int nType, float fValue);
    void SetParamActive(int nType, BOOL bActive);
    // A skinned popup menu with the dialog's pictures, colours and font.
    bool PrepareMenu(CSkinMenu& menu);
    void ShowChoiceMenu(UINT nButton, UINT nFirstID, int nCount, LPCWSTR (*pfnName)(int), int nLeftOffset = 0);
    void OnChoice(UINT nID);

    // QX47CplDlgRecord.cpp
    void CreateRecordCommands();
    void ApplyRecordConfig();
    void OnRecordSettings();

    // QX47CplDlgCommands.cpp
    void OnMicType(int nType);
    void ExitProgram();

    // QX47CplDlgList.cpp
    void CreateEffectList();
    void DestroyEffectList();
    void ToggleEffectList();
    void HideEffectList();
    // Beside the dialog: its left edge one pixel inside the dialog's right edge, tops level.
    void PlaceEffectList();
    // The sing mode's tab (0 VST, 1 KX) while the current engine is in the sing mode.
    void FollowSingMode();
    void LoadAdUrl();

    // QX47CplDlgMenu.cpp
    void OnMainMenu();
    void OnFactoryReset();
    // The card's factory reset, once no transfer holds its line: 0 when the card took it, else
    // the language text that says why not.
    int ResetCard();
    void ReloadAfterReset(int nMode);
    void OnCheckUpdate();
    void OnAbout();
    void ShowManual(CCplManuals::EFile file);

    // QX47CplDlgFirmware.cpp
    void OnFirmware();
    void OnFirmwareCleanup();
    // True while an image is being written to the card, and then brings the update's window
    // forward: the program may not end under it.
    bool ExitWaitsForFirmware();
    void TellExitWaitsForFirmware();
    // Closes the update's window when it is up (nothing being written) and has the exit run again
    // once it is gone; false when there was none.
    bool CloseFirmwareBoxForExit();

    // QX47CplDlgTray.cpp
    void AddTrayIcon();
    void RemoveTrayIcon();
    void ShowTrayMenu();
    void OnAutostart();
    // bShow TRUE: shown in front; FALSE (the tray click): hidden when visible, else shown.
    void ToggleShow(BOOL bShow);
    void SetCheck(UINT nID, BOOL bCheck);

    ICplDialogHost* m_pHost; // borrowed
    SEffectorSet* m_pSet;    // owned; FreeEffectorSet in the destructor
    HMODULE m_hSkin;
    HICON m_hIcon;
    CImageEx m_imgBackground;
    CDC m_dcBk;
    CBitmap m_bmpBk;
    CBitmap* m_pOldBk;
    CRect m_rcClient;
    CFont m_fonts[CCplDlgLayout::FONT_COUNT];

    CSkinButton m_buttons[CCplDlgLayout::BUTTONS];
    CCplLabel m_labels[CCplDlgLayout::LABELS];
    CBitmapSlider m_sliders[CCplDlgLayout::SLIDERS];
    CCplChannelStrip m_strips[CCplDlgLayout::CHANNELS];
    CToolTipCtrl m_tips;
    CBkCoverWnd m_cover;
    std::unique_ptr<CRecordCommands> m_pRecord;
    bool m_bRecordDevicesKnown = false;  // the wave devices were found or chosen this session
    CCplManuals m_manuals;

    BOOL m_bDevicePresent;
    int m_nPendingMute;          // 1..4 while a KX mute waits for the card; 0 none
    int m_nMeter[2];
    int m_nMicType;
    CCplFirmwareUpgradeDlg* m_pFirmwareDlg = nullptr;  // while the firmware update runs modally
    bool m_bExitAfterFirmware = false;  // the exit, confirmed, waits for the update's window to go
    NOTIFYICONDATAW m_tray;
    BOOL m_bTrayIcon;
    bool m_bTrayWanted = false;  // from AddTrayIcon to RemoveTrayIcon, taken by the shell or not
    BOOL m_bTrayPressed;
    CString m_strChosenProject;
    CString m_strAdUrl;  // stored by the cloud list before its WM_SIMPLE_REFRESH (wParam 2)
    std::unique_ptr<CEffectListDlg> m_pEffectList;
};
