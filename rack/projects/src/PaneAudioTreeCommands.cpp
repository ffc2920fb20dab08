// The commands every library pane shares: groups, entries, moves, files.
#include "PaneAudioTree.h"
#include <shellapi.h>
#include <Language.h>
#include <UIInputDlg.h>
#include <UIMessageBox.h>
#include <ViewEx.h>
#include "IRackShell.h"
#include "TreeData.h"

namespace
{
// Each value is handed to Text() to fetch a message, so the numbers must stay in step with the
// language texts; renumbering one shows a different message.
enum
{
    TEXT_CAPTION = 1,
    TEXT_DEFAULT_GROUP = 10,
    TEXT_RENAME_TITLE = 71,
    TEXT_DUPLICATE_GROUP = 195,
    TEXT_ASK_DELETE_GROUP = 196,
    TEXT_KEEP_DEFAULT_GROUP = 197,
    TEXT_KEEP_GROUP_NAME = 198,
    TEXT_FILE_EXISTS = 199,
    TEXT_ASK_EMPTY_GROUP = 201,
    TEXT_EMPTY_GROUP_NAME = 202,
    TEXT_ACCESS_DENIED = 204,
    TEXT_ASK_DELETE_ITEM = 257,
    TEXT_NEW_GROUP_TITLE = 340,
    TEXT_EMPTY_NAME = 361,
    TEXT_ALREADY_IN_GROUP = 399,
    TEXT_GROUP_EXISTS = 401,
    TEXT_ASK_DELETE_FILE = 402,
};
// These nine characters cannot appear in a Windows file name. Groups use the same dialog, but the
// rule matters most for entries, whose new name becomes a file name in RenameEntry.
const char kNameFilter[] = "\\:/*?\"<>|";

int Box(const CString& strText, UINT nStyle)
{
    return UIMsgBox(nullptr, strText, Text(TEXT_CAPTION), nStyle);
}


// Two strings are passed to Format, so a format may hold at most two %s. OnMoveToGroup uses a
// language text as the format, which puts the translated message under the same limit.
CString Formatted(const wchar_t* pszFormat, const CString& a, const CString& b)
{
    CString s;
    s.Format(pszFormat, (LPCWSTR)a, (LPCWSTR)b);
    return s;
}

// Gives the form in which InsertGroup compares group names: " Drums " and "drums" both become
// "drums". The argument is a copy, so the caller's string keeps its spelling.
CString Lower(CString s)
{
    s.Trim();
    return s.MakeLower();
}
} // namespace

// The name is checked before the tree is touched, and the list is saved only when InsertGroup
// returns an item. The new group lands after the group of the selected item, or at the end when
// nothing is selected.
void CPaneAudioTree::OnNewGroup()
{
    CString strName;
    if (!AskGroupName(GetTopLevelParent(), TEXT_NEW_GROUP_TITLE, CString(), strName))
        return;
    if (strName.IsEmpty())
    {
        Box(Text(TEXT_EMPTY_NAME), MB_ICONEXCLAMATION);
        return;
    }
    if (GetGroupItem(strName) != nullptr)
    {
        Box(Text(TEXT_DUPLICATE_GROUP), 0);
        return;
    }
    const HTREEITEM hSelected = SelectCurrent();
    const HTREEITEM hAfter = hSelected != nullptr ? GroupOf(hSelected) : TVI_LAST;
    if (InsertGroup(strName, hAfter, nullptr) != nullptr)
        SaveList();
}

// False means only that the dialog was cancelled, and strName is then left untouched. A blank name
// returns true with strName empty, so each caller must test for that and show its own message.
bool CPaneAudioTree::AskGroupName(CWnd* pParent, int nTitle, const CString& strInitial, CString& strName)
{
    CUIInputDlg dialog;
    dialog.SetDlgTitle(Text(nTitle));
    dialog.SetText(strInitial);
    dialog.SetLimitText(NAME_LIMIT);
    dialog.SetFilter(kNameFilter);
    dialog.SetAllowEmpty(TRUE);
    if (dialog.DoModal(pParent) != IDOK)
        return false;
    strName = dialog.GetText();
    strName.Trim();
    return true;
}

// Serves two kinds of caller. A null pNode asks for a new group: the name is compared with those
// of the root's groups and a node is created. A given pNode, as when the effect pane shows the
// groups it loaded, skips the duplicate check and keeps its place if it is already under the root.
// The list is not saved here; that is left to the caller.
HTREEITEM CPaneAudioTree::InsertGroup(CString strName, HTREEITEM hAfter, CTreeData* pNode)
{
    if (hAfter == nullptr || m_pRoot == nullptr)
        return nullptr;
    strName.Trim();
    if (strName.IsEmpty())
    {
        Box(Text(TEXT_EMPTY_GROUP_NAME), 0);
        return nullptr;
    }
    if (pNode == nullptr)
    {
        for (int i = 0; i < m_pRoot->GetChildCount(); ++i)
        {
            if (Lower(m_pRoot->GetChildAt(i)->GetName()) == Lower(strName))
            {
                CString strText;
                strText.Format(Text(TEXT_GROUP_EXISTS), (LPCWSTR)strName);
                Box(strText, 0);
                return nullptr;
            }
        }
        pNode = CreateTreeData();
        if (pNode == nullptr)
            return nullptr;
    }
    pNode->SetName(strName);
    const HTREEITEM hItem = InsertGroupItem(strName, hAfter, pNode);
    if (hItem == nullptr)
    {
        // This also applies to a node that was passed in, so after a null result the caller must
        // not use its pointer before finding it in the root.
        delete pNode->DetachFromParent();
        return nullptr;
    }
    // Keeps the order of the root's children equal to the order of the items. With hAfter at index
    // 1 the node goes in at 2; TVI_LAST is no real item and has no node, so it gives -1 and the
    // node is appended.
    const int nAfter = hAfter == TVI_LAST ? -1 : m_pRoot->GetChildIndex(NodeOf(hAfter));
    if (pNode->m_pParent != m_pRoot)
    {
        pNode->DetachFromParent();
        if (nAfter < 0)
            m_pRoot->AddChild(pNode);
        else
            m_pRoot->InsertChildAt(pNode, nAfter + 1);
    }
    m_Tree.SelectItem(hItem);
    return hItem;
}

// A top-level item for the group, marked as having children.
HTREEITEM CPaneAudioTree::InsertGroupItem(const CString& strName, HTREEITEM hAfter, CTreeData* pNode)
{
    TVINSERTSTRUCTW insert = {};
    insert.hParent = TVI_ROOT;
    insert.hInsertAfter = hAfter;
    insert.item.mask = TVIF_TEXT | TVIF_STATE | TVIF_CHILDREN | TVIF_PARAM;
    insert.item.pszText = const_cast<LPWSTR>((LPCWSTR)strName);
    insert.item.state = INDEXTOSTATEIMAGEMASK(1);
    insert.item.stateMask = TVIS_STATEIMAGEMASK;
    // Set by hand because a new group has no child items yet. The empty group still gets its
    // expand button and counts as having children when ItemHasChildren is asked.
    insert.item.cChildren = 1;
    // GetItemData later returns this pointer, which is the link from the item to its node.
    insert.item.lParam = (LPARAM)pNode;
    return m_Tree.InsertItem(&insert);
}

// The default group is recognised by its caption in the current language, ignoring case, and is
// refused before the question is asked.
void CPaneAudioTree::OnDeleteGroup()
{
    const HTREEITEM hItem = SelectCurrent();
    if (hItem == nullptr)
        return;
    const CString strCaption = m_Tree.GetItemText(hItem);
    if (strCaption.CompareNoCase(Text(TEXT_DEFAULT_GROUP)) == 0)
    {
        Box(Text(TEXT_KEEP_DEFAULT_GROUP), MB_ICONEXCLAMATION);
        return;
    }
    if (Box(Formatted(L"%s\x201C%s\x201D\xFF1F", Text(TEXT_ASK_DELETE_GROUP), strCaption), MB_OKCANCEL | MB_ICONQUESTION) !=
        IDOK)
        return;
    DeleteItem(hItem);
    // The remembered handle may be that of the item just deleted, so it is cleared before anything
    // can use it again.
    m_hCurItem = nullptr;
    SaveList();
}

void CPaneAudioTree::OnDeleteItem()
{
    const HTREEITEM hItem = SelectCurrent();
    if (hItem == nullptr)
        return;
    if (Box(Formatted(L"%s\xFF1A%s\xFF1F", Text(TEXT_ASK_DELETE_ITEM), m_Tree.GetItemText(hItem)),
            MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    DeleteItem(hItem, false);
    m_hCurItem = nullptr;
    SaveList();
}

// The file on disk goes first and the entry only afterwards. A file that is already gone counts as
// deleted, so its stale entry can still be removed; another error keeps the entry, and a denied
// access is also reported.
void CPaneAudioTree::OnDeleteFile()
{
    const HTREEITEM hItem = SelectCurrent();
    if (hItem == nullptr)
        return;
    if (Box(Formatted(L"%s\xFF1A%s?", Text(TEXT_ASK_DELETE_FILE), m_Tree.GetItemText(hItem)), MB_OKCANCEL) != IDOK)
        return;
    CTreeData* pNode = NodeOf(hItem);
    if (m_Tree.GetParentItem(hItem) == nullptr || pNode == nullptr || pNode->GetPath().IsEmpty())
        return;
    if (!::DeleteFileW(pNode->GetPath()))
    {
        // Read at once, because the message box below makes system calls that may replace the
        // thread's last error.
        const DWORD dwError = ::GetLastError();
        if (dwError == ERROR_ACCESS_DENIED)
            Box(Text(TEXT_ACCESS_DENIED), 0);
        if (dwError != ERROR_FILE_NOT_FOUND && dwError != ERROR_PATH_NOT_FOUND)
            return;
    }
    DeleteItem(hItem);
}

void CPaneAudioTree::OnExpandAll()
{
    ExpandGroups(m_Tree.GetRootItem(), true);
    m_Tree.Invalidate(FALSE);
}

void CPaneAudioTree::OnCollapseAll()
{
    ExpandGroups(m_Tree.GetRootItem(), false);
    m_Tree.Invalidate(FALSE);
}

// Handles hFirst and the siblings after it, then goes down into each group. An item counts as a
// group when it is at top level, has children, or has a node without data. Collapsing goes down as
// well, so nested groups change their own state and are not merely hidden by their parent.
void CPaneAudioTree::ExpandGroups(HTREEITEM hFirst, bool bExpand)
{
    for (HTREEITEM h = hFirst; h != nullptr; h = m_Tree.GetNextSiblingItem(h))
    {
        CTreeData* pNode = NodeOf(h);
        const bool bGroup = m_Tree.GetParentItem(h) == nullptr || m_Tree.ItemHasChildren(h) ||
                            (pNode != nullptr && pNode->m_pData == nullptr);
        if (!bGroup)
            continue;
        m_Tree.Expand(h, bExpand ? TVE_EXPAND : TVE_COLLAPSE);
        // InsertChildItems reads this flag when a move rebuilds the items, so nested groups come
        // back open or closed as they were left here.
        if (pNode != nullptr)
            pNode->m_bCollapsed = bExpand ? 0 : 1;
        ExpandGroups(m_Tree.GetChildItem(h), bExpand);
    }
}

// Groups and entries share the prompt and then part: a group changes its node and caption, while
// an entry goes to RenameEntry, which renames the file too. An item without a parent is taken as a
// group.
void CPaneAudioTree::OnRename()
{
    const HTREEITEM hItem = SelectCurrent();
    if (hItem == nullptr)
        return;
    const CString strCaption = m_Tree.GetItemText(hItem);
    const bool bGroup = m_Tree.GetParentItem(hItem) == nullptr;
    // A group named after the program keeps its name.
    if (bGroup && strCaption.CompareNoCase(Text(TEXT_CAPTION)) == 0)
    {
        Box(Text(TEXT_KEEP_GROUP_NAME), 0);
        return;
    }
    CString strName;
    if (!AskGroupName(GetTopLevelParent(), TEXT_RENAME_TITLE, strCaption, strName))
        return;
    if (strName.IsEmpty())
    {
        Box(Text(TEXT_EMPTY_NAME), 0);
        return;
    }
    // Confirming the unchanged name has to end here, since the checks that follow would find the
    // item's own name or file and report a duplicate.
    if (strName == strCaption)
        return;
    CTreeData* pNode = NodeOf(hItem);
    if (pNode == nullptr)
        return;
    if (!bGroup)
    {
        RenameEntry(hItem, pNode, strName);
        return;
    }
    for (HTREEITEM h = m_Tree.GetRootItem(); h != nullptr; h = m_Tree.GetNextSiblingItem(h))
    {
        if (m_Tree.GetItemText(h).CompareNoCase(strName) == 0)
        {
            Box(Text(TEXT_DUPLICATE_GROUP), 0);
            return;
        }
    }
    pNode->SetName(strName);
    m_Tree.SetItemText(hItem, strName);
    SaveList();
}

// The entry's file takes the new name in its folder, with its extension in lower case; a project
// open in the current view follows it.
void CPaneAudioTree::RenameEntry(HTREEITEM hItem, CTreeData* pNode, const CString& strName)
{
    // Copied before SetPath changes the node, because the open view is later recognised by the old
    // path.
    const CString strOld = pNode->GetPath();
    if (strOld.IsEmpty())
        return;
    // A dot counts only after the last backslash. C:\my.sets\Warm.HPJ renamed to Bright becomes
    // C:\my.sets\Bright.hpj, while C:\my.sets\Warm has no extension and becomes C:\my.sets\Bright.
    const int nDot = strOld.ReverseFind(L'.');
    const CString strExt = nDot > strOld.ReverseFind(L'\\') ? strOld.Mid(nDot).MakeLower() : CString();
    const CString strNew = strOld.Left(strOld.ReverseFind(L'\\')) + L"\\" + strName + strExt;
    if (::GetFileAttributesW(strNew) != INVALID_FILE_ATTRIBUTES)
    {
        Box(Text(TEXT_FILE_EXISTS), 0);
        return;
    }
    // The disk comes first: if the rename throws, the node, the view, the tree and the list still
    // agree on the old name. MFC throws a pointer, so the handler has to delete the exception.
    try
    {
        CFile::Rename(pNode->GetPathOrName(), strNew);
    }
    catch (CFileException* pError)
    {
        pError->ReportError();
        pError->Delete();
        return;
    }
    pNode->SetPath(strNew);
    CViewEx* pView = m_pShell != nullptr ? m_pShell->GetCurrentView() : nullptr;
    if (pView != nullptr && pView->GetProjectPath() == strOld)
    {
        pView->SetProjectPath(strNew);
        pView->SetProjectTitle(strNew.Mid(strNew.ReverseFind(L'\\') + 1));
    }
    pNode->SetName(strName);
    m_Tree.SetItemText(hItem, strName);
    SaveList();
}

// nIndex counts the root's children, as the command ids in AppendMoveMenu do. Only a node with
// data can move, so a selected group stays where it is. The node itself changes parent, but its
// item is deleted and made anew, because a tree view cannot give an existing item another parent.
void CPaneAudioTree::OnMoveToGroup(int nIndex)
{
    const HTREEITEM hItem = SelectCurrent();
    CTreeData* pEntry = NodeOf(hItem);
    CTreeData* pTarget = m_pRoot != nullptr ? m_pRoot->GetChildAt(nIndex) : nullptr;
    if (pEntry != nullptr && pEntry->m_pData != nullptr && pTarget != nullptr)
    {
        const HTREEITEM hTarget = FindGroupItem(pTarget);
        if (pTarget->AnyChildMatches(pEntry->m_pData))
        {
            Box(Formatted(Text(TEXT_ALREADY_IN_GROUP), pEntry->GetName(), pTarget->GetName()), 0);
        }
        else if (hTarget != nullptr)
        {
            pEntry->DetachFromParent();
            m_Tree.DeleteItem(hItem);
            pTarget->AddChild(pEntry);
            const HTREEITEM hNew = m_Tree.InsertItem(pEntry->GetName(), hTarget, TVI_LAST);
            m_Tree.SetItemData(hNew, (DWORD_PTR)pEntry);
            m_Tree.SelectItem(hNew);
            m_Tree.Expand(hTarget, TVE_EXPAND);
        }
    }
    SaveList();
}

void CPaneAudioTree::OnMoveGroupUp()
{
    MoveGroupUp(NodeOf(SelectCurrent()));
}

void CPaneAudioTree::OnMoveGroupDown()
{
    MoveGroupDown(NodeOf(SelectCurrent()));
}

// A tree view inserts after a given item, so moving up needs the item two places before. In A, B,
// C, moving C from index 2 finds B before it and A before that, which gives index 1 and the order
// A, C, B. Where no such item exists, TVI_FIRST puts the group on top.
void CPaneAudioTree::MoveGroupUp(CTreeData* pGroup)
{
    const HTREEITEM hItem = FindGroupItem(pGroup);
    const int nIndex = m_pRoot != nullptr && pGroup != nullptr ? m_pRoot->GetChildIndex(pGroup) : -1;
    const HTREEITEM hPrev = hItem != nullptr ? m_Tree.GetPrevSiblingItem(hItem) : nullptr;
    if (nIndex <= 0 || hPrev == nullptr)
        return;
    const HTREEITEM hBefore = m_Tree.GetPrevSiblingItem(hPrev);
    // The child items disappear with the group's item. The nodes have to survive this, as
    // ReinsertGroup rebuilds the items from them.
    m_Tree.DeleteItem(hItem);
    ReinsertGroup(pGroup, nIndex - 1, hBefore != nullptr ? hBefore : TVI_FIRST);
}

// The new index counts the children after the group has been taken out. In A, B, C, moving A
// leaves B, C, and inserting at 1 gives B, A, C, which matches the item placed after B.
void CPaneAudioTree::MoveGroupDown(CTreeData* pGroup)
{
    const HTREEITEM hItem = FindGroupItem(pGroup);
    const int nIndex = m_pRoot != nullptr && pGroup != nullptr ? m_pRoot->GetChildIndex(pGroup) : -1;
    const HTREEITEM hNext = hItem != nullptr ? m_Tree.GetNextSiblingItem(hItem) : nullptr;
    if (nIndex < 0 || nIndex >= m_pRoot->GetChildCount() - 1 || hNext == nullptr)
        return;
    m_Tree.DeleteItem(hItem);
    ReinsertGroup(pGroup, nIndex + 1, hNext);
}

// The group's node at its new index and its items after hAfter, collapsed and selected.
void CPaneAudioTree::ReinsertGroup(CTreeData* pGroup, int nIndex, HTREEITEM hAfter)
{
    pGroup->DetachFromParent();
    m_pRoot->InsertChildAt(pGroup, nIndex);
    const HTREEITEM hNew = InsertGroupItem(pGroup->GetName(), hAfter, pGroup);
    if (hNew == nullptr)
    {
        // A node without an item would stay in the list but be invisible in the tree, so it is
        // deleted and the list is saved without it.
        delete pGroup;
        SaveList();
        return;
    }
    InsertChildItems(hNew, pGroup);
    m_Tree.Expand(hNew, TVE_COLLAPSE);
    m_Tree.SelectItem(hNew);
    SaveList();
}

// Rebuilds items from nodes in child order, one level per call. An item is expanded only once its
// own children are in, because before that the tree view has nothing to open.
void CPaneAudioTree::InsertChildItems(HTREEITEM hParent, CTreeData* pNode)
{
    for (int i = 0; i < pNode->GetChildCount(); ++i)
    {
        CTreeData* pChild = pNode->GetChildAt(i);
        const HTREEITEM hChild = m_Tree.InsertItem(pChild->GetName(), hParent, TVI_LAST);
        m_Tree.SetItemData(hChild, (DWORD_PTR)pChild);
        if (pChild->GetChildCount() > 0)
        {
            InsertChildItems(hChild, pChild);
            if (!pChild->m_bCollapsed)
                m_Tree.Expand(hChild, TVE_EXPAND);
        }
    }
}

void CPaneAudioTree::OnEmptyGroup()
{
    const HTREEITEM hGroup = GroupOf(SelectCurrent());
    if (hGroup == nullptr)
        return;
    if (Box(Formatted(L"%s\xFF1A%s", Text(TEXT_ASK_EMPTY_GROUP), m_Tree.GetItemText(hGroup)), MB_YESNO) == IDYES)
        EmptyGroup(hGroup);
}

// Takes child 0 until none is left, which ends only if deleting a node also removes it from its
// parent's list. The item is found through the node's pointer, so the search has to come before
// the delete.
void CPaneAudioTree::EmptyGroup(HTREEITEM hGroup)
{
    CTreeData* pGroup = NodeOf(hGroup);
    while (pGroup != nullptr && pGroup->GetChildCount() > 0)
    {
        CTreeData* pEntry = pGroup->GetChildAt(0);
        const HTREEITEM hEntry = FindTreeItem(pEntry);
        delete pEntry;
        if (hEntry != nullptr)
            m_Tree.DeleteItem(hEntry);
    }
    SaveList();
}

// Explorer shows the file selected; an Explorer window already showing its folder closes, so
// one window stays for it.
void CPaneAudioTree::OnOpenFolder()
{
    const HTREEITEM hItem = SelectCurrent();
    const CTreeData* pNode = NodeOf(hItem);
    if (hItem == nullptr || m_Tree.GetParentItem(hItem) == nullptr || pNode == nullptr || pNode->GetPath().IsEmpty())
        return;
    const CString strPath = pNode->GetPath();
    const CString strFolder = strPath.Left(strPath.ReverseFind(L'\\'));
    // Looked up before Explorer is started, so that the window found is an older one. The window
    // title must equal the full folder path; otherwise nothing is closed.
    const HWND hOld = ::FindWindowW(L"CabinetWClass", strFolder);
    const CString strParameters = L"/select,\"" + strPath + L"\"";
    ::ShellExecuteW(nullptr, L"open", L"explorer.exe", strParameters, nullptr, SW_SHOWNORMAL);
    if (hOld != nullptr)
        ::PostMessageW(hOld, WM_CLOSE, 0, 0);
}

// Returns the new item, or null both on failure and when the project is already listed. In the
// second case the existing entry is selected, so null does not mean that nothing happened. Node
// and item are made as a pair: if the item fails, the node is deleted.
HTREEITEM CPaneAudioTree::AddPrjItem(HTREEITEM hParent, const void* pData)
{
    CTreeData* pParent = NodeOf(hParent);
    if (pData == nullptr || pParent == nullptr)
        return nullptr;
    if (!ContainsEntry(pData))
    {
        CTreeData* pChild = pParent->AddChildData(pData);
        if (pChild == nullptr)
            return nullptr;
        const HTREEITEM hItem = m_Tree.InsertItem(pChild->GetName(), hParent, TVI_LAST);
        if (hItem == nullptr)
        {
            delete pChild;
            return nullptr;
        }
        m_Tree.SetItemData(hItem, (DWORD_PTR)pChild);
        m_Tree.SelectItem(hItem);
        SaveList();
        return hItem;
    }
    // Looks at the direct children of the groups. The search does not stop at a match, so with
    // several the last one stays selected.
    for (HTREEITEM hGroup = m_Tree.GetRootItem(); hGroup != nullptr; hGroup = m_Tree.GetNextSiblingItem(hGroup))
    {
        for (HTREEITEM h = m_Tree.GetChildItem(hGroup); h != nullptr; h = m_Tree.GetNextSiblingItem(h))
        {
            if (NodeOf(h) != nullptr && NodeOf(h)->MatchData(pData))
                m_Tree.SelectItem(h);
        }
    }
    return nullptr;
}

// Appends full paths to the arrays without clearing them; either array may be null when only the
// other kind is wanted. A folder that cannot be read adds nothing and reports nothing. Endings are
// compared without case, so ".hpj" accepts "Warm.HPJ", and an empty ending accepts files of all
// types.
void CPaneAudioTree::CollectFiles(CString strFolder, CString strEnding, CStringArray* pFiles, CStringArray* pFolders,
                                  bool bRecurse)
{
    if ((pFiles == nullptr && pFolders == nullptr) || strFolder.IsEmpty())
        return;
    if (strFolder.Right(1) != L"\\")
        strFolder += L"\\";
    strEnding.Trim();
    WIN32_FIND_DATAW found;
    // The pattern is not narrowed to the ending, since subfolders without that ending must be
    // found too; files are filtered further down.
    const HANDLE hFind = ::FindFirstFileW(strFolder + L"*.*", &found);
    if (hFind == INVALID_HANDLE_VALUE)
        return;
    do
    {
        const CString strName = found.cFileName;
        // Besides the entries . and .., which would send the recursion in circles, this passes
        // over files and folders whose names begin with a dot.
        if (strName.Left(1) == L".")
            continue;
        const CString strPath = strFolder + strName;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        {
            if (pFolders != nullptr)
                pFolders->Add(strPath);
            // A junction or link may lead back up the tree: it is listed but not searched.
            if (bRecurse && (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
                CollectFiles(strPath, strEnding, pFiles, pFolders, bRecurse);
        }
        else if (pFiles != nullptr && strName.GetLength() >= strEnding.GetLength() &&
                 strName.Right(strEnding.GetLength()).CompareNoCase(strEnding) == 0)
        {
            pFiles->Add(strPath);
        }
    } while (::FindNextFileW(hFind, &found));
    ::FindClose(hFind);
}
