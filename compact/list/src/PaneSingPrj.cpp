/*
 * Manages one pane of local projects, either VST or KX, kept in an XML list under the host's data
 * folder. OnCreate loads the list through the base pane, fills the custom group from the DIY
 * folder if needed and saves the result. RescanDiy and OnSaveAs change both the tree control and
 * the data nodes behind it, so the two must stay in step before SaveList is called. Opening an
 * entry only records its path with the host and posts a message; the project is loaded elsewhere.
 */
#include "PaneSingPrj.h"
#include <PathChecks.h>
#include <EffPrjTreeData.h>
#include <IEffector.h>
#include <Language.h>
#include <SPrjEntry.h>
#include <UIMessageBox.h>
#include "ICplListHost.h"

namespace
{
enum { TEXT_CAPTION = 1, TEXT_DEFAULT_GROUP = 10, TEXT_FILE_MISSING = 193 };

CString TitleOf(const CString& strPath)
{
    // ReverseFind gives -1 without a backslash, so Mid(0) keeps the whole text. Only the last
    // extension goes: "D:\\a\\mix.v2.spj" becomes "mix.v2".
    const CString strName = strPath.Mid(strPath.ReverseFind(L'\\') + 1);
    const int nDot = strName.ReverseFind(L'.');
    return nDot >= 0 ? strName.Left(nDot) : strName;
}
} // namespace

const wchar_t* const CPaneSingPrj::CUSTOM_GROUP = L"\x81EA\x5B9A\x4E49";        // 自定义
const wchar_t* const CPaneSingPrj::DOWNLOADED_GROUP = L"\x5DF2\x4E0B\x8F7D";    // 已下载
const wchar_t* const CPaneSingPrj::DEFAULT_LIST = L"\x9ED8\x8BA4\x5217\x8868";  // 默认列表

BEGIN_MESSAGE_MAP(CPaneSingPrj, CPaneAudioTree2)
    ON_WM_CREATE()
END_MESSAGE_MAP()

CPaneSingPrj::CPaneSingPrj(int nPaneKind, ICplListHost* pHost)
    : CPaneAudioTree2(nPaneKind == PANE_VST ? KIND_VST : KIND_KX, pHost), m_nPaneKind(nPaneKind)
{
    // Any pane kind other than PANE_VST is treated as KX, here and in the base class argument
    // above.
    const bool bVst = nPaneKind == PANE_VST;
    m_strListName = bVst ? L"VSTSING.XML" : L"KXSING.XML";
    m_strExtension = bVst ? L".spj" : L".hpj";
    const CString strRoot = pHost != nullptr ? pHost->GetLibraryRoot() : CString();
    m_strPaneFolder = strRoot + (bVst ? L"\\SimplifiedEffect\\VSTSING" : L"\\SimplifiedEffect\\KXSING");
    m_strDiyFolder = strRoot + (bVst ? L"\\SimplifiedEffect\\VSTDiy" : L"\\SimplifiedEffect\\KXDiy");
    if (pHost != nullptr)
    {
        m_strProgramFolder = pHost->GetProgramFolder();
        m_strListFile = pHost->GetDataFolder() + L"\\" + m_strListName;
    }
}

CPaneSingPrj::~CPaneSingPrj() = default;

// The project pane's reading (the user's list, else the installation's beside the project
// folder, else the default list filled from the folder), then "自定义" when it is missing or
// empty; the list file is written, without the files that are gone.
int CPaneSingPrj::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    m_strListReadFile.Empty();
    // The fallback lies beside the pane folder: "...\\SimplifiedEffect\\KXSING" is cut after its
    // last backslash and becomes "...\\SimplifiedEffect\\KXSING.XML". It is set only for the
    // duration of the base class's reading.
    if (!FileExists(m_strListFile))
        m_strListReadFile = m_strPaneFolder.Left(m_strPaneFolder.ReverseFind(L'\\') + 1) + m_strListName;
    if (CPaneEffPrj::OnCreate(lpCreateStruct) == -1)
        return -1;
    m_strListReadFile.Empty();
    ApplyLook();
    // Remembered because filling the custom group may move the selection; it is restored below.
    const HTREEITEM hSelect = m_Tree.GetSelectedItem();
    const HTREEITEM hCustom = GetGroupItem(CUSTOM_GROUP);
    const CTreeData* pCustom = NodeOf(hCustom);
    if (hCustom == nullptr || pCustom == nullptr || pCustom->GetChildCount() == 0)
        RescanDiy();
    if (hSelect != nullptr)
        m_Tree.SelectItem(hSelect);
    SaveList();
    return 0;
}

void CPaneSingPrj::RescanDiy()
{
    const HTREEITEM hCustom = FindOrAddGroup(CUSTOM_GROUP);
    CTreeData* pCustom = NodeOf(hCustom);
    if (pCustom == nullptr)
        return;
    // Takes the first child again each round, since a deleted item cannot lead to its sibling. The
    // items go before the nodes because their item data points to those nodes.
    while (const HTREEITEM hChild = m_Tree.GetChildItem(hCustom))
        m_Tree.DeleteItem(hChild);
    pCustom->DeleteAllChildren();
    CStringArray folders;
    CollectFiles(m_strDiyFolder, CString(), nullptr, &folders, false);
    for (INT_PTR i = 0; i < folders.GetSize(); ++i)
    {
        CTreeData* pGroup = CreateTreeData();
        pGroup->SetName(folders[i].Mid(folders[i].ReverseFind(L'\\') + 1));
        pCustom->AddChild(pGroup);
        TVINSERTSTRUCTW insert = {};
        insert.hParent = hCustom;
        insert.hInsertAfter = TVI_LAST;
        insert.item.mask = TVIF_TEXT | TVIF_CHILDREN | TVIF_PARAM;
        insert.item.pszText = const_cast<LPWSTR>((LPCWSTR)pGroup->m_strName);
        // Shows the expand button even before ScanFolder has added anything below the group.
        insert.item.cChildren = 1;
        // The item data ties the tree item to its node, so both must describe the same group.
        insert.item.lParam = (LPARAM)pGroup;
        const HTREEITEM hGroup = m_Tree.InsertItem(&insert);
        if (hGroup == nullptr)
        {
            delete pGroup;
            continue;
        }
        ScanFolder(hGroup, folders[i], m_nKind, FALSE);
    }
    m_Tree.Expand(hCustom, TVE_EXPAND);
    SaveList();
}

// A list with entries, the default list and "已下载" stay; the rack's pane asks about the rest.
void CPaneSingPrj::OnDeleteGroup()
{
    const HTREEITEM hItem = m_Tree.GetSelectedItem();
    const CTreeData* pNode = NodeOf(hItem);
    // Only top-level lists can be deleted here; entries and DIY sub-groups are ignored.
    if (hItem == nullptr || pNode == nullptr || m_Tree.GetParentItem(hItem) != nullptr)
        return;
    const CString strName = m_Tree.GetItemText(hItem);
    const CString strCaption = CLanguage::GetInstance().GetString(TEXT_CAPTION);
    // Tested first, so a default list that still has entries gets the "not empty" message rather
    // than the "cannot be deleted" one.
    if (pNode->GetChildCount() > 0)
        UIMsgBox(nullptr, L"\x4E0D\x80FD\x5220\x9664\x4E0D\x4E3A\x7A7A\x7684\x5217\x8868\xFF01", strCaption,
                 MB_ICONEXCLAMATION);  // 不能删除不为空的列表！
    else if (strName == CLanguage::GetInstance().GetString(TEXT_DEFAULT_GROUP) || strName == DOWNLOADED_GROUP)
        UIMsgBox(nullptr, L"\x8BE5\x5217\x8868\x4E0D\x80FD\x5220\x9664\xFF01", strCaption,
                 MB_ICONEXCLAMATION);  // 该列表不能删除！
    else
        CPaneEffPrj::OnDeleteGroup();
}

// The main dialog loads the entry's project when WM_USE_EFFECT arrives.
void CPaneSingPrj::OnOpenItem()
{
    const HTREEITEM hItem = m_Tree.GetSelectedItem();
    if (!IsEntry(hItem) || m_pHost == nullptr)
        return;
    CString strPath = NodeOf(hItem)->GetPath();
    strPath.Trim();
    // A missing file is reported, but its entry stays in the list.
    if (!FileExists(strPath))
    {
        Box(Text(TEXT_FILE_MISSING));
        return;
    }
    // The path is stored before posting because the message carries only the pane kind;
    // PostMessage returns without waiting for the load.
    m_pHost->SetEffectToUse(strPath);
    ::PostMessageW(m_pHost->GetDialogHwnd(), WM_USE_EFFECT, (WPARAM)m_nPaneKind, 1);
}

BOOL CPaneSingPrj::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam))
    {
    case ID_RESCAN_DIY: RescanDiy(); return TRUE;
    case ID_SAVE_AS: OnSaveAs(); return TRUE;
    case ID_FIND_CURRENT: SelectCurrent(); return TRUE;
    // Everything else goes up the chain, including the move-to-list range that CPaneAudioTree2
    // handles.
    default: return CPaneAudioTree2::OnCommand(wParam, lParam);
    }
}

bool CPaneSingPrj::IsCurrentProject(const CString& strPath)
{
    IEffector* pEngine = m_pHost != nullptr ? m_pHost->GetCurrentEffector() : nullptr;
    // Compares the path texts without case and does not resolve them, so two spellings of one file
    // count as different. With no engine or an empty path the answer is false.
    return pEngine != nullptr && pEngine->GetProjectPath() != nullptr && !strPath.IsEmpty() &&
           strPath.CompareNoCase(pEngine->GetProjectPath()) == 0;
}

void CPaneSingPrj::SelectCurrent()
{
    IEffector* pEngine = m_pHost != nullptr ? m_pHost->GetCurrentEffector() : nullptr;
    // A null project path turns into an empty CString, for which FindItemByPath returns null, so
    // the selection stays as it was.
    const HTREEITEM hItem = pEngine != nullptr ? FindItemByPath(pEngine->GetProjectPath()) : nullptr;
    if (hItem == nullptr)
        return;
    m_Tree.SelectItem(hItem);
    m_Tree.EnsureVisible(hItem);
    m_Tree.Invalidate(FALSE);
}

// The project saved under its new name joins the list right after the selected entry.
void CPaneSingPrj::OnSaveAs()
{
    if (m_pHost == nullptr)
        return;
    const HTREEITEM hItem = m_Tree.GetSelectedItem();
    const CString strPath = m_pHost->SaveCurrentProjectAs();
    // The entry test follows the save: without a selected entry the project is still saved, but
    // the list does not change.
    if (strPath.IsEmpty() || !FileExists(strPath) || !IsEntry(hItem))
        return;
    CTreeData* pEntry = NodeOf(hItem);
    CTreeData* pGroup = pEntry->m_pParent;
    SPrjEntry record;
    record.strName = TitleOf(strPath);
    record.strPath = strPath;
    CTreeData* pNew = pGroup->AddChildData(&record);
    if (pNew == nullptr)
        return;
    // AddChildData appends at the end, so the node is taken out and put back behind the selected
    // one. With A selected in A, B, C the order goes from A, B, C, new to A, new, B, C, which
    // matches the tree item inserted after hItem.
    pNew->DetachFromParent();
    pGroup->InsertChildAt(pNew, pGroup->GetChildIndex(pEntry) + 1);
    const HTREEITEM hNew = m_Tree.InsertItem(pNew->GetName(), m_Tree.GetParentItem(hItem), hItem);
    if (hNew == nullptr)
    {
        delete pNew;
        return;
    }
    // Set before SelectItem, so that the item already carries its node when the selection change
    // is announced.
    m_Tree.SetItemData(hNew, (DWORD_PTR)pNew);
    m_Tree.SelectItem(hNew);
    SaveList();
}
