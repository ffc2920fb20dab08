/*
 * Puts the rack's icon into the notification area and answers the mouse on it. AddIcon comes
 * first, as it stores the main window that the other methods work on. A left click toggles that
 * window, and a right click builds a menu of the projects, whose choice comes back through
 * OnMenuCommand. The menu and its commands share m_menuProjects, where a project's index gives its
 * command id.
 */
#include "RackTray.h"

#include <Language.h>
#include <PaneAudioTree.h>
#include <SettingConfig.h>
#include <TreeData.h>
#include <UIMessageBox.h>

#include "MainFrmDlg.h"
#include "VeltaphonApp.h"
#include "VeltaphonResource.h"
#include "RackText.h"

namespace {

const int kTextVstProjects = 345;
const int kTextKxProjects = 29;
const int kTextShowWindow = 216;
const int kTextSettings = 455;
const int kTextExit = 117;
const int kTextNoProject = 166;
const wchar_t kTip[] = L"Veltaphon";

} // namespace

CRackTray::CRackTray()
    : m_hMainWnd(NULL), m_pMain(NULL), m_iconData(), m_bIconAdded(FALSE), m_bLeftButtonDown(FALSE), m_bIconWanted(false)
{
}

CRackTray::~CRackTray()
{
    // Does nothing more than clear a flag when the icon was already removed.
    RemoveIcon();
}

void CRackTray::AddIcon(CMainFrmDlg* pMain)
{
    if (m_bIconAdded || !pMain)
        return;
    m_pMain = pMain;
    // The window has to exist by now: GetSafeHwnd gives NULL before it is created, and the icon's
    // messages would have no receiver.
    m_hMainWnd = pMain->GetSafeHwnd();
    // The data stays in the member because OnTaskbarCreated adds the icon from it again.
    m_iconData = NOTIFYICONDATAW();
    m_iconData.cbSize = sizeof(NOTIFYICONDATAW);
    m_iconData.hWnd = m_hMainWnd;
    m_iconData.uID = ICON_ID;
    m_iconData.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    m_iconData.uCallbackMessage = WM_RACK_TRAY_NOTIFY;
    m_iconData.hIcon = ::LoadIconW(::GetModuleHandleW(NULL), MAKEINTRESOURCEW(IDR_MAINFRAME));
    lstrcpynW(m_iconData.szTip, kTip, ARRAYSIZE(m_iconData.szTip));
    // A shell that refused the icon leaves nothing to remove later; the icon goes in once the
    // notification area is there (OnTaskbarCreated).
    m_bIconWanted = true;
    m_bIconAdded = ::Shell_NotifyIconW(NIM_ADD, &m_iconData) ? TRUE : FALSE;
    // A click on the icon while a box of the program is up only brings the box to the front.
    CModalLoop::SetFrontMessage(m_hMainWnd, WM_RACK_TRAY_NOTIFY);
}

void CRackTray::OnTaskbarCreated()
{
    // False before AddIcon and after RemoveIcon, so a new taskbar does not bring back an icon that
    // was taken away.
    if (!m_bIconWanted)
        return;
    // An area that still holds the icon refuses a second one of the same id.
    m_bIconAdded = ::Shell_NotifyIconW(NIM_ADD, &m_iconData) || ::Shell_NotifyIconW(NIM_MODIFY, &m_iconData);
}

void CRackTray::RemoveIcon()
{
    // Cleared even if no icon is in place; otherwise the next taskbar would still get one.
    m_bIconWanted = false;
    if (!m_bIconAdded)
        return;
    // The shell's answer is waited for answering what others send meanwhile.
    const CModalLoop answering(CModalLoop::WAIT, NULL);
    ::Shell_NotifyIconW(NIM_DELETE, &m_iconData);
    m_bIconAdded = FALSE;
}

LRESULT CRackTray::OnNotifyIcon(WPARAM nIconID, LPARAM nMouseMessage)
{
    if (nIconID != ICON_ID)
        return 1;
    switch (nMouseMessage) {
    case WM_LBUTTONDOWN:
        m_bLeftButtonDown = TRUE;
        break;
    case WM_LBUTTONUP:
        // A release alone (a press that began elsewhere) does not toggle the window.
        if (m_bLeftButtonDown) {
            m_bLeftButtonDown = FALSE;
            RestoreMainWindow(FALSE);
        }
        break;
    case WM_RBUTTONUP:
        ShowMainMenu();
        break;
    default:
        break;
    }
    return 0;
}

void CRackTray::ShowMainMenu()
{
    // The menu needs a living owner window, and the handle may have outlived it.
    if (!::IsWindow(m_hMainWnd))
        return;
    CMenu menu;
    menu.CreatePopupMenu();
    // Built anew for each click, so it shows the project trees as they are now.
    BuildMenu(menu);
    POINT pt = {0, 0};
    ::GetCursorPos(&pt);
    // In front, so that a click elsewhere closes the menu.
    ::SetForegroundWindow(m_hMainWnd);
    menu.TrackPopupMenu(0, pt.x, pt.y, CWnd::FromHandle(m_hMainWnd));
    // The submenus hang in this menu and are destroyed with it. The paths in m_menuProjects stay,
    // since OnMenuCommand looks up the chosen id there.
    menu.DestroyMenu();
}

// NULL without a main window or without the pane, which BuildMenu answers with empty submenus.
CTreeData* CRackTray::ProjectTree(bool bVst) const
{
    if (!m_pMain)
        return NULL;
    CPaneAudioTree* pPane = m_pMain->GetPane(bVst ? CMainFrmParts::VST_PROJECT_PANE : CMainFrmParts::KX_PROJECT_PANE);
    return pPane ? pPane->m_pRoot : NULL;
}

void CRackTray::BuildMenu(CMenu& menu)
{
    // The ids count from the start of this list, so paths of an earlier menu must go first.
    m_menuProjects.clear();
    CMenu vstMenu, kxMenu;
    vstMenu.CreatePopupMenu();
    kxMenu.CreatePopupMenu();
    const CTreeData* pVstTree = ProjectTree(true);
    const CTreeData* pKxTree = ProjectTree(false);
    // Both trees are needed: if one is missing, neither submenu is filled.
    if (pVstTree && pKxTree) {
        FillSideMenu(vstMenu, pVstTree);
        FillSideMenu(kxMenu, pKxTree);
    }
    // Detach hands the handle over to the parent menu; otherwise the CMenu destructor would
    // destroy a submenu still in use.
    menu.InsertMenu(0, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(vstMenu.Detach()), RackText::Get(kTextVstProjects));
    menu.InsertMenu(1, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(kxMenu.Detach()), RackText::Get(kTextKxProjects));
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, ID_SHOW_WINDOW, RackText::Get(kTextShowWindow));
    menu.AppendMenu(MF_STRING, ID_SETTINGS, RackText::Get(kTextSettings));
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, ID_EXIT, RackText::Get(kTextExit));
}

void CRackTray::FillSideMenu(CMenu& sideMenu, const CTreeData* pRoot)
{
    // Two levels are read, groups and their entries. A group without children gets no submenu.
    for (int g = 0; g < pRoot->GetChildCount(); ++g) {
        const CTreeData* pGroup = pRoot->GetChildAt(g);
        if (pGroup->GetChildCount() == 0)
            continue;
        CMenu groupMenu;
        groupMenu.CreatePopupMenu();
        for (int e = 0; e < pGroup->GetChildCount(); ++e) {
            const CTreeData* pEntry = pGroup->GetChildAt(e);
            // The limit counts both sides together, because the VST and KX projects share one list
            // and one range of ids.
            if (!pEntry->m_pData || m_menuProjects.size() >= size_t(MAX_PROJECTS))
                continue;
            // The id is taken before the path is stored, so both use the same index: the third
            // path, at index 2, gets ID_FIRST_PROJECT + 2.
            groupMenu.AppendMenu(MF_STRING, ID_FIRST_PROJECT + m_menuProjects.size(), pEntry->GetName());
            m_menuProjects.push_back(pEntry->GetPath());
        }
        sideMenu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(groupMenu.Detach()), pGroup->GetName());
    }
}

BOOL CRackTray::OnMenuCommand(UINT nID)
{
    if (nID >= UINT(ID_FIRST_PROJECT) && nID < ID_FIRST_PROJECT + m_menuProjects.size()) {
        // Copied before the list is cleared, which destroys the string it came from.
        const CString strPath = m_menuProjects[nID - ID_FIRST_PROJECT];
        m_menuProjects.clear();
        CVeltaphonApp* pApp = GetRackApp();
        if (pApp && pApp->OpenProjectByExtension(strPath) == 0)
            UIMsgBox(NULL, RackText::Get(kTextNoProject), RackText::Get(RackText::kCaption), MB_OK);
        return TRUE;
    }
    if (nID == ID_SHOW_WINDOW) {
        RestoreMainWindow(TRUE);
        return TRUE;
    }
    // Tells the caller that the command was not handled here; ID_SETTINGS and ID_EXIT end this
    // way.
    return FALSE;
}

// With TRUE the window is brought up whatever its state; with FALSE it is toggled.
void CRackTray::RestoreMainWindow(BOOL bShow)
{
    if (!m_pMain || !::IsWindow(m_hMainWnd))
        return;
    if (bShow) {
        // Read before ShowWindow, after which the window would count as visible in either case.
        const bool bWasHidden = !::IsWindowVisible(m_hMainWnd);
        ::ShowWindow(m_hMainWnd, SW_SHOW);
        if (::IsIconic(m_hMainWnd))
            ::SendMessageW(m_hMainWnd, WM_SYSCOMMAND, SC_RESTORE, 0);
        m_pMain->UndockCompactWindow();
        ::SetForegroundWindow(m_hMainWnd);
        // The level bars stopped when the tray hid the window.
        if (bWasHidden)
            m_pMain->RunLevelBars(true);
        return;
    }
    // A minimized window still counts as visible. It is restored and hidden first, so that the
    // test below fails and the click brings the window up instead of hiding it.
    if (::IsIconic(m_hMainWnd)) {
        ::SendMessageW(m_hMainWnd, WM_SYSCOMMAND, SC_RESTORE, 0);
        ::ShowWindow(m_hMainWnd, SW_HIDE);
    }
    if (::IsWindowVisible(m_hMainWnd)) {
        ::ShowWindow(m_hMainWnd, SW_HIDE);
        // The bars have nothing to show in a hidden window; ShowInFront starts them again.
        m_pMain->RunLevelBars(false);
        return;
    }
    ShowInFront();
}

void CRackTray::ShowInFront()
{
    ::ShowWindow(m_hMainWnd, SW_SHOW);
    ::SetForegroundWindow(m_hMainWnd);
    m_pMain->UndockCompactWindow();
    m_pMain->RunLevelBars(true);
}
