/*
 * Runs the dialog that manages the plug-in lists: a list box shows the named groups of the audio
 * pane's tree, and a table shows the plug-ins of the selected group. Rows in both controls carry
 * pointers to the pane's nodes, so a command changes the tree first and brings the rows into line
 * afterwards. ShowList refills the table and notes in m_nShownList which list it holds.
 * SetCaptions has to run at the start, because it also picks the plug-in kind that scanning,
 * checking and the file chooser use.
 */
#include "DlgPlugInManage.h"
#include <shlobj.h>
#include <windowsx.h>
#include <vector>
#include <Sonafer.h>
#include <UIFolderBrowse.h>
#include <UIMessageBox.h>
#include "EffPrjTreeData.h"
#include "LibraryTree.h"
#include "PaneAudioTree.h"
#include "TreeData.h"
#include "ViewEx.h"

namespace
{
// Numbers of the language texts that the dialog shows. ChooseFolder returns some of them as its
// failure result, so those must differ from its 0 and 1.
enum
{
    TEXT_CAPTION = 1,
    TEXT_FILE_CAPTION = 3,
    TEXT_DEFAULT_LIST = 10,
    TEXT_KX_FILES = 30,
    TEXT_VST_FILES = 32,
    TEXT_ALREADY_LISTED = 191,
    TEXT_KEEP_DEFAULT = 197,
    TEXT_ASK_CLEAR = 201,
    TEXT_NO_LIST = 207,
    TEXT_NO_FOLDER_PATH = 208,
    TEXT_NO_DEFAULT_LIST = 209,
    TEXT_NO_LIST_TO_ADD = 210,
    TEXT_NEVER_CHECKED = 282,
    TEXT_CHECK_PASSED = 283,
    TEXT_CHECK_FAILED = 284,
    TEXT_REMOVE_PLUGIN = 285,
    TEXT_NEW_LIST = 340,
    TEXT_FOLDER_TITLE = 403,
    TEXT_NO_ALLOCATOR = 404,
    TEXT_ASK_DELETE = 405,
    TEXT_KX_CAPTION = 459,
    TEXT_VST_CAPTION = 460,
    TEXT_ALL_FILES = 511,
};

struct SCaption
{
    int nControl;
    int nText;
};

// The template's captions and the language texts that replace them.
const SCaption kCaptions[] = {
    {CDlgPlugInManage::IDC_LISTS_LABEL, 103},  {CDlgPlugInManage::IDC_MOVE_UP, 226},
    {CDlgPlugInManage::IDC_MOVE_DOWN, 227},    {CDlgPlugInManage::IDC_NEW_LIST, 340},
    {CDlgPlugInManage::IDC_DELETE_LIST, 228},  {CDlgPlugInManage::IDC_SCAN_ALL, 106},
    {CDlgPlugInManage::ID_CLEAR_LIST, 229},    {CDlgPlugInManage::IDC_ADD_FOLDER, 105},
    {CDlgPlugInManage::IDC_ADD_PLUGIN, 230},   {CDlgPlugInManage::IDC_PLUGINS_LABEL, 104},
};

struct SColumn
{
    int nHeading;
    int nWidth;
};
// One entry per table column, from left to right. AddPluginRow puts the file name into column 0
// and its texts array into columns 1 to 6, so a change of order here needs the same change there.
const SColumn kColumns[] = {{275, 150}, {276, 80}, {277, 70}, {278, 70}, {279, 320}, {280, 100}, {281, 150}};
// The longest path Windows knows, in characters: a chosen folder's path is taken whole.
const size_t kLongestFolder = 32768;

PLUG_RECORD* RecordOf(CTreeData* pEntry)
{
    return pEntry != nullptr ? static_cast<PLUG_RECORD*>(pEntry->m_pData) : nullptr;
}
} // namespace

BEGIN_MESSAGE_MAP(CDlgPlugInManage, CDialogEx)
    ON_COMMAND(IDC_NEW_LIST, OnNewList)
    ON_COMMAND(IDC_DELETE_LIST, OnDeleteList)
    ON_COMMAND(IDC_MOVE_UP, OnMoveUp)
    ON_COMMAND(IDC_MOVE_DOWN, OnMoveDown)
    ON_COMMAND(ID_CLEAR_LIST, OnClearList)
    ON_COMMAND(IDC_ADD_FOLDER, OnAddFolder)
    ON_COMMAND(IDC_SCAN_ALL, OnScanAll)
    ON_COMMAND(IDC_ADD_PLUGIN, OnAddPlugin)
    ON_COMMAND(ID_REMOVE, OnRemove)
    ON_LBN_SELCHANGE(IDC_LISTS, OnListSelChange)
    ON_NOTIFY(NM_RCLICK, IDC_PLUGINS, OnPluginsRClick)
    ON_NOTIFY(NM_CLICK, IDC_PLUGINS, OnPluginsClick)
END_MESSAGE_MAP()

CDlgPlugInManage::CDlgPlugInManage(CViewEx* pView, CPaneAudioTree* pPane, CWnd* pParent)
    : CDialogEx(IDD, pParent), m_pView(pView), m_pPane(pPane), m_nKind(KIND_VST), m_nMenuSource(MENU_NONE),
      m_nPluginRow(0), m_nShownList(SHOWN_NONE)
{
}

CDlgPlugInManage::~CDlgPlugInManage()
{
}

// ---------------------------------------------------------------------------------------------
// Column texts

CString CDlgPlugInManage::FileNameText(const CString& strPath)
{
    // C:\VST\Echo.dll gives Echo.dll. A path without a backslash, or without a dot anywhere in it,
    // gives an empty text.
    const int nSlash = strPath.ReverseFind(L'\\');
    if (nSlash < 0 || strPath.Find(L'.') < 0)
        return CString();
    return strPath.Mid(nSlash + 1);
}

CString CDlgPlugInManage::CheckText(const PLUG_RECORD& record)
{
    // The loadable flag means something only after an examination, so examined is tested first.
    if (record.examined != 1)
        return Text(TEXT_NEVER_CHECKED);
    return Text(record.loadable ? TEXT_CHECK_PASSED : TEXT_CHECK_FAILED);
}

CString CDlgPlugInManage::UniqueIDText(const PLUG_RECORD& record)
{
    CString strID;
    if (record.uniqueID != -1)
        strID.Format(L"%d", record.uniqueID);
    return strID;
}

// ---------------------------------------------------------------------------------------------
// Start and showing

BOOL CDlgPlugInManage::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    // The steps below work on these two controls, so they are attached first. The columns must
    // exist before SelectAtStart fills the table, and the list box rows before it looks for the
    // default list.
    m_PluginList.SubclassDlgItem(IDC_PLUGINS, this);
    m_ListBox.SubclassDlgItem(IDC_LISTS, this);
    SetCaptions();
    InsertColumns();
    FillListBox();
    SelectAtStart();
    // The template is wider than an 800-pixel main window: centred on it, not hung from its corner.
    CenterWindow();
    return TRUE;
}

void CDlgPlugInManage::SetCaptions()
{
    for (const SCaption& c : kCaptions)
        SetDlgItemText(c.nControl, Text(c.nText));
    // Without a view the kind falls back to VST. The extension is kept because ChoosePluginFiles
    // derives its filter and start folder from it.
    const CString strType = m_pView != nullptr ? m_pView->GetViewType() : CString();
    m_nKind = strType == L"HardPlugIn" ? KIND_KX : KIND_VST;
    m_strExtension = m_nKind == KIND_KX ? L".hdp" : L".dll";
    SetWindowText(Text(m_nKind == KIND_KX ? TEXT_KX_CAPTION : TEXT_VST_CAPTION));
}

void CDlgPlugInManage::InsertColumns()
{
    // Column headings appear in report view only, so that style is forced before the columns are
    // inserted.
    m_PluginList.ModifyStyle(LVS_TYPEMASK, LVS_REPORT);
    m_PluginList.SetExtendedStyle(m_PluginList.GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    for (int i = 0; i < (int)_countof(kColumns); ++i)
        m_PluginList.InsertColumn(i, Text(kColumns[i].nHeading), LVCFMT_LEFT, kColumns[i].nWidth);
}

// A list without a name gets no row; each row holds its list's node.
void CDlgPlugInManage::FillListBox()
{
    m_ListBox.ResetContent();
    CTreeData* pRoot = m_pPane != nullptr ? m_pPane->m_pRoot : nullptr;
    for (int i = 0; pRoot != nullptr && i < pRoot->GetChildCount(); ++i)
    {
        CTreeData* pList = pRoot->GetChildAt(i);
        const CString strName = pList->GetName();
        if (strName.IsEmpty())
            continue;
        // The row number is taken from AddString because a sorting list box may place the name
        // elsewhere than at the end.
        const int nRow = m_ListBox.AddString(strName);
        m_ListBox.SetItemData(nRow, (DWORD_PTR)pList);
    }
}

// The default list by its exact name, else the first row.
void CDlgPlugInManage::SelectAtStart()
{
    const CString strDefault = Text(TEXT_DEFAULT_LIST);
    // Row 0 is the fallback. With an empty list box ListOfRow(0) gives null, and ShowList then
    // just clears the table.
    int nRow = 0;
    for (int i = 0; i < m_ListBox.GetCount(); ++i)
    {
        CString strName;
        m_ListBox.GetText(i, strName);
        if (strName == strDefault)
        {
            nRow = i;
            break;
        }
    }
    m_ListBox.SetCurSel(nRow);
    ShowList(nRow);
}

// Clears the table and fills it with the plug-ins of the given row's list. A row outside the list
// box, or one that is not the current selection, leaves the table empty. m_nShownList takes the
// list's index among the root's children and not the row, because FillListBox passes over unnamed
// lists: behind one unnamed first list, row 0 is child 1.
void CDlgPlugInManage::ShowList(int nRow)
{
    CTreeData* pList = ListOfRow(nRow);
    m_nShownList = IndexOfList(pList);
    m_PluginList.DeleteAllItems();
    if (pList == nullptr || nRow != m_ListBox.GetCurSel())
        return;
    for (int i = 0; i < pList->GetChildCount(); ++i)
        if (RecordOf(pList->GetChildAt(i)) != nullptr)
            AddPluginRow(pList->GetChildAt(i));
}

void CDlgPlugInManage::AddPluginRow(CTreeData* pEntry)
{
    const PLUG_RECORD& record = *RecordOf(pEntry);
    const int nRow = m_PluginList.InsertItem(m_PluginList.GetItemCount(), FileNameText(record.path));
    CString strDelay;
    strDelay.Format(L"%d", record.delay);
    const CString texts[] = {CheckText(record), record.channels, strDelay, record.path, UniqueIDText(record), record.name};
    for (int i = 0; i < (int)_countof(texts); ++i)
        m_PluginList.SetItemText(nRow, i + 1, texts[i]);
    // RemovePlugin finds the entry to delete through this pointer, so each row must carry its
    // node.
    m_PluginList.SetItemData(nRow, (DWORD_PTR)pEntry);
}

// Both the selection message and OnListBoxMouse come here. The table is refilled only when the
// selected list is not the one it already shows.
void CDlgPlugInManage::OnListSelChange()
{
    const int nRow = m_ListBox.GetCurSel();
    if (IndexOfList(ListOfRow(nRow)) != m_nShownList)
        ShowList(nRow);
}

CTreeData* CDlgPlugInManage::ListOfRow(int nRow) const
{
    // GetCurSel gives -1 without a selection. That and a row past the end both become null here,
    // so callers can pass the selection straight in.
    if (nRow < 0 || nRow >= m_ListBox.GetCount())
        return nullptr;
    return (CTreeData*)m_ListBox.GetItemData(nRow);
}

int CDlgPlugInManage::RowOfList(const CTreeData* pList) const
{
    for (int i = 0; i < m_ListBox.GetCount(); ++i)
        if (ListOfRow(i) == pList)
            return i;
    return -1;
}

int CDlgPlugInManage::IndexOfList(const CTreeData* pList) const
{
    return pList != nullptr && m_pPane->m_pRoot != nullptr ? m_pPane->m_pRoot->GetChildIndex(pList) : SHOWN_NONE;
}

// The selected list and its tree item; without a selection the text says so and false comes back.
bool CDlgPlugInManage::SelectedList(CTreeData*& pList, HTREEITEM& hItem, int nNoListText, HWND hOwner)
{
    // A true result does not promise a tree item: hItem is null when the pane finds none, and the
    // callers test it before they use it.
    pList = ListOfRow(m_ListBox.GetCurSel());
    hItem = pList != nullptr ? m_pPane->FindGroupItem(pList) : nullptr;
    if (pList == nullptr)
        Message(nNoListText, TEXT_CAPTION, 0, hOwner);
    return pList != nullptr;
}
// ---------------------------------------------------------------------------------------------
// List commands

void CDlgPlugInManage::OnNewList()
{
    CString strName;
    if (!CPaneAudioTree::AskGroupName(this, TEXT_NEW_LIST, CString(), strName) || strName.IsEmpty())
        return;
    const HTREEITEM hItem = m_pPane->InsertGroup(strName, TVI_LAST, nullptr);
    if (hItem == nullptr)
        return;
    if (!m_pPane->m_strListFile.IsEmpty())
        CEffPrjTreeData::SaveToXml(m_pPane->m_pRoot, m_pPane->m_strListFile);
    const int nRow = m_ListBox.AddString(strName);
    // The node comes from the new tree item, so this row carries a node pointer just as the rows
    // made by FillListBox do.
    m_ListBox.SetItemData(nRow, m_pPane->m_Tree.GetItemData(hItem));
    m_ListBox.SetCurSel(nRow);
    ShowList(nRow);
}

void CDlgPlugInManage::OnDeleteList()
{
    const int nRow = m_ListBox.GetCurSel();
    CString strName;
    if (nRow >= 0)
        m_ListBox.GetText(nRow, strName);
    // The default list cannot be deleted. The name is compared without regard to case here, while
    // SelectAtStart wants it exact, so a list that differs from the default name in case alone is
    // kept too.
    if (nRow >= 0 && strName.CompareNoCase(Text(TEXT_DEFAULT_LIST)) == 0)
    {
        Message(TEXT_KEEP_DEFAULT);
        return;
    }
    if (nRow < 0)
    {
        Message(TEXT_NO_LIST);
        return;
    }
    if (Message(TEXT_ASK_DELETE, TEXT_CAPTION, MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
        return;
    // The node is looked up before DeleteString, since the row that carries its pointer goes away
    // there.
    const HTREEITEM hItem = m_pPane->FindGroupItem(ListOfRow(nRow));
    if (hItem != nullptr)
        m_pPane->DeleteItem(hItem);
    m_ListBox.DeleteString(nRow);
    // The list that moves up into the freed row is selected. After deleting the last of three
    // rows, SetCurSel(2) fails and row 1 is taken; after deleting the only row, -1 clears the
    // selection and ShowList(-1) empties the table.
    if (m_ListBox.SetCurSel(nRow) == LB_ERR)
        m_ListBox.SetCurSel(nRow - 1);
    ShowList(m_ListBox.GetCurSel());
}

void CDlgPlugInManage::OnMoveUp()
{
    if (m_ListBox.GetCurSel() >= 1)
        MoveList(true);
}

void CDlgPlugInManage::OnMoveDown()
{
    if (m_ListBox.GetCurSel() >= 0)
        MoveList(false);
}

// The moved list stays selected and shown, found by its node after the rows are made again.
void CDlgPlugInManage::MoveList(bool bUp)
{
    CTreeData* pList = ListOfRow(m_ListBox.GetCurSel());
    const int nBefore = IndexOfList(pList);
    if (bUp)
        m_pPane->MoveGroupUp(pList);
    else
        m_pPane->MoveGroupDown(pList);
    // An unchanged index means that the pane did not move the list, for instance at an end, so the
    // rows are still right.
    if (IndexOfList(pList) == nBefore)
        return;
    FillListBox();
    m_ListBox.SetCurSel(RowOfList(pList));
    // The index noted for the shown list is out of date after the move, so a marker takes its
    // place. The table itself still holds this list's plug-ins and is not refilled.
    m_nShownList = SHOWN_REFRESH;
}

void CDlgPlugInManage::OnClearList()
{
    CTreeData* pList = nullptr;
    HTREEITEM hItem = nullptr;
    if (!SelectedList(pList, hItem, TEXT_NO_LIST, nullptr))
        return;
    if (Message(TEXT_ASK_CLEAR, TEXT_CAPTION, MB_YESNO) != IDYES)
        return;
    if (hItem != nullptr)
        m_pPane->EmptyGroup(hItem);
    ShowList(m_ListBox.GetCurSel());
}

// ---------------------------------------------------------------------------------------------
// Adding plug-ins

void CDlgPlugInManage::OnAddFolder()
{
    CTreeData* pList = nullptr;
    HTREEITEM hItem = nullptr;
    if (!SelectedList(pList, hItem, TEXT_NO_LIST, nullptr))
        return;
    CString strFolder;
    const int nChosen = ChooseFolder(strFolder);
    if (nChosen != 1)
    {
        if (nChosen != 0)
            Message(nChosen);
        return;
    }
    if (hItem == nullptr)
        return;
    m_pPane->ScanFolder(hItem, strFolder, m_nKind, TRUE);
    ShowList(m_ListBox.GetCurSel());
    m_pPane->m_Tree.Expand(hItem, TVE_EXPAND);
}

void CDlgPlugInManage::OnScanAll()
{
    const CString strDefault = Text(TEXT_DEFAULT_LIST);
    HTREEITEM hItem = m_pPane->GetGroupItem(strDefault);
    // The scan writes the list file when it finds plug-ins.
    if (hItem == nullptr)
        hItem = m_pPane->InsertGroup(strDefault, TVI_LAST, nullptr);
    if (hItem == nullptr)
    {
        Message(TEXT_NO_DEFAULT_LIST, TEXT_FILE_CAPTION);
        return;
    }
    m_pPane->ScanFolder(hItem, m_pPane->m_strPaneFolder, m_nKind, FALSE);
    m_pPane->m_Tree.Expand(hItem, TVE_EXPAND);
    // The default list may have been made just now, so the rows are built again before it is
    // selected and shown.
    FillListBox();
    SelectAtStart();
}

// Each file is checked by the engine of the dialog's kind; one whose unique ID the list holds
// already is named and passed over.
void CDlgPlugInManage::OnAddPlugin()
{
    CTreeData* pList = nullptr;
    HTREEITEM hItem = nullptr;
    if (!SelectedList(pList, hItem, TEXT_NO_LIST_TO_ADD, m_hWnd))
        return;
    CStringArray paths;
    if (hItem == nullptr || !ChoosePluginFiles(paths))
        return;
    bool bStop = false;
    // bStop is set when an entry could not be put into the tree. The files after it are left out,
    // but those already added are still saved below, once for the whole choice.
    for (INT_PTR i = 0; i < paths.GetSize() && !bStop; ++i)
        AddPluginFile(paths[i], pList, hItem, bStop);
    m_pPane->SaveList();
}

void CDlgPlugInManage::AddPluginFile(const CString& strPath, CTreeData* pList, HTREEITEM hList, bool& bStop)
{
    PLUG_RECORD record;
    SonaferDealEntry* pEngine = m_pView != nullptr ? m_pView->GetDealEntry() : nullptr;
    if (!MakePluginRecord(record, strPath, m_nKind, pEngine))
        return;
    if (pList->AnyChildMatches(&record))
    {
        CString strText;
        strText.Format(Text(TEXT_ALREADY_LISTED), (LPCWSTR)strPath);
        ShowMessage(nullptr, strText, TEXT_CAPTION, 0);
        return;
    }
    CTreeData* pEntry = pList->AddChildData(&record);
    const HTREEITEM hEntry = pEntry != nullptr ? m_pPane->m_Tree.InsertItem(pEntry->GetName(), hList, TVI_LAST) : nullptr;
    if (hEntry == nullptr)
    {
        delete pEntry;   // the tree and the nodes stay in step
        bStop = true;
        return;
    }
    m_pPane->m_Tree.SetItemData(hEntry, (DWORD_PTR)pEntry);
    m_pPane->m_Tree.Expand(hList, TVE_EXPAND);
    AddPluginRow(pEntry);
}

// Returns 1 with the path in strFolder, 0 when the user cancelled, or the number of the text that
// tells why no folder came back.
int CDlgPlugInManage::ChooseFolder(CString& strFolder)
{
    IMalloc* pMalloc = nullptr;
    if (FAILED(SHGetMalloc(&pMalloc)) || pMalloc == nullptr)
        return TEXT_NO_ALLOCATOR;
    // Kept in a variable because the browse info holds only a pointer to the title, which must
    // stay valid until the dialog closes.
    const CString strTitle = Text(TEXT_FOLDER_TITLE);
    BROWSEINFOW info = {};
    info.hwndOwner = m_hWnd;
    info.lpszTitle = strTitle;
    info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_EDITBOX | BIF_NEWDIALOGSTYLE;
    CModalLoop chooser(CModalLoop::BOX, m_hWnd);
    LPITEMIDLIST pidl = SHBrowseForFolderW(&info);
    chooser.Leave();
    int nResult = 0;
    if (pidl != nullptr)
    {
        // The whole path of any length, or none: a path the shell cut at the old MAX_PATH limit
        // would be scanned as another folder.
        std::vector<wchar_t> path(kLongestFolder, L'\0');
        nResult = StoreFolderOfItem(pidl, path.data(), (UINT)(path.size() * sizeof(wchar_t))) == UIFOLDER_CHOSEN
                      ? 1
                      : TEXT_NO_FOLDER_PATH;
        strFolder = nResult == 1 ? path.data() : L"";
        // The shell hands the item list over to the caller, who has to free it with the shell's
        // allocator. That is why pMalloc is fetched before the dialog opens.
        pMalloc->Free(pidl);
    }
    pMalloc->Release();
    return nResult;
}

BOOL CDlgPlugInManage::ChoosePluginFiles(CStringArray& paths)
{
    const bool bVst = m_strExtension == L".dll";
    CString strFilter;
    strFilter.Format(bVst ? L" %s (*.dll)|*.dll| %s (*.*)|*.*||" : L" %s (*.hdp)|*.hdp| %s (*.*)|*.*||",
                     (LPCWSTR)Text(bVst ? TEXT_VST_FILES : TEXT_KX_FILES), (LPCWSTR)Text(TEXT_ALL_FILES));
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_EXPLORER | OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                       strFilter, this);
    // The dialog works with this buffer and with strFolder through bare pointers, so both have to
    // live until the paths have been read out below.
    std::vector<wchar_t> buffer(FILE_BUFFER, L'\0');
    const CString strFolder = CTreeData::GetProgramFolder() + (bVst ? L"\\VSTPlugin" : L"\\KXPlugin");
    dialog.m_ofn.lpstrFile = buffer.data();
    dialog.m_ofn.nMaxFile = FILE_BUFFER;
    dialog.m_ofn.lpstrInitialDir = strFolder;
    if (dialog.DoModal() != IDOK)
        return FALSE;
    POSITION pos = dialog.GetStartPosition();
    while (pos != nullptr)
        paths.Add(dialog.GetNextPathName(pos));
    return TRUE;
}

// ---------------------------------------------------------------------------------------------
// Menus and removal

void CDlgPlugInManage::OnPluginsClick(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
}

void CDlgPlugInManage::OnPluginsRClick(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    // Stored as row plus one, so 0 means no row: without a selection GetNextItem gives -1 and the
    // sum is 0. RemovePlugin takes the one off again.
    m_nPluginRow = m_PluginList.GetNextItem(-1, LVNI_SELECTED) + 1;
    // Both popup menus send ID_REMOVE; this value tells OnRemove which of them it came from.
    m_nMenuSource = MENU_PLUGINS;
    const int items[] = {ID_REMOVE, TEXT_REMOVE_PLUGIN};
    PopupMenu(items, 1);
}

// pItems holds command and text pairs.
void CDlgPlugInManage::PopupMenu(const int* pItems, size_t nItems)
{
    CMenu menu;
    if (!menu.CreatePopupMenu())
        return;
    // nItems counts pairs, not numbers. With two pairs, indexes 0 and 1 are the first command and
    // its text, 2 and 3 the second.
    for (size_t i = 0; i < nItems; ++i)
        menu.AppendMenu(MF_STRING, (UINT_PTR)pItems[2 * i], Text(pItems[2 * i + 1]));
    CPoint pt;
    ::GetCursorPos(&pt);
    // The choice comes back to the dialog as a command message, so ID_REMOVE and ID_CLEAR_LIST
    // reach their handlers through the message map.
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, pt.x, pt.y, this);
}

BOOL CDlgPlugInManage::PreTranslateMessage(MSG* pMsg)
{
    // Mouse messages go to the list box window and not to the dialog, so they are caught here on
    // their way to the control.
    if (pMsg->hwnd == m_ListBox.m_hWnd && (pMsg->message == WM_LBUTTONDOWN || pMsg->message == WM_RBUTTONUP) &&
        OnListBoxMouse(pMsg))
        return TRUE;
    return CDialogEx::PreTranslateMessage(pMsg);
}

// The row under the pointer is selected and shown; a right-button release over it opens the
// list menu. True when the message is used up.
bool CDlgPlugInManage::OnListBoxMouse(const MSG* pMsg)
{
    BOOL bOutside = TRUE;
    const CPoint pt(GET_X_LPARAM(pMsg->lParam), GET_Y_LPARAM(pMsg->lParam));
    const int nRow = (int)m_ListBox.ItemFromPoint(pt, bOutside);
    if (bOutside || nRow < 0 || nRow >= m_ListBox.GetCount())
        return false;
    // The commands of the list menu work on the selected list, so the row under the pointer has to
    // be selected before the menu opens.
    m_ListBox.SetCurSel(nRow);
    OnListSelChange();
    // A left press is passed on, so the list box still does its own handling of the click.
    if (pMsg->message != WM_RBUTTONUP)
        return false;
    m_nMenuSource = MENU_LISTS;
    const int items[] = {ID_REMOVE, 228, ID_CLEAR_LIST, 229};
    PopupMenu(items, 2);
    return true;
}

void CDlgPlugInManage::OnRemove()
{
    if (m_nMenuSource == MENU_LISTS)
        OnDeleteList();
    else
        RemovePlugin();
}

// No question is asked: the entry goes from the tree, the list file and the plug-in list.
void CDlgPlugInManage::RemovePlugin()
{
    const int nRow = m_nPluginRow - 1;
    if (nRow < 0 || nRow >= m_PluginList.GetItemCount())
        return;
    CTreeData* pEntry = (CTreeData*)m_PluginList.GetItemData(nRow);
    const HTREEITEM hEntry = m_pPane->FindTreeItem(pEntry);
    if (hEntry == nullptr)
        return;
    m_pPane->DeleteItem(hEntry);
    m_PluginList.DeleteItem(nRow);
    // Forgets the row, so another remove command without a new right click finds nothing to
    // delete.
    m_nPluginRow = 0;
}

// ---------------------------------------------------------------------------------------------
// Messages

int CDlgPlugInManage::Message(int nText, int nCaption, UINT nFlags, HWND hOwner)
{
    return ShowMessage(hOwner, Text(nText), nCaption, nFlags);
}

int CDlgPlugInManage::ShowMessage(HWND hOwner, const CString& strText, int nCaption, UINT nFlags)
{
    return UIMsgBox(hOwner, strText, Text(nCaption), nFlags);
}
