#pragma once
// The user's own input on the rack's main window, through the display: the window brought to the
// front, a click on one of its skinned controls, a right click anywhere, a click on an item of an
// open popup menu, and an item of the tray icon's menu chosen with the pointer.
#include <RackTray.h>
#include <UIControl.h>
#include <uitest/UiTest.h>

#include <string>

namespace frameinput {

// The window in front, so that keys and the pointer reach it.
inline bool BringToFront(HWND hWnd)
{
    return uitest::WaitFor([hWnd] {
        if (GetForegroundWindow() != hWnd)
            SetForegroundWindow(hWnd);
        return GetForegroundWindow() == hWnd;
    });
}

// A left click in the middle of a skinned control of the window.
inline bool ClickControl(HWND hWnd, CUIControl* pControl)
{
    if (!pControl || !pControl->IsVisible())
        return false;
    POINT pt = pControl->GetRect().CenterPoint();
    ClientToScreen(hWnd, &pt);
    return uitest::SendClick(pt);
}

inline bool SendRightClick(POINT ptScreen)
{
    if (!SetCursorPos(ptScreen.x, ptScreen.y))
        return false;
    INPUT inputs[2] = {};
    inputs[0].type = inputs[1].type = INPUT_MOUSE;
    inputs[0].mi.dwFlags = MOUSEEVENTF_RIGHTDOWN;
    inputs[1].mi.dwFlags = MOUSEEVENTF_RIGHTUP;
    return SendInput(2, inputs, sizeof(INPUT)) == 2;
}

// The open popup menu window (#32768) that shows the menu, or null.
inline HWND MenuWindowOf(HMENU hMenu)
{
    for (HWND h = FindWindowExW(NULL, NULL, L"#32768", NULL); h; h = FindWindowExW(NULL, h, L"#32768", NULL)) {
        if (IsWindowVisible(h) && reinterpret_cast<HMENU>(SendMessageW(h, MN_GETHMENU, 0, 0)) == hMenu)
            return h;
    }
    return NULL;
}

// The menu of the first open popup menu window.
inline HMENU OpenMenu()
{
    const HWND hMenuWnd = uitest::FindTopLevel(L"#32768", NULL);
    return hMenuWnd && IsWindowVisible(hMenuWnd) ? reinterpret_cast<HMENU>(SendMessageW(hMenuWnd, MN_GETHMENU, 0, 0)) : NULL;
}

// A left click on the item at the position of a menu that is on screen.
inline bool ClickMenuItem(HMENU hMenu, int nPos)
{
    RECT rc = {};
    if (!GetMenuItemRect(NULL, hMenu, nPos, &rc))
        return false;
    return uitest::SendClick(POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2});
}

// The position of the item with the command id in the menu, or -1.
inline int MenuPosition(HMENU hMenu, UINT nID)
{
    for (int i = 0; i < GetMenuItemCount(hMenu); ++i) {
        if (GetMenuItemID(hMenu, i) == nID)
            return i;
    }
    return -1;
}

// Opens the tray icon's menu as the shell does on a right click (the icon's callback message to
// the window) and clicks the item with the command id with the pointer. The menu's loop runs inside
// the call; the command it posts to the window is handled once the caller pumps again. Answers
// whether the item was there and clicked.
inline bool ChooseTrayMenuItem(HWND hFrame, UINT nID)
{
    bool bClicked = false;
    uitest::ModalScript script;
    script.When("the tray menu", [] { return OpenMenu() != NULL; }, [&] {
        const HMENU hMenu = OpenMenu();
        const int nPos = MenuPosition(hMenu, nID);
        bClicked = nPos >= 0 && ClickMenuItem(hMenu, nPos);
        if (!bClicked)
            EndMenu();
    });
    script.Start();
    SendMessageW(hFrame, WM_RACK_TRAY_NOTIFY, CRackTray::ICON_ID, WM_RBUTTONUP);
    return script.Finished() && bClicked;
}

// The items of a menu as text: "id:text" each, with a space after each.
inline std::wstring MenuItems(HMENU hMenu)
{
    std::wstring text;
    for (int i = 0; i < GetMenuItemCount(hMenu); ++i) {
        wchar_t szText[128] = L"";
        GetMenuStringW(hMenu, i, szText, 128, MF_BYPOSITION);
        text += std::to_wstring(GetMenuItemID(hMenu, i)) + L":" + szText + L" ";
    }
    return text;
}

// Closes every popup menu that shows while it lives, as soon as it shows (checked on a timer of
// the test's thread, which the menu's own loop runs; the loop ends before the next tick); the
// first one's items are kept, and its picture under the given name.
class CMenuCloser
{
public:
    explicit CMenuCloser(const wchar_t* pszPicture) : m_pszPicture(pszPicture)
    {
        s_pCurrent = this;
        m_idTimer = SetTimer(NULL, 0, 20, &CMenuCloser::OnTimer);
    }
    ~CMenuCloser()
    {
        KillTimer(NULL, m_idTimer);
        s_pCurrent = NULL;
    }
    CMenuCloser(const CMenuCloser&) = delete;
    CMenuCloser& operator=(const CMenuCloser&) = delete;

    int Closed() const { return m_nClosed; }
    const std::wstring& FirstItems() const { return m_firstItems; }
    bool Pictured() const { return m_bPictured; }

private:
    static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD)
    {
        CMenuCloser* pThis = s_pCurrent;
        const HMENU hMenu = OpenMenu();
        // EndMenu only asks the menu to close: a tick that comes before it has gone (a slow
        // screenshot lets one fall due) sees the same menu again.
        if (!pThis || !hMenu || hMenu == pThis->m_hEnded)
            return;
        pThis->m_hEnded = hMenu;
        if (pThis->m_nClosed++ == 0) {
            pThis->m_firstItems = MenuItems(hMenu);
            pThis->m_bPictured = uitest::SaveScreenshot(GetDesktopWindow(), pThis->m_pszPicture);
        }
        EndMenu();
    }

    static inline CMenuCloser* s_pCurrent = NULL;
    const wchar_t* m_pszPicture;
    UINT_PTR m_idTimer = 0;
    HMENU m_hEnded = NULL;
    int m_nClosed = 0;
    std::wstring m_firstItems;
    bool m_bPictured = false;
};

} // namespace frameinput
