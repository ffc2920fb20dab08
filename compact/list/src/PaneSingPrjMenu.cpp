// The sing pane's context menu in the compact skin.
#include "PaneSingPrj.h"
#include <SkinMenu.h>
#include <TreeData.h>
#include <algorithm>

namespace
{
enum
{
    TEXT_ADD_MENU = 11,
    TEXT_EMPTY_LIST = 14,
    TEXT_NEW_LIST = 22,
    TEXT_COLLAPSE_ALL = 23,
    TEXT_EXPAND_ALL = 24,
};
} // namespace

void CPaneSingPrj::ShowContextMenu(CPoint ptScreen, HTREEITEM hItem)
{
    CSkinMenu menu;
    // The submenus are declared here because the main menu refers to them by handle; they must
    // exist until TrackPopupMenu returns. Cleanup also runs when building fails.
    CSkinMenu subs[2];
    if (BuildContextMenu(menu, subs, hItem))
        menu.TrackPopupMenu(TPM_RIGHTBUTTON, ptScreen.x, ptScreen.y, this);
    menu.DestroyItems();
    for (CSkinMenu& sub : subs)
        sub.DestroyItems();
}

bool CPaneSingPrj::BuildContextMenu(CSkinMenu& menu, CSkinMenu (&subs)[2], HTREEITEM hItem)
{
    if (!menu.CreatePopup())
        return false;
    PrepareMenu(menu);
    // The first match decides: an entry, then a group, then empty space while something is
    // selected, then empty space with no selection. The last case offers only a new list, as there
    // is no group to add to or empty.
    if (hItem != nullptr && IsEntry(hItem))
    {
        AppendEntryItems(menu, subs[0], hItem);
    }
    else if (hItem != nullptr)
    {
        AppendGroupItems(menu, subs[0], hItem);
    }
    else if (m_Tree.GetSelectedItem() != nullptr)
    {
        AppendAddMenu(menu, subs[0], Text(TEXT_ADD_MENU));
        menu.AppendString(ID_EMPTY_GROUP, Text(TEXT_EMPTY_LIST));
    }
    else
    {
        menu.AppendString(ID_NEW_GROUP, Text(TEXT_NEW_LIST));
    }
    // These two commands close the menu in all four cases.
    menu.AppendString(ID_COLLAPSE_ALL, Text(TEXT_COLLAPSE_ALL));
    menu.AppendString(ID_EXPAND_ALL, Text(TEXT_EXPAND_ALL));
    return true;
}

void CPaneSingPrj::AppendAddMenu(CSkinMenu& menu, CSkinMenu& add, const CString& strTitle)
{
    // If the popup cannot be created, the menu simply lacks the add item and the rest remains
    // usable.
    if (!add.CreatePopup())
        return;
    PrepareMenu(add);
    add.AppendString(ID_ADD_FILES, L"\x6DFB\x52A0\x97F3\x6548...");                     // 添加音效...
    add.AppendString(ID_ADD_FOLDER, L"\x4ECE\x6587\x4EF6\x5939\x6DFB\x52A0\x97F3\x6548...");  // 从文件夹添加音效...
    menu.InsertPopup(add.GetSafeHmenu(), strTitle);
}

// By the group's name: the custom group rescans, "已下载" has no items of its own, a DIY
// sub-group only finds the current effect; the menu greys rename and delete by name alone.
void CPaneSingPrj::AppendGroupItems(CSkinMenu& menu, CSkinMenu& add, HTREEITEM hItem)
{
    const CString strName = m_Tree.GetItemText(hItem);
    const HTREEITEM hParent = m_Tree.GetParentItem(hItem);
    // A sub-group is recognised by its parent's text, so this depends on the custom group keeping
    // its name, one reason why renaming it is greyed below.
    const bool bDiy = hParent != nullptr && m_Tree.GetItemText(hParent) == CUSTOM_GROUP;
    if (strName == CUSTOM_GROUP)
    {
        menu.AppendString(ID_RESCAN_DIY, L"\x91CD\x65B0\x626B\x63CF");  // 重新扫描
    }
    else if (strName != DOWNLOADED_GROUP && !bDiy)
    {
        AppendAddMenu(menu, add, L"\x6DFB\x52A0");  // 添加
        menu.AppendString(ID_EMPTY_GROUP, L"\x6E05\x7A7A\x5217\x8868");  // 清空列表
        menu.AppendSeparator();
    }
    if (!bDiy)
    {
        // The three built-in lists still show rename and delete, but greyed, so the menu keeps its
        // layout.
        const UINT nFixed = strName == DEFAULT_LIST || strName == CUSTOM_GROUP || strName == DOWNLOADED_GROUP ? MF_GRAYED : 0;
        menu.AppendString(ID_RENAME, L"\x91CD\x547D\x540D...", nFixed);         // 重命名...
        menu.AppendString(ID_DELETE_GROUP, L"\x5220\x9664\x5217\x8868", nFixed);  // 删除列表
        // The first group has no previous sibling and the last has no next one, so the move that
        // would lead out of the list is greyed.
        menu.AppendString(ID_MOVE_GROUP_UP, L"\x4E0A\x79FB", m_Tree.GetPrevSiblingItem(hItem) == nullptr ? MF_GRAYED : 0);
        menu.AppendString(ID_MOVE_GROUP_DOWN, L"\x4E0B\x79FB", m_Tree.GetNextSiblingItem(hItem) == nullptr ? MF_GRAYED : 0);
    }
    menu.AppendString(ID_FIND_CURRENT, L"\x67E5\x627E\x5F53\x524D\x97F3\x6548");  // 查找当前音效
    menu.AppendSeparator();
}

void CPaneSingPrj::AppendEntryItems(CSkinMenu& menu, CSkinMenu& move, HTREEITEM hItem)
{
    const CTreeData* pEntry = NodeOf(hItem);
    menu.AppendString(ID_OPEN_ITEM, L"\x4F7F\x7528\x97F3\x6548");  // 使用音效
    // Offered only for the project the engine has loaded, because OnSaveAs saves the current
    // project, whichever entry was clicked.
    if (IsCurrentProject(pEntry->GetPath()))
        menu.AppendString(ID_SAVE_AS, L"\x53E6\x5B58\x4E3A...");  // 另存为...
    menu.AppendString(ID_DELETE_ITEM, L"\x5220\x9664\x97F3\x6548(\x4E0D\x5305\x62EC\x6587\x4EF6)");  // 删除音效(不包括文件)
    menu.AppendString(ID_RENAME, L"\x91CD\x547D\x540D...");
    menu.AppendSeparator();
    menu.AppendString(ID_OPEN_FOLDER, L"\x6253\x5F00\x6587\x4EF6\x4F4D\x7F6E");  // 打开文件位置
    menu.AppendString(ID_FIND_CURRENT, L"\x67E5\x627E\x5F53\x524D\x97F3\x6548");
    if (move.CreatePopup())
    {
        PrepareMenu(move);
        // Limits the submenu to its reserved command range. The cast gives std::min two arguments
        // of the same type.
        const int nLists = std::min(m_pRoot->GetChildCount(), (int)MOVE_LISTS);
        for (int i = 0; i < nLists; ++i)
        {
            const CTreeData* pList = m_pRoot->GetChildAt(i);
            const CString strList = pList->GetName();
            // An entry's own list is found by its parent node, the other two by name. For an entry
            // in a DIY sub-group the parent is not a top-level node, so only the name test greys
            // the custom group.
            const bool bGrey = pList == pEntry->m_pParent || strList == CUSTOM_GROUP || strList == DOWNLOADED_GROUP;
            // The offset i must equal the list's index under the root, since OnCommand subtracts
            // ID_MOVE_TO_LIST_FIRST to get it back. That is why unsuitable lists are greyed
            // instead of left out: dropping the one at index 1 and renumbering would send a click
            // on list 2 to list 1.
            move.AppendString(ID_MOVE_TO_LIST_FIRST + i, strList, bGrey ? MF_GRAYED : 0);
        }
        menu.InsertPopup(move.GetSafeHmenu(), L"\x79FB\x52A8\x5230\x5176\x4ED6\x5217\x8868");  // 移动到其他列表
    }
    menu.AppendSeparator();
}
