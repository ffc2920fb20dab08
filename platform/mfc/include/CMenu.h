// A menu: a menu bar or a popup menu.
//
// Ownership: a CMenu owns the menu it created, loaded or attached, and destroys it with
// DestroyMenu or its destructor (destroying a menu destroys its sub-menus too); Detach hands it
// back undestroyed. FromHandle answers the object that has the menu attached on the calling
// thread, or else a temporary one that never destroys the menu and that the framework frees when
// the thread is idle: keep such a pointer no longer than the current message. GetSubMenu answers
// such objects too.
//
// Owner drawing: items appended with MF_OWNERDRAW are measured and drawn by the virtual
// MeasureItem and DrawItem of the permanent object that holds the menu (derive from CMenu and
// keep the object alive while the menu shows). The window that receives WM_MEASUREITEM and
// WM_DRAWITEM finds the object: CWnd::OnMeasureItem and CWnd::OnDrawItem do this unless a
// handler of the window takes the message and does not call them.
#pragma once
#include "CObject.h"
#include "CString.h"

class CWnd;

class QXMFC_API CMenu : public CObject
{
    DECLARE_DYNCREATE(CMenu)
public:
    CMenu();
    ~CMenu() override;

    HMENU m_hMenu;

    operator HMENU() const { return m_hMenu; }
    HMENU GetSafeHmenu() const { return m_hMenu; }
    BOOL operator==(const CMenu& menu) const { return m_hMenu == menu.m_hMenu; }
    BOOL operator!=(const CMenu& menu) const { return m_hMenu != menu.m_hMenu; }

    static CMenu* PASCAL FromHandle(HMENU hMenu);
    static CMenu* PASCAL FromHandlePermanent(HMENU hMenu);
    static void PASCAL DeleteTempMap();
    BOOL Attach(HMENU hMenu);
    HMENU Detach();

    BOOL CreateMenu();
    BOOL CreatePopupMenu();
    // From a menu resource of AfxGetResourceHandle()'s module.
    BOOL LoadMenu(LPCTSTR lpszResourceName);
    BOOL LoadMenu(UINT nIDResource);
    BOOL DestroyMenu();

    // nFlags: MF_STRING, MF_SEPARATOR, MF_POPUP (nIDNewItem is then the sub-menu's HMENU),
    // MF_OWNERDRAW (lpszNewItem is then the item data), MF_CHECKED, MF_GRAYED, ...
    BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = NULL);
    // nPosition is a command id, or a position with MF_BYPOSITION.
    BOOL InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = NULL);
    BOOL ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = NULL);
    // Removes an item; a sub-menu is kept (RemoveMenu) or destroyed with it (DeleteMenu).
    BOOL RemoveMenu(UINT nPosition, UINT nFlags);
    BOOL DeleteMenu(UINT nPosition, UINT nFlags);

    // Each answers the item's previous state, or (UINT)-1 when there is no such item.
    UINT CheckMenuItem(UINT nIDCheckItem, UINT nCheck);
    UINT EnableMenuItem(UINT nIDEnableItem, UINT nEnable);
    BOOL CheckMenuRadioItem(UINT nIDFirst, UINT nIDLast, UINT nIDItem, UINT nFlags);
    // MF_CHECKED, MF_GRAYED, MF_DISABLED, MF_SEPARATOR, MF_POPUP ... of an item; for a
    // sub-menu the high byte holds its item count. (UINT)-1 when there is no such item.
    UINT GetMenuState(UINT nID, UINT nFlags) const;
    int GetMenuString(UINT nIDItem, LPTSTR lpString, int nMaxCount, UINT nFlags) const;
    int GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const;
    int GetMenuItemCount() const;
    // The command id at nPos; 0 for a separator, (UINT)-1 for a sub-menu or no item.
    UINT GetMenuItemID(int nPos) const;
    CMenu* GetSubMenu(int nPos) const;
    BOOL GetMenuItemInfo(UINT uItem, LPMENUITEMINFO lpMenuItemInfo, BOOL fByPos = FALSE);
    BOOL SetMenuItemInfo(UINT uItem, LPMENUITEMINFO lpMenuItemInfo, BOOL fByPos = FALSE);

    // Shows the popup at a screen point and runs its modal loop. With TPM_RETURNCMD it answers
    // the chosen command (0 when none) and sends nothing; otherwise the command goes to pWnd as
    // WM_COMMAND and it answers whether the menu showed.
    BOOL TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect = NULL);

    virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);

    // For the window's owner-draw handlers: the permanent object of the menu that holds the item
    // nItemID, looked for in the popup this thread is tracking, then in hWnd's menu bar (with
    // their sub-menus); NULL when none.
    static CMenu* PASCAL FindOwnerDrawMenu(HWND hWnd, UINT_PTR nItemID);

private:
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;
};
