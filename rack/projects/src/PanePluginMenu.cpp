// The plug-in panes' context menu: the entry form, the group form, the form below the rows, and
// the group commands every form ends with.
#include "PanePlugin.h"
#include <algorithm>
#include <Language.h>
#include "TreeData.h"

namespace
{
enum
{
    // The same id as TEXT_DEFAULT_GROUP in PanePlugin.cpp. Both have to stay equal, or the group
    // made there would not be recognised by IsDefaultGroup.
    MENU_TEXT_DEFAULT_GROUP = 10,
    MENU_TEXT_ADD = 11,
    MENU_TEXT_ADD_FILES = 12,
    MENU_TEXT_ADD_FOLDER = 13,
    MENU_TEXT_EMPTY_GROUP = 14,
    MENU_TEXT_MOVE_UP = 15,
    MENU_TEXT_MOVE_DOWN = 16,
    MENU_TEXT_RENAME = 17,
    MENU_TEXT_DELETE_GROUP = 18,
    MENU_TEXT_REMOVE_ENTRY = 19,
    MENU_TEXT_OPEN_FOLDER = 20,
    MENU_TEXT_MOVE_TO = 21,
    MENU_TEXT_NEW_GROUP = 22,
    MENU_TEXT_COLLAPSE_ALL = 23,
    MENU_TEXT_EXPAND_ALL = 24,
};

CString MenuText(int nID)
{
    return CLanguage::GetInstance().GetString(nID);
}

void Append(CMenu& menu, UINT nID, int nText, bool bGrey = false)
{
    menu.AppendMenu(MF_STRING | (bGrey ? MF_GRAYED : 0), nID, MenuText(nText));
}
} // namespace

void CPanePlugin::ShowContextMenu(CPoint ptScreen, HTREEITEM hItem)
{
    CMenu menu;
    if (!menu.CreatePopupMenu())
        return;
    BuildContextMenu(menu, hItem);
    const UINT nCommand = s_pfnTrackMenu(menu.GetSafeHmenu(), ptScreen, m_hWnd);
    menu.DestroyMenu();
    // The tracking call only returns the id, so the command is sent here and runs through the
    // message map like any menu choice. It is handled before this method returns.
    if (nCommand != 0)
        SendMessage(WM_COMMAND, nCommand, 0);
}

void CPanePlugin::BuildContextMenu(CMenu& menu, HTREEITEM hItem)
{
    // An entry has a parent and no children. A group without entries has no children either, but
    // it has no parent item and so gets the group form.
    if (hItem != nullptr && !m_Tree.ItemHasChildren(hItem) && m_Tree.GetParentItem(hItem) != nullptr)
        AppendEntryMenu(menu, hItem);
    else if (hItem != nullptr)
        AppendGroupMenu(menu, hItem);
    else if (m_Tree.GetSelectedItem() != nullptr)
    {
        // Below the rows there is no item under the mouse, so the add and empty commands are
        // offered only when a selection can supply their group.
        AppendAddMenu(menu, m_Kind.nSelectionAddText);
        Append(menu, ID_EMPTY_GROUP, MENU_TEXT_EMPTY_GROUP);
    }
    Append(menu, ID_NEW_GROUP, MENU_TEXT_NEW_GROUP);
    menu.AppendMenu(MF_SEPARATOR);
    Append(menu, ID_COLLAPSE_ALL, MENU_TEXT_COLLAPSE_ALL);
    Append(menu, ID_EXPAND_ALL, MENU_TEXT_EXPAND_ALL);
}

// The move targets stop where the routed command ids stop, so every group listed can be chosen.
void CPanePlugin::AppendEntryMenu(CMenu& menu, HTREEITEM hItem)
{
    Append(menu, ID_DELETE_ITEM, MENU_TEXT_REMOVE_ENTRY);
    menu.AppendMenu(MF_SEPARATOR);
    Append(menu, ID_OPEN_FOLDER, MENU_TEXT_OPEN_FOLDER);
    menu.AppendMenu(MF_SEPARATOR);
    CMenu groups;
    groups.CreatePopupMenu();
    const CTreeData* pOwnGroup = NodeOf(m_Tree.GetParentItem(hItem));
    // Capped because each group takes one command id from a limited range.
    const int nGroups = std::min(m_pRoot->GetChildCount(), (int)ID_MOVE_TO_GROUP_MAX);
    for (int g = 0; g < nGroups; ++g)
    {
        const CTreeData* pGroup = m_pRoot->GetChildAt(g);
        // The id is the first id plus the group's index under the root. The entry's own group is
        // greyed, not left out, so that this numbering holds: group 3 is always first + 3.
        groups.AppendMenu(MF_STRING | (pGroup == pOwnGroup ? MF_GRAYED : 0), ID_MOVE_TO_GROUP_FIRST + g,
                          pGroup->GetName());
    }
    // The parent menu owns the popup once it is appended. Detach keeps the local CMenu's
    // destructor from destroying the handle.
    menu.AppendMenu(MF_POPUP, (UINT_PTR)groups.Detach(), MenuText(MENU_TEXT_MOVE_TO));
}

void CPanePlugin::AppendGroupMenu(CMenu& menu, HTREEITEM hItem)
{
    const bool bDefault = IsDefaultGroup(hItem);
    AppendAddMenu(menu, MENU_TEXT_ADD_FILES);
    Append(menu, ID_EMPTY_GROUP, MENU_TEXT_EMPTY_GROUP);
    menu.AppendMenu(MF_SEPARATOR);
    // The first group has no previous sibling and the last no next one, so the impossible move is
    // greyed.
    Append(menu, ID_MOVE_GROUP_UP, MENU_TEXT_MOVE_UP, m_Tree.GetPrevSiblingItem(hItem) == nullptr);
    Append(menu, ID_MOVE_GROUP_DOWN, MENU_TEXT_MOVE_DOWN, m_Tree.GetNextSiblingItem(hItem) == nullptr);
    // The default group is recognised by its caption alone, so renaming it would make it an
    // ordinary group.
    Append(menu, ID_RENAME, MENU_TEXT_RENAME, bDefault);
    menu.AppendMenu(MF_SEPARATOR);
    Append(menu, ID_DELETE_GROUP, MENU_TEXT_DELETE_GROUP, bDefault);
}

void CPanePlugin::AppendAddMenu(CMenu& menu, int nAddFilesText)
{
    CMenu add;
    add.CreatePopupMenu();
    Append(add, ID_ADD_FILES, nAddFilesText);
    Append(add, ID_ADD_FOLDER, MENU_TEXT_ADD_FOLDER);
    menu.AppendMenu(MF_POPUP, (UINT_PTR)add.Detach(), MenuText(MENU_TEXT_ADD));
}

bool CPanePlugin::IsDefaultGroup(HTREEITEM hItem) const
{
    return m_Tree.GetItemText(hItem).CompareNoCase(MenuText(MENU_TEXT_DEFAULT_GROUP)) == 0;
}
