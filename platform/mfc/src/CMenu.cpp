#include "CMenu.h"
#include "AfxModuleState.h"
#include "CWnd.h"
#include "ThreadHandleMaps.h"

IMPLEMENT_DYNCREATE(CMenu, CObject)

namespace
{
// The popup TrackPopupMenu shows on this thread (nested calls save and restore it): owner-drawn
// items of a popup are measured before the window could find the popup any other way.
thread_local HMENU t_hTrackingMenu = NULL;

// The menu, hMenu or one of its sub-menus, that holds the item nItemID (a command id, or the
// handle of a sub-menu item as Windows passes it in MEASUREITEMSTRUCT::itemID).
HMENU FindMenuHolding(HMENU hMenu, UINT nItemID)
{
    int nCount = ::GetMenuItemCount(hMenu);
    for (int i = 0; i < nCount; i++)
    {
        HMENU hSub = ::GetSubMenu(hMenu, i);
        if (hSub == NULL)
        {
            if (::GetMenuItemID(hMenu, i) == nItemID)
                return hMenu;
            continue;
        }
        if ((UINT)(UINT_PTR)hSub == nItemID)
            return hMenu;
        if (HMENU hFound = FindMenuHolding(hSub, nItemID))
            return hFound;
    }
    return NULL;
}
} // namespace

CMenu::CMenu() : m_hMenu(NULL) {}

CMenu::~CMenu()
{
    DestroyMenu();
}

CMenu* PASCAL CMenu::FromHandle(HMENU hMenu)
{
    if (hMenu == NULL)
        return NULL;
    return ThreadHandleMaps::Current().m_menus.FromHandle(hMenu, MakeTempWrapper<CMenu, HMENU, &CMenu::m_hMenu>);
}

CMenu* PASCAL CMenu::FromHandlePermanent(HMENU hMenu)
{
    return hMenu != NULL ? ThreadHandleMaps::Current().m_menus.LookupPermanent(hMenu) : NULL;
}

void PASCAL CMenu::DeleteTempMap()
{
    ThreadHandleMaps::Current().m_menus.DeleteTemp();
}

BOOL CMenu::Attach(HMENU hMenu)
{
    if (hMenu == NULL || m_hMenu != NULL)
        return FALSE;
    m_hMenu = hMenu;
    ThreadHandleMaps::Current().m_menus.SetPermanent(hMenu, this);
    return TRUE;
}

HMENU CMenu::Detach()
{
    HMENU hMenu = m_hMenu;
    if (hMenu != NULL)
        ThreadHandleMaps::Current().m_menus.RemoveHandle(hMenu);
    m_hMenu = NULL;
    return hMenu;
}

namespace
{
// Attaches a menu just made; a second Create or Load on one object is a caller's error, and the
// new menu must not leak.
BOOL AttachNew(CMenu* pMenu, HMENU hMenu)
{
    if (hMenu != NULL && pMenu->m_hMenu != NULL)
    {
        ::DestroyMenu(hMenu);
        return FALSE;
    }
    return pMenu->Attach(hMenu);
}
} // namespace

BOOL CMenu::CreateMenu() { return AttachNew(this, ::CreateMenu()); }
BOOL CMenu::CreatePopupMenu() { return AttachNew(this, ::CreatePopupMenu()); }

BOOL CMenu::LoadMenu(LPCTSTR lpszResourceName)
{
    return AttachNew(this, ::LoadMenuW(AfxGetResourceHandle(), lpszResourceName));
}

BOOL CMenu::LoadMenu(UINT nIDResource) { return LoadMenu(MAKEINTRESOURCEW(nIDResource)); }

BOOL CMenu::DestroyMenu()
{
    HMENU hMenu = Detach();
    return hMenu != NULL && ::DestroyMenu(hMenu);
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem)
{
    return ::AppendMenuW(m_hMenu, nFlags, nIDNewItem, lpszNewItem);
}

BOOL CMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem)
{
    return ::InsertMenuW(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
}

BOOL CMenu::ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem)
{
    return ::ModifyMenuW(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
}

BOOL CMenu::RemoveMenu(UINT nPosition, UINT nFlags) { return ::RemoveMenu(m_hMenu, nPosition, nFlags); }

BOOL CMenu::DeleteMenu(UINT nPosition, UINT nFlags)
{
    // The object of a sub-menu destroyed with its item lets go of the dead handle, so it never
    // destroys a later menu that Windows gives the same handle.
    HMENU hSub = (nFlags & MF_BYPOSITION) ? ::GetSubMenu(m_hMenu, (int)nPosition) : NULL;
    if (!::DeleteMenu(m_hMenu, nPosition, nFlags))
        return FALSE;
    if (CMenu* pSub = FromHandlePermanent(hSub))
        pSub->Detach();
    return TRUE;
}

UINT CMenu::CheckMenuItem(UINT nIDCheckItem, UINT nCheck)
{
    return (UINT)::CheckMenuItem(m_hMenu, nIDCheckItem, nCheck);
}

UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable)
{
    return (UINT)::EnableMenuItem(m_hMenu, nIDEnableItem, nEnable);
}

BOOL CMenu::CheckMenuRadioItem(UINT nIDFirst, UINT nIDLast, UINT nIDItem, UINT nFlags)
{
    return ::CheckMenuRadioItem(m_hMenu, nIDFirst, nIDLast, nIDItem, nFlags);
}

UINT CMenu::GetMenuState(UINT nID, UINT nFlags) const { return ::GetMenuState(m_hMenu, nID, nFlags); }

int CMenu::GetMenuString(UINT nIDItem, LPTSTR lpString, int nMaxCount, UINT nFlags) const
{
    return ::GetMenuStringW(m_hMenu, nIDItem, lpString, nMaxCount, nFlags);
}

int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const
{
    int nLength = ::GetMenuStringW(m_hMenu, nIDItem, NULL, 0, nFlags);
    if (nLength <= 0)
    {
        rString.Empty();
        return 0;
    }
    nLength = ::GetMenuStringW(m_hMenu, nIDItem, rString.GetBuffer(nLength + 1), nLength + 1, nFlags);
    rString.ReleaseBuffer(nLength);
    return nLength;
}

int CMenu::GetMenuItemCount() const { return ::GetMenuItemCount(m_hMenu); }
UINT CMenu::GetMenuItemID(int nPos) const { return ::GetMenuItemID(m_hMenu, nPos); }
CMenu* CMenu::GetSubMenu(int nPos) const { return FromHandle(::GetSubMenu(m_hMenu, nPos)); }

BOOL CMenu::GetMenuItemInfo(UINT uItem, LPMENUITEMINFO lpMenuItemInfo, BOOL fByPos)
{
    return ::GetMenuItemInfoW(m_hMenu, uItem, fByPos, lpMenuItemInfo);
}

BOOL CMenu::SetMenuItemInfo(UINT uItem, LPMENUITEMINFO lpMenuItemInfo, BOOL fByPos)
{
    return ::SetMenuItemInfoW(m_hMenu, uItem, fByPos, lpMenuItemInfo);
}

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect)
{
    HMENU hSaved = t_hTrackingMenu;
    t_hTrackingMenu = m_hMenu;
    BOOL bResult = ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0, pWnd != NULL ? pWnd->GetSafeHwnd() : NULL, lpRect);
    t_hTrackingMenu = hSaved;
    return bResult;
}

// A plain menu draws its own items; only classes that add owner-drawn items draw them.
void CMenu::MeasureItem(LPMEASUREITEMSTRUCT) {}
void CMenu::DrawItem(LPDRAWITEMSTRUCT) {}

CMenu* PASCAL CMenu::FindOwnerDrawMenu(HWND hWnd, UINT_PTR nItemID)
{
    HMENU hHolder = NULL;
    if (t_hTrackingMenu != NULL)
        hHolder = FindMenuHolding(t_hTrackingMenu, (UINT)nItemID);
    HMENU hBar = hWnd != NULL && !(::GetWindowLongW(hWnd, GWL_STYLE) & WS_CHILD) ? ::GetMenu(hWnd) : NULL;
    if (hHolder == NULL && hBar != NULL)
        hHolder = FindMenuHolding(hBar, (UINT)nItemID);
    return FromHandlePermanent(hHolder);
}
