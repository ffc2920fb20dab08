/*
 * Fills a tree pane with plug-in groups and entries from an XML list, adds chosen files or scanned
 * folders to a group, and hands entries to the current view. The SKind table given at construction
 * supplies section, file ending, engine number, texts and view class, so one code path serves
 * several panes. An added entry exists twice, as a node under m_pRoot and as a tree item holding
 * that node's pointer, and both have to change together. OnCreate reads the folders, so SetFolders
 * has to be called before the window is created.
 */
#include "PanePlugin.h"
#include <PathChecks.h>
#include <memory>
#include <Language.h>
#include <UIFolderBrowse.h>
#include <UIMessageBox.h>
#include <ViewEx.h>
#include "CheckPluginFile.h"
#include "DuplicateNames.h"
#include "IRackShell.h"
#include "LibraryTree.h"
#include "TreeData.h"
#include "TreeXml.h"
#include <StartMarks.h>

namespace
{
enum
{
    TEXT_CAPTION = 1,
    TEXT_CAPTION_NOTE = 2,
    TEXT_DEFAULT_GROUP = 10,
    TEXT_FILES_FOUND = 184,
    TEXT_DUPLICATES = 185,
    TEXT_ADDED = 186,
    TEXT_ALREADY_LISTED = 396,
    TEXT_ALL_FILES = 511,
};
// Appended directly to the program folder, hence the leading backslash.
const wchar_t kDefaultList[] = L"\\data\\Veltaphon.xml";
// Compared without regard to case against a title that has already lost its extension.
const wchar_t kLoaderName[] = L"daloader";

// The file name without folder and extension.
CString TitleOf(const CString& strPath)
{
    // Only the last dot counts: "synth.v2.dll" gives "synth.v2", and a name without a dot comes
    // back whole.
    const CString strName = FileNameOf(strPath, false);
    const int nDot = strName.ReverseFind(L'.');
    return nDot >= 0 ? strName.Left(nDot) : strName;
}

bool ChooseFilesInDialog(CWnd* pOwner, const CString& strFilter, const wchar_t* pszDefExt, CStringArray& files)
{
    CFileDialog dialog(TRUE, pszDefExt, nullptr, OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, strFilter,
                       pOwner);
    // A multiple selection of many plug-ins needs room for every name.
    std::unique_ptr<wchar_t[]> buffer(new wchar_t[CPanePlugin::FILE_BUFFER]());
    // The buffer is zeroed because the dialog takes its content as the initial file name. It also
    // has to outlive the GetNextPathName loop, which reads the chosen names out of it.
    dialog.m_ofn.lpstrFile = buffer.get();
    dialog.m_ofn.nMaxFile = CPanePlugin::FILE_BUFFER;
    if (dialog.DoModal() != IDOK)
        return false;
    for (POSITION pos = dialog.GetStartPosition(); pos != nullptr;)
        files.Add(dialog.GetNextPathName(pos));
    return true;
}

UINT TrackMenu(HMENU hMenu, CPoint ptScreen, HWND hOwner)
{
    // TPM_RETURNCMD makes the call return the chosen command id, or 0 when the menu is dismissed,
    // instead of sending the command to the owner.
    return (UINT)::TrackPopupMenu(hMenu, TPM_RIGHTBUTTON | TPM_RETURNCMD, ptScreen.x, ptScreen.y, 0, hOwner, nullptr);
}
} // namespace

// The modal dialogs and the menu are reached through these replaceable pointers, so the pane's
// logic can run without user input.
CTestHook<CPanePlugin::PFN_CHOOSE_FILES> CPanePlugin::s_pfnChooseFiles(&ChooseFilesInDialog);
CTestHook<CPanePlugin::PFN_CHOOSE_FOLDER> CPanePlugin::s_pfnChooseFolder(&GetFolderFromDlg);
CTestHook<CPanePlugin::PFN_TRACK_MENU> CPanePlugin::s_pfnTrackMenu(&TrackMenu);

BEGIN_MESSAGE_MAP(CPanePlugin, CPaneAudioTree)
    ON_WM_CREATE()
END_MESSAGE_MAP()

CPanePlugin::CPanePlugin(UINT nTreeID, const SKind& kind)
    : CPaneAudioTree(nTreeID), m_Kind(kind), m_pEngine(nullptr), m_strProgramFolder(CTreeData::GetProgramFolder())
{
}

// Only stores the paths and reloads nothing. An empty list file makes FillFromList read the
// default list.
void CPanePlugin::SetFolders(const CString& strProgramFolder, const CString& strUserListFile)
{
    m_strProgramFolder = strProgramFolder;
    m_strListFile = strUserListFile;
}

// A stored list with at least one entry wins. The pane's own folder is scanned only when no group
// holds an entry.
int CPanePlugin::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CPaneAudioTree::OnCreate(lpCreateStruct) == -1)
        return -1;
    m_strPaneFolder = m_strProgramFolder + L"\\" + m_Kind.pszSection;
    // Items go before the nodes, so no item is left pointing at a deleted node.
    m_Tree.DeleteAllItems();
    m_pRoot->DeleteAllChildren();
    bool bAnyEntry = false;
    HTREEITEM hSelect = FillFromList(bAnyEntry);
    qx47::StartMark("PluginListRead");
    if (!bAnyEntry)
    {
        // Empty groups from the list are kept and the scan fills the one FillFromList returned. A
        // default group is made only when the root has no children.
        if (m_pRoot->GetChildCount() == 0)
        {
            hSelect = InsertGroup(Text(TEXT_DEFAULT_GROUP), TVI_LAST, nullptr);
            if (hSelect == nullptr)
                return 0;
        }
        ScanFolder(hSelect, m_strPaneFolder, m_Kind.nKind, FALSE);
        qx47::StartMark("PluginFolderScanned");
        m_Tree.Expand(hSelect, TVE_EXPAND);
    }
    if (hSelect != nullptr)
        m_Tree.SelectItem(hSelect);
    // Also when nothing changed: the first start copies the default list into the user's file.
    SaveList();
    return 0;
}

// Returns the group to select: the first one captioned as the default group, otherwise the first
// inserted, or null. bAnyEntry is only ever raised here, so the caller has to start it at false.
HTREEITEM CPanePlugin::FillFromList(bool& bAnyEntry)
{
    CString strReadList = m_strListFile;
    if (strReadList.IsEmpty() || !FileExists(strReadList))
        strReadList = m_strProgramFolder + kDefaultList;
    if (!CTreeData::LoadFromXml(m_pRoot, strReadList, m_Kind.pszSection))
        return nullptr;
    HTREEITEM hFirst = nullptr;
    HTREEITEM hDefault = nullptr;
    const CString strDefault = Text(TEXT_DEFAULT_GROUP);
    for (int g = 0; g < m_pRoot->GetChildCount(); ++g)
    {
        CTreeData* pGroup = m_pRoot->GetChildAt(g);
        const HTREEITEM hGroup = InsertGroup(pGroup->m_strName, TVI_LAST, pGroup);
        if (hGroup == nullptr)
        {
            // A failed insert may have removed the node, which moves the next group into its
            // place. If group 2 is gone, the old group 3 is now at 2, and stepping back to 1 lets
            // the loop's increment visit it.
            if (m_pRoot->GetChildAt(g) != pGroup)
                --g;   // the group's node went with its item
            continue;
        }
        CollectItemNames(m_Tree, hGroup, pGroup);
        m_Tree.Expand(hGroup, TVE_EXPAND);
        bAnyEntry = bAnyEntry || pGroup->GetChildCount() > 0;
        if (hFirst == nullptr)
            hFirst = hGroup;
        if (hDefault == nullptr && m_Tree.GetItemText(hGroup) == strDefault)
            hDefault = hGroup;
    }
    return hDefault != nullptr ? hDefault : hFirst;
}

void CPanePlugin::ScanFolder(HTREEITEM hGroup, CString strFolder, int nEngine, BOOL bReport)
{
    // ExamineScanned and AddRecord use the group's node without testing it, so this check covers
    // them.
    if (hGroup == nullptr || strFolder.IsEmpty() || NodeOf(hGroup) == nullptr)
        return;
    const bool bProgress = m_pShell != nullptr && !IsCompact();
    if (bProgress)
    {
        m_pShell->ShowProgress(100);
        m_pShell->SetProgressPos(1);
    }
    CStringArray files;
    CollectFiles(strFolder, m_Kind.pszEnding, &files, nullptr, true);
    const int nFiles = (int)files.GetSize();
    int nDuplicates = 0;
    int nAdded = 0;
    for (int i = 0; i < nFiles; ++i)
    {
        PLUG_RECORD record;
        const bool bList = ExamineScanned(files[i], hGroup, record, nEngine, nDuplicates);
        // Duplicates and refused files advance the bar too: the third of 8 files sets 3 * 100 / 8
        // = 37.
        if (bProgress)
            m_pShell->SetProgressPos((i + 1) * 100 / nFiles);
        if (bList && AddRecord(hGroup, record) != nullptr)
        {
            // RDW_UPDATENOW paints before the call returns, so entries appear while the scan is
            // still running.
            m_Tree.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_NOERASE);
            ++nAdded;
        }
    }
    if (nFiles != 0)
        SaveList();
    if (bProgress)
        m_pShell->ArmHideProgress();
    if (bReport)
        ShowReport(nFiles, nDuplicates, nAdded);
}

// Fills the record for one file and tells whether to list it. Only the target group is searched
// for duplicates, so the same plug-in may stand in another group.
bool CPanePlugin::ExamineScanned(const CString& strPath, HTREEITEM hGroup, PLUG_RECORD& record, int nEngine,
                                 int& nDuplicates)
{
    record.ClearBuffer();
    lstrcpynW(record.path, strPath, _countof(record.path));
    const CString strTitle = TitleOf(strPath);
    lstrcpynW(record.name, strTitle, _countof(record.name));
    // Has to run before the duplicate test: CPluginTreeData matches on uniqueID, which a freshly
    // cleared record does not carry yet.
    CheckPluginFile(record, m_Kind.nKind, m_pEngine);
    if (NodeOf(hGroup)->AnyChildMatches(&record))
    {
        ++nDuplicates;
        return false;
    }
    // Returning here bypasses the final check. With the name emptied, CPluginTreeData::GetName
    // falls back to the file name.
    if (m_Kind.bLoaderRule && strTitle.CompareNoCase(kLoaderName) == 0)
    {
        // The DSP loaders need their image to load: they are listed on their name.
        record.name[0] = 0;
        lstrcpynW(record.channels, L"2/2", _countof(record.channels));
        record.delay = 0;
        record.examined = 1;
        record.loadable = 1;
        record.uniqueID = LOADER_UNIQUE_ID;
        return true;
    }
    // The record was examined above: this answers the check's result.
    return CheckPluginFile(record, nEngine, m_pEngine) != 0;
}

void CPanePlugin::ShowReport(int nFiles, int nDuplicates, int nAdded) const
{
    CString strReport;
    // pszReport has to take three pairs of text and number in this order. The casts are needed
    // because the arguments are variadic.
    strReport.Format(m_Kind.pszReport, (LPCWSTR)Text(TEXT_FILES_FOUND), nFiles, (LPCWSTR)Text(TEXT_DUPLICATES),
                     nDuplicates, (LPCWSTR)Text(TEXT_ADDED), nAdded);
    UIMsgBox(nullptr, strReport, Text(TEXT_CAPTION), 0);
}

// The caller has to make sure that hGroup has a node. Returns null when either the node or the
// item could not be made.
HTREEITEM CPanePlugin::AddRecord(HTREEITEM hGroup, const PLUG_RECORD& record)
{
    CTreeData* pNode = NodeOf(hGroup)->AddChildData(&record);
    if (pNode == nullptr)
        return nullptr;
    const HTREEITEM hItem = m_Tree.InsertItem(pNode->GetName(), hGroup, TVI_LAST);
    if (hItem == nullptr)
    {
        // Without its item the node would be invisible but still part of the tree that is saved,
        // so it is taken out again.
        delete pNode->DetachFromParent();
        return nullptr;
    }
    m_Tree.SetItemData(hItem, (DWORD_PTR)pNode);
    return hItem;
}

void CPanePlugin::OnAddFiles()
{
    const HTREEITEM hGroup = GroupOf(SelectCurrent());
    if (hGroup == nullptr)
        return;
    CString strFilter;
    // With the ending ".dll" the first part reads "(*.dll)|*.dll|". The double bar closes the
    // filter list.
    strFilter.Format(L" %s (*%s)|*%s| %s (*.*)|*.*||", (LPCWSTR)Text(m_Kind.nFilterText), m_Kind.pszEnding,
                     m_Kind.pszEnding, (LPCWSTR)Text(TEXT_ALL_FILES));
    CStringArray files;
    // The + 1 drops the dot, since the dialog expects a default extension such as "dll".
    if (!s_pfnChooseFiles(this, strFilter, m_Kind.pszEnding + 1, files))
        return;
    // Names already in the group are gathered here and shown in one box after the loop, not one
    // box per file.
    CDuplicateNames duplicates;
    for (INT_PTR i = 0; i < files.GetSize(); ++i)
    {
        PLUG_RECORD record;
        if (NodeOf(hGroup) == nullptr || !MakePluginRecord(record, files[i], m_Kind.nKind, m_pEngine))
            continue;
        if (NodeOf(hGroup)->AnyChildMatches(&record))
        {
            duplicates.Add(record.name);
            continue;
        }
        const HTREEITEM hItem = AddRecord(hGroup, record);
        if (hItem == nullptr)
            return;
        m_Tree.Expand(hGroup, TVE_EXPAND);
        m_Tree.SelectItem(hItem);
    }
    SaveList();
    if (duplicates.GetCount() > 0)
        UIMsgBox(nullptr, Text(TEXT_ALREADY_LISTED) + duplicates.GetList(), Text(TEXT_CAPTION_NOTE), 0);
}

void CPanePlugin::OnAddFolder()
{
    const HTREEITEM hGroup = GroupOf(SelectCurrent());
    if (hGroup == nullptr)
        return;
    wchar_t szFolder[MAX_PATH] = {};
    // A cancelled dialog and an empty path both leave the group as it is.
    if (s_pfnChooseFolder(m_hWnd, szFolder, sizeof(szFolder)) != UIFOLDER_CHOSEN || szFolder[0] == 0)
        return;
    ScanFolder(hGroup, szFolder, m_Kind.nKind, TRUE);
    m_Tree.Expand(hGroup, TVE_EXPAND);
    SaveList();
}

CViewEx* CPanePlugin::PluginView() const
{
    CViewEx* pView = m_pShell != nullptr ? m_pShell->GetCurrentView() : nullptr;
    // A view of another class counts as no view, so drag and open do nothing there.
    return pView != nullptr && pView->GetViewClassName() == m_Kind.pszViewClass ? pView : nullptr;
}

// Groups sit directly under m_pRoot and yield null; only deeper nodes yield a record. The pointer
// belongs to the node and is valid only as long as the node is.
const PLUG_RECORD* CPanePlugin::RecordOf(HTREEITEM hItem) const
{
    const CTreeData* pNode = NodeOf(hItem);
    return pNode != nullptr && pNode->m_pParent != nullptr && pNode->m_pParent != m_pRoot
               ? static_cast<const PLUG_RECORD*>(pNode->m_pData)
               : nullptr;
}

void CPanePlugin::OnBeginDrag(HTREEITEM hItem)
{
    m_hCurItem = hItem;
    if (m_hCurItem == nullptr)
        return;
    m_Tree.SelectItem(m_hCurItem);
    const PLUG_RECORD* pRecord = RecordOf(m_hCurItem);
    CViewEx* pView = PluginView();
    // Unlike opening an item, a drag is refused while the view is locked. The item is still
    // selected by then.
    if (pRecord == nullptr || m_Tree.ItemHasChildren(m_hCurItem) || pView == nullptr || pView->GetEditLock())
        return;
    pView->DragAndPaintPlugIn(pRecord->path, m_Kind.bDragWithName ? pRecord->name : L"");
    if (m_Kind.bFocusAfterDrag)
        pView->SetFocus();
}

// Also while the view is locked: the lock keeps the mouse off the canvas, and a box placed on the
// grid is linked to nothing, so the program the card is taking stays the same.
void CPanePlugin::OnOpenItem()
{
    const PLUG_RECORD* pRecord = RecordOf(SelectCurrent());
    CViewEx* pView = PluginView();
    if (pRecord != nullptr && pView != nullptr)
        pView->LoadPlugin(pRecord->path, pRecord->name);
}
