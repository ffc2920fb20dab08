#pragma once
// The rack's icon in the notification area and its menu: a left click hides or shows the main
// window, a right click lists the effect projects of the VST and KX project panes, grouped as in
// their trees, so that one opens straight from the tray, with the commands to show the window,
// open the settings and exit.
//
// Ownership: a plain member of the main window, which forwards the icon's callback message and
// offers every command to it first. The menu keeps the listed projects' paths, never pointers
// into the panes' trees, which a pane may rebuild while the list waits for a choice. UI thread.
#include <QxMfc.h>
#include <shellapi.h>

#include <vector>

class CMainFrmDlg;
class CMenu;
class CTreeData;

#define WM_RACK_TRAY_NOTIFY (WM_USER + 256)

class CRackTray
{
public:
    enum
    {
        ICON_ID = 127,
        ID_SHOW_WINDOW = 22911,
        ID_EXIT = 22912,
        ID_SETTINGS = 22926,
        ID_FIRST_PROJECT = 22932,
        // The frame's own commands go on at 23034: the list stops before them.
        MAX_PROJECTS = 23034 - ID_FIRST_PROJECT,
    };

    CRackTray();
    ~CRackTray();

    // Adds the icon of the main window (once); it counts as added only when the shell took it.
    void AddIcon(CMainFrmDlg* pMain);
    void RemoveIcon();
    // The shell made its notification area (again): the icon goes in while the window wants it.
    void OnTaskbarCreated();
    // The callback of the icon (wParam, lParam of WM_RACK_TRAY_NOTIFY): 1 for another icon.
    LRESULT OnNotifyIcon(WPARAM nIconID, LPARAM nMouseMessage);
    // TRUE when the command was the tray's (a listed project, or showing the window).
    BOOL OnMenuCommand(UINT nID);
    // bShow: shows the window; otherwise hides a shown window and shows a hidden one.
    void RestoreMainWindow(BOOL bShow);
    void BuildMenu(CMenu& menu);

    BOOL IsIconAdded() const { return m_bIconAdded; }
    const NOTIFYICONDATAW& GetIconData() const { return m_iconData; }
    const std::vector<CString>& GetMenuProjects() const { return m_menuProjects; }

private:
    void ShowMainMenu();
    void FillSideMenu(CMenu& sideMenu, const CTreeData* pRoot);
    void ShowInFront();
    CTreeData* ProjectTree(bool bVst) const;

    HWND m_hMainWnd;
    CMainFrmDlg* m_pMain;
    NOTIFYICONDATAW m_iconData;
    std::vector<CString> m_menuProjects;   // entry k: the path of menu command ID_FIRST_PROJECT + k
    BOOL m_bIconAdded;
    BOOL m_bLeftButtonDown;
    bool m_bIconWanted;   // from AddIcon to RemoveIcon, whether the shell took the icon or not
};
