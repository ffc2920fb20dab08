/*
 * Runs the library pane for effect projects of one kind, KX with .hpj files or VST with .spj
 * files; the kind decides the node class, section name, folder and archive. Projects exist twice,
 * as nodes under a root and as tree items whose data points to those nodes, so a change must keep
 * both in step before the list is saved. At start the groups are loaded from XML, given items and,
 * if they hold no entry, filled from the pane's folder. Building the menu for an entry also
 * records which project a restore would rewrite, so that step precedes the restore command.
 */
#include "PaneEffPrj.h"
#include <PathChecks.h>
#include <Language.h>
#include <UIFolderBrowse.h>
#include <UIMessageBox.h>
#include <algorithm>
#include <vector>
#include "EffPrjTreeData.h"
#include "FactoryArchive.h"
#include "HardEffPrjTreeData.h"
#include "IRackShell.h"
#include "LibraryTree.h"
#include "SPrjEntry.h"
#include "SoftEffPrjTreeData.h"

namespace
{
enum
{
    PRJ_TEXT_CAPTION = 1,
    PRJ_TEXT_ERROR_CAPTION = 2,
    PRJ_TEXT_DEFAULT_GROUP = 10,
    PRJ_TEXT_ADD_MENU = 11,
    PRJ_TEXT_ADD_FOLDER = 13,
    PRJ_TEXT_EMPTY_GROUP = 14,
    PRJ_TEXT_MOVE_UP = 15,
    PRJ_TEXT_MOVE_DOWN = 16,
    PRJ_TEXT_RENAME = 17,
    PRJ_TEXT_DELETE_GROUP = 18,
    PRJ_TEXT_MOVE_MENU = 21,
    PRJ_TEXT_NEW_GROUP = 22,
    PRJ_TEXT_COLLAPSE_ALL = 23,
    PRJ_TEXT_EXPAND_ALL = 24,
    PRJ_TEXT_ADD_PROJECT_FOLDER = 25,
    PRJ_TEXT_REMOVE_ENTRY = 26,
    PRJ_TEXT_DELETE_FILE = 27,
    PRJ_TEXT_OPEN_FOLDER = 28,
    PRJ_TEXT_NO_PROJECT = 166,
    PRJ_TEXT_FILE_MISSING = 193,
    PRJ_TEXT_ADD_FILES = 397,
    PRJ_TEXT_OPEN = 438,
    PRJ_TEXT_ALREADY_LISTED = 488,
    PRJ_TEXT_KX_PROJECTS = 508,
    PRJ_TEXT_VST_PROJECTS = 509,
    PRJ_TEXT_RESTORE = 535,
    PRJ_TEXT_NOT_IN_ARCHIVE = 536,
    PRJ_TEXT_RESTORE_FAILED = 537,
    PRJ_TEXT_RESTORED = 538,
    PRJ_TEXT_ASK_RESTORE = 539,
    // A count and not a text id: the number of names AddFile puts into the message about
    // duplicates before it cuts the list short.
    LISTED_DUPLICATES = 10,
};

// Gives the folder without a closing backslash, the form m_strPaneFolder has, so that the two can
// be compared. A bare file name gives an empty string, which IsFactoryFolder refuses.
CString FolderOf(const CString& strPath)
{
    const int nSlash = strPath.ReverseFind(L'\\');
    return nSlash >= 0 ? strPath.Left(nSlash) : CString();
}

// The file name without its extension.
CString ProjectTitleOf(const CString& strPath)
{
    // Without a backslash ReverseFind gives -1, and Mid(0) keeps the whole text. Only the part
    // from the last dot is cut, so Take.2.hpj gives Take.2.
    const CString strName = strPath.Mid(strPath.ReverseFind(L'\\') + 1);
    const int nDot = strName.ReverseFind(L'.');
    return nDot >= 0 ? strName.Left(nDot) : strName;
}

// Detach hands the handle to the parent menu, which destroys its submenus along with itself. If
// popup kept the handle, its destructor would destroy a submenu the parent still shows.
void AppendPopup(CMenu& menu, CMenu& popup, const CString& strCaption)
{
    menu.AppendMenu(MF_POPUP, (UINT_PTR)popup.Detach(), strCaption);
}
} // namespace

BEGIN_MESSAGE_MAP(CPaneEffPrj, CPaneAudioTree)
    ON_WM_CREATE()
END_MESSAGE_MAP()

CPaneEffPrj::CPaneEffPrj(int nKind, CVividTree* pTree) : CPaneAudioTree(TREE_ID, pTree), m_nKind(nKind)
{
    // A virtual call made in a constructor reaches this class's own version, not an override
    // further down. It reads m_nKind, which is why the kind is set in the initializer list.
    m_pRoot = CreateTreeData();
    m_pRoot->m_strName = Section();
    m_strProgramFolder = CTreeData::GetProgramFolder();
#ifdef QX47_COMPACT
    m_strPaneFolder = m_strProgramFolder + L"\\" + Section();
#else
    m_strPaneFolder = CEffPrjTreeData::GetLibraryRoot() + L"\\" + Section();
#endif
}

CPaneEffPrj::~CPaneEffPrj() = default;

int CPaneEffPrj::Box(const CString& strText, UINT nFlags)
{
    return UIMsgBox(nullptr, strText, Text(PRJ_TEXT_CAPTION), nFlags);
}

// One name serves as the XML section, the root's name, the folder and the base name of the
// archive. Changing it would part the pane from lists and files already on disk.
CString CPaneEffPrj::Section() const
{
    return m_nKind == KIND_KX ? L"KXEffect" : L"VSTEffect";
}

CString CPaneEffPrj::GetFactoryArchive() const
{
    return m_strProgramFolder + L"\\" + Section() + L".ebak";
}

// Matches the pane's folder itself, ignoring case; a project in one of its subfolders does not
// count.
bool CPaneEffPrj::IsFactoryFolder(const CString& strFolder) const
{
    return !strFolder.IsEmpty() && strFolder.CompareNoCase(m_strPaneFolder) == 0;
}

// The caller owns the new node until it is placed under a parent; ScanFolder, for one, deletes its
// own.
CTreeData* CPaneEffPrj::CreateTreeData()
{
    if (m_nKind == KIND_KX)
        return new CHardEffPrjTreeData;
    return new CSoftEffPrjTreeData;
}

// ---------------------------------------------------------------------------------------------
// Creation and scans

int CPaneEffPrj::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CPaneAudioTree::OnCreate(lpCreateStruct) == -1)
        return -1;
    // Items go before the nodes they point to, so none is left holding a pointer to a deleted
    // node.
    m_Tree.DeleteAllItems();
    m_pRoot->DeleteAllChildren();
    CTreeData::LoadFromXml(m_pRoot, m_strListReadFile.IsEmpty() ? m_strListFile : m_strListReadFile, Section());
    bool bAnyEntry = false;
    HTREEITEM hSelect = InsertSectionGroups(bAnyEntry);
    // Holds for an empty list, but also for one whose groups have no entries. In that case no
    // group is added, and the scan fills the default group or, failing that, the first.
    if (!bAnyEntry)
    {
        if (m_pRoot->GetChildCount() == 0)
        {
            hSelect = InsertGroup(Text(PRJ_TEXT_DEFAULT_GROUP), TVI_LAST, nullptr);
            // Leaves before SaveList, so a start that could not make its group does not write an
            // empty list.
            if (hSelect == nullptr)
                return 0;
        }
        ScanFolder(hSelect, m_strPaneFolder, m_nKind, FALSE);
#ifdef QX47_COMPACT
        m_Tree.Expand(hSelect, TVE_EXPAND);
#endif
    }
    if (hSelect != nullptr)
        m_Tree.SelectItem(hSelect);
    // Also when nothing changed: the first start copies the default list into the user's.
    SaveList();
    return 0;
}

// The groups read into the root, as items with their entries; a long list opens collapsed (the
// compact program's shows every group open). The item to select: the default group's, or the
// first group's.
HTREEITEM CPaneEffPrj::InsertSectionGroups(bool& bAnyEntry)
{
    // The pointers are copied first, because a failed InsertGroup may delete its group and shift
    // the indexes of those after it.
    std::vector<CTreeData*> groups;
    for (int i = 0; i < m_pRoot->GetChildCount(); ++i)
        groups.push_back(m_pRoot->GetChildAt(i));
#ifdef QX47_COMPACT
    const bool bExpand = true;
#else
    const bool bExpand = groups.size() < EXPAND_BELOW_GROUPS;
#endif
    HTREEITEM hFirst = nullptr;
    HTREEITEM hDefault = nullptr;
    for (CTreeData* pGroup : groups)
    {
        const HTREEITEM hItem = InsertGroup(pGroup->GetName(), TVI_LAST, pGroup);
        // InsertGroup deletes the group when its item cannot be made, but leaves it in the root
        // when the name is empty. The index test tells the two apart without touching a node that
        // may be gone.
        if (hItem == nullptr)
        {
            // A group without an item would be written back unseen.
            if (m_pRoot->GetChildIndex(pGroup) >= 0)
                delete pGroup;
            continue;
        }
        CollectItemNames(m_Tree, hItem, pGroup);
        if (bExpand)
            m_Tree.Expand(hItem, TVE_EXPAND);
        // One entry in one group is enough to keep OnCreate from scanning the folder.
        bAnyEntry = bAnyEntry || pGroup->GetChildCount() > 0;
        if (hFirst == nullptr)
            hFirst = hItem;
        if (hDefault == nullptr && pGroup->GetName() == Text(PRJ_TEXT_DEFAULT_GROUP))
            hDefault = hItem;
    }
    return hDefault != nullptr ? hDefault : hFirst;
}

// The folder's project files (not its subfolders') at the end of the group; files the pane lists
// already are named in one message (489). The callers save the list.
void CPaneEffPrj::ScanFolder(HTREEITEM hGroup, CString strFolder, int nKind, BOOL)
{
    if (hGroup == nullptr || strFolder.IsEmpty())
        return;
    // A temporary parent that carries the scan's result to CollectItemNames. It is deleted right
    // after, so no item may keep a pointer to it or to anything still below it.
    CTreeData* pFound = CreateTreeData();
    if (pFound == nullptr)
        return;
    CEffPrjTreeData::ScanPrjFolder(strFolder, nKind, pFound);
    CollectItemNames(m_Tree, hGroup, pFound);
    delete pFound;
}

// ---------------------------------------------------------------------------------------------
// Adding files and folders

HTREEITEM CPaneEffPrj::TargetGroup()
{
    // Turns the selection into the group that receives new entries: an entry gives its parent, a
    // group gives itself. The tree is taken to be two levels deep. Null means that nothing is
    // selected, and the add commands then do nothing.
    const HTREEITEM hSelected = m_Tree.GetSelectedItem();
    if (hSelected == nullptr)
        return nullptr;
    const HTREEITEM hParent = m_Tree.GetParentItem(hSelected);
    return hParent != nullptr ? hParent : hSelected;
}

bool CPaneEffPrj::IsGroupItem(HTREEITEM hItem) const
{
    // Having children is not the only sign, because a group can be empty; a node without data, or
    // no node at all, also marks a group.
    const CTreeData* pNode = (const CTreeData*)m_Tree.GetItemData(hItem);
    return m_Tree.ItemHasChildren(hItem) || pNode == nullptr || pNode->m_pData == nullptr;
}

bool CPaneEffPrj::ChooseFiles(CStringArray& files)
{
    const bool bKx = m_nKind == KIND_KX;
    CString strFilter;
    strFilter.Format(bKx ? L"%s(*.hpj)|*.hpj||" : L"%s(*.spj)|*.spj||",
                     (LPCWSTR)Text(bKx ? PRJ_TEXT_KX_PROJECTS : PRJ_TEXT_VST_PROJECTS));
    CFileDialog dialog(TRUE, bKx ? L"hpj" : L"spj", nullptr, OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                       strFilter, this);
    // A multiple selection comes back as one long text, so the dialog gets a larger buffer of its
    // own. It starts zeroed because the dialog reads it as the suggested file name, its size is
    // given in characters, and it must live until the loop below has read the paths.
    std::vector<wchar_t> buffer(FILE_BUFFER, 0);
    dialog.m_ofn.lpstrFile = buffer.data();
    dialog.m_ofn.nMaxFile = FILE_BUFFER;
    if (dialog.DoModal() != IDOK)
        return false;
    for (POSITION pos = dialog.GetStartPosition(); pos != nullptr;)
        files.Add(dialog.GetNextPathName(pos));
    return true;
}

bool CPaneEffPrj::ChooseFolder(CString& strFolder)
{
    wchar_t szFolder[MAX_PATH] = {};
    if (GetFolderFromDlg(m_hWnd, szFolder, sizeof(szFolder)) != UIFOLDER_CHOSEN)
        return false;
    strFolder = szFolder;
    return true;
}

// A file that is gone ends the rack's command; the compact list passes over it and adds the
// others. What was added is saved, so the list file holds what the tree shows. Files listed
// already are named once at the end (488).
void CPaneEffPrj::OnAddFiles()
{
    // The group is fixed before the dialog opens, and files go to it one by one although AddFile
    // moves the selection to each new entry.
    const HTREEITEM hGroup = TargetGroup();
    CStringArray files;
    if (hGroup == nullptr || !ChooseFiles(files))
        return;
    CString strDuplicates;
    int nDuplicates = 0;
    bool bEnded = false;
    for (INT_PTR i = 0; i < files.GetSize() && !bEnded && IsGroupItem(hGroup); ++i)
    {
#ifdef QX47_COMPACT
        if (!FileExists(CString(files[i]).Trim()))
            continue;
#endif
        bEnded = !AddFile(hGroup, files[i], strDuplicates, nDuplicates);
    }
    // Saved even when the loop ended early, and before the message box, so entries already added
    // are stored while the message waits.
    SaveList();
    if (!bEnded && nDuplicates > 0)
        UIMsgBox(nullptr, Text(PRJ_TEXT_ALREADY_LISTED) + strDuplicates, Text(PRJ_TEXT_ERROR_CAPTION), 0);
}

// False when the command must end: the file is missing or its entry could not be made.
bool CPaneEffPrj::AddFile(HTREEITEM hGroup, CString strPath, CString& strDuplicates, int& nDuplicates)
{
    // The path is trimmed before the file test and stored in that form.
    strPath.Trim();
    if (!FileExists(strPath))
        return false;
    SPrjEntry entry;
    entry.strName = ProjectTitleOf(strPath);
    entry.strPath = strPath;
    if (ContainsEntry(&entry))
    {
        // The count goes on after the names stop. With 14 duplicates the message gets ten names,
        // then one line of dots at the eleventh, and nothing for the last three. A duplicate
        // returns true, so the remaining files are still handled.
        ++nDuplicates;
        if (nDuplicates <= LISTED_DUPLICATES)
            strDuplicates.AppendFormat(L"\n%s", (LPCWSTR)entry.strName);
        else if (nDuplicates == LISTED_DUPLICATES + 1)
            strDuplicates += L"\n\x2026\x2026";
        return true;
    }
    CTreeData* pGroup = (CTreeData*)m_Tree.GetItemData(hGroup);
    CTreeData* pChild = pGroup != nullptr ? pGroup->AddChildData(&entry) : nullptr;
    if (pChild == nullptr)
        return false;
    const HTREEITEM hItem = m_Tree.InsertItem(pChild->GetName(), hGroup, TVI_LAST);
    if (hItem == nullptr)
    {
        // The node was already put under the group, so it must go again when no item can show it.
        delete pChild;
        return false;
    }
    m_Tree.SetItemData(hItem, (DWORD_PTR)pChild);
    m_Tree.Expand(hGroup, TVE_EXPAND);
    m_Tree.SelectItem(hItem);
    return true;
}

// Takes the files of the pane's own kind from the chosen folder. Duplicates are reported by the
// scan, so no list of them is kept here.
void CPaneEffPrj::OnAddFolder()
{
    const HTREEITEM hGroup = TargetGroup();
    CString strFolder;
    if (hGroup == nullptr || !ChooseFolder(strFolder) || strFolder.IsEmpty())
        return;
    ScanFolder(hGroup, strFolder, m_nKind, TRUE);
    m_Tree.Expand(hGroup, TVE_EXPAND);
    SaveList();
}

// ---------------------------------------------------------------------------------------------
// Opening and restoring

void CPaneEffPrj::OnOpenItem()
{
    // Goes on only for an entry: an item with children or without a parent is a group and has
    // nothing to open.
    m_hCurItem = m_Tree.GetSelectedItem();
    if (m_hCurItem == nullptr || m_Tree.ItemHasChildren(m_hCurItem) || m_Tree.GetParentItem(m_hCurItem) == nullptr)
        return;
    const CTreeData* pNode = (const CTreeData*)m_Tree.GetItemData(m_hCurItem);
    if (pNode == nullptr || pNode->m_pData == nullptr)
        return;
    CString strPath = pNode->GetPath();
    strPath.Trim();
    if (!FileExists(strPath))
    {
        Box(Text(PRJ_TEXT_FILE_MISSING));
        return;
    }
    // Asked only after the file is known to exist, so a missing file is reported even when opening
    // would be refused.
    if (RefusesOpenNow())
        return;
    // No shell counts as result 0, which is why m_pShell can be used without a test in the last
    // branch. A result of 1 brings up the view; other values do so only if ShowsViewAfterRefusal
    // agrees.
    const int nResult = m_pShell != nullptr ? m_pShell->OpenProjectByExtension(strPath) : 0;
    if (nResult == 0)
        Box(Text(PRJ_TEXT_NO_PROJECT));
    else if (nResult == 1 || ShowsViewAfterRefusal())
        ::SendMessageW(m_pShell->GetMainHwnd(), WM_COMMAND, IRackShell::ID_SHOW_VIEW_MID, 0);
}

// The candidate's file is rewritten from the archive's entry of its name; the tree, the list and
// an open project stay as they are.
void CPaneEffPrj::OnRestoreFactory()
{
    // AppendEntryItems sets the candidate while the menu is built; until that has happened there
    // is nothing to restore.
    if (m_strRestoreCandidate.IsEmpty())
        return;
    const CString strArchive = GetFactoryArchive();
    if (!FileExists(strArchive))
    {
        Box(Text(PRJ_TEXT_NOT_IN_ARCHIVE));
        return;
    }
    CFactoryArchive archive;
    if (!archive.Open(strArchive))
        return;  // damaged or no zip: nothing to offer
    const CString strName = m_strRestoreCandidate.Mid(m_strRestoreCandidate.ReverseFind(L'\\') + 1);
    // Locate must succeed before ExtractTo, which is given only the target path and not the
    // entry's name. The entry is looked up by file name alone, without its folder.
    if (!archive.Locate(strName))
    {
        Box(Text(PRJ_TEXT_NOT_IN_ARCHIVE));
        return;
    }
    CString strAsk;
    strAsk.Format(Text(PRJ_TEXT_ASK_RESTORE), (LPCWSTR)strName);
    // The question comes last, after the archive is known to hold the project, so the user is not
    // asked about a restore that cannot start.
    if (Box(strAsk, MB_OKCANCEL) != IDOK)
        return;
    Box(Text(archive.ExtractTo(m_strRestoreCandidate) ? PRJ_TEXT_RESTORED : PRJ_TEXT_RESTORE_FAILED));
}

// ---------------------------------------------------------------------------------------------
// The context menu

void CPaneEffPrj::ShowContextMenu(CPoint ptScreen, HTREEITEM hItem)
{
    // The menu's commands are sent to this pane. The popup is destroyed with the local CMenu once
    // the choice is made.
    CMenu menu;
    if (BuildContextMenu(menu, hItem))
        menu.TrackPopupMenu(TPM_RIGHTBUTTON, ptScreen.x, ptScreen.y, this);
}

BOOL CPaneEffPrj::BuildContextMenu(CMenu& menu, HTREEITEM hItem)
{
    if (!menu.CreatePopupMenu())
        return FALSE;
    // An item that has a parent and no children is an entry, and other items get the group
    // commands, so an empty group is still treated as a group. A click on empty space offers the
    // add commands only if something is selected, because TargetGroup needs a selection.
    if (hItem != nullptr && !m_Tree.ItemHasChildren(hItem) && m_Tree.GetParentItem(hItem) != nullptr)
    {
        AppendEntryItems(menu, hItem);
    }
    else if (hItem != nullptr)
    {
        AppendGroupItems(menu, hItem);
    }
    else if (m_Tree.GetSelectedItem() != nullptr)
    {
        AppendAddItems(menu, PRJ_TEXT_ADD_FOLDER);
        menu.AppendMenu(MF_STRING, ID_EMPTY_GROUP, Text(PRJ_TEXT_EMPTY_GROUP));
    }
    menu.AppendMenu(MF_STRING, ID_NEW_GROUP, Text(PRJ_TEXT_NEW_GROUP));
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, ID_COLLAPSE_ALL, Text(PRJ_TEXT_COLLAPSE_ALL));
    menu.AppendMenu(MF_STRING, ID_EXPAND_ALL, Text(PRJ_TEXT_EXPAND_ALL));
    return TRUE;
}

// The restore is offered only for a project in a factory folder, which becomes the candidate.
void CPaneEffPrj::AppendEntryItems(CMenu& menu, HTREEITEM hItem)
{
    menu.AppendMenu(MF_STRING, ID_OPEN_ITEM, Text(PRJ_TEXT_OPEN));
    menu.AppendMenu(MF_STRING, ID_DELETE_ITEM, Text(PRJ_TEXT_REMOVE_ENTRY));
    menu.AppendMenu(MF_STRING, ID_DELETE_FILE, Text(PRJ_TEXT_DELETE_FILE));
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, ID_OPEN_FOLDER, Text(PRJ_TEXT_OPEN_FOLDER));
    menu.AppendMenu(MF_STRING, ID_RENAME, Text(PRJ_TEXT_RENAME));
    const CTreeData* pNode = (const CTreeData*)m_Tree.GetItemData(hItem);
    CString strPath = pNode != nullptr && pNode->m_pData != nullptr ? pNode->GetPath() : CString();
    strPath.Trim();
    if (IsFactoryFolder(FolderOf(strPath)))
    {
        // Kept in a member because the command arrives later without the item. The trimmed full
        // path is also the file that OnRestoreFactory writes to.
        m_strRestoreCandidate = strPath;
        menu.AppendMenu(MF_STRING, ID_RESTORE_FACTORY, Text(PRJ_TEXT_RESTORE));
    }
    menu.AppendMenu(MF_SEPARATOR);
    AppendMoveMenu(menu, hItem);
}

void CPaneEffPrj::AppendGroupItems(CMenu& menu, HTREEITEM hItem)
{
    AppendAddItems(menu, PRJ_TEXT_ADD_PROJECT_FOLDER);
    menu.AppendMenu(MF_STRING, ID_EMPTY_GROUP, Text(PRJ_TEXT_EMPTY_GROUP));
    menu.AppendMenu(MF_SEPARATOR);
    // Grays renaming and deleting for the default group, recognised by caption as in
    // OnDeleteGroup.
    const UINT nDefault = m_Tree.GetItemText(hItem).CompareNoCase(Text(PRJ_TEXT_DEFAULT_GROUP)) == 0 ? MF_GRAYED : 0;
    // The first group cannot go up and the last cannot go down; MoveGroupUp and MoveGroupDown
    // return without a change in those cases.
    menu.AppendMenu(MF_STRING | (m_Tree.GetPrevSiblingItem(hItem) == nullptr ? MF_GRAYED : 0), ID_MOVE_GROUP_UP,
                    Text(PRJ_TEXT_MOVE_UP));
    menu.AppendMenu(MF_STRING | (m_Tree.GetNextSiblingItem(hItem) == nullptr ? MF_GRAYED : 0), ID_MOVE_GROUP_DOWN,
                    Text(PRJ_TEXT_MOVE_DOWN));
    menu.AppendMenu(MF_STRING | nDefault, ID_RENAME, Text(PRJ_TEXT_RENAME));
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING | nDefault, ID_DELETE_GROUP, Text(PRJ_TEXT_DELETE_GROUP));
}

// The caller picks the caption of the folder command; the command id is the same in both menus.
void CPaneEffPrj::AppendAddItems(CMenu& menu, int nFolderText)
{
    CMenu add;
    add.CreatePopupMenu();
    add.AppendMenu(MF_STRING, ID_ADD_FILES, Text(PRJ_TEXT_ADD_FILES));
    add.AppendMenu(MF_STRING, ID_ADD_FOLDER, Text(nFolderText));
    AppendPopup(menu, add, Text(PRJ_TEXT_ADD_MENU));
}

// One item per group, as far as the pane routes move commands; the entry's own group grayed.
void CPaneEffPrj::AppendMoveMenu(CMenu& menu, HTREEITEM hItem)
{
    const CTreeData* pNode = (const CTreeData*)m_Tree.GetItemData(hItem);
    const CTreeData* pOwnGroup = pNode != nullptr ? pNode->m_pParent : nullptr;
    // The last id is included, hence the + 1: ids 100 to 109 would route ten groups. The menu
    // stops at the smallest of the three limits, since an id past the range would not reach the
    // move command.
    const int nRouted = ID_MOVE_TO_GROUP_LAST - ID_MOVE_TO_GROUP_FIRST + 1;
    const int nGroups = std::min(m_pRoot->GetChildCount(), std::min<int>(MOVE_MENU_GROUPS, nRouted));
    CMenu groups;
    groups.CreatePopupMenu();
    for (int i = 0; i < nGroups; ++i)
    {
        const CTreeData* pGroup = m_pRoot->GetChildAt(i);
        // The offset i is the group's index under the root, the same index OnMoveToGroup expects,
        // so the menu must list the groups in root order without gaps.
        groups.AppendMenu(MF_STRING | (pGroup == pOwnGroup ? MF_GRAYED : 0), ID_MOVE_TO_GROUP_FIRST + i, pGroup->GetName());
    }
    AppendPopup(menu, groups, Text(PRJ_TEXT_MOVE_MENU));
}
