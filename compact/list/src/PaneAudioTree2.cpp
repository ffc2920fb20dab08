/*
 * Adapts the shared project tree pane to the compact list's look and adds lookups that its derived
 * panes use. Creation builds the tree and then runs ApplyLook, which sets styles, font, metrics
 * and images. Each tree item leads through NodeOf to a data node, and a node with a record
 * attached counts as an entry, otherwise as a group. FindItemByPath, FindIn and the derived panes'
 * menus rest on that distinction. The fonts are members because the tree and the menus only borrow
 * their handles.
 */
#include "PaneAudioTree2.h"
#include <EffPrjTreeData.h>
#include <KitShared.h>
#include <Language.h>
#include <SPrjEntry.h>
#include <SkinMenu.h>
#include <UIMessageBox.h>
#include "ICplListHost.h"

namespace
{
enum { RENAME_TEXT_CAPTION = 1, RENAME_TEXT_DEFAULT_LIST = 10, RENAME_TEXT_KEEP_NAME = 198 };
const DWORD kTreeStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS;
} // namespace

BEGIN_MESSAGE_MAP(CPaneAudioTree2, CPaneEffPrj)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_NCHITTEST()
    ON_WM_SIZING()
END_MESSAGE_MAP()

CPaneAudioTree2::CPaneAudioTree2(int nKind, ICplListHost* pHost) : CPaneEffPrj(nKind, &m_Tree2), m_pHost(pHost)
{
    // The root made by the base constructor is replaced by one from this class's CreateTreeData. A
    // virtual call in a constructor does not reach overrides in derived classes.
    delete m_pRoot;
    m_pRoot = CreateTreeData();
    m_pRoot->m_strName = Section();
}

CPaneAudioTree2::~CPaneAudioTree2() = default;

void CPaneAudioTree2::OnRename()
{
    const HTREEITEM hItem = SelectCurrent();
    const CLanguage& language = CLanguage::GetInstance();
    // Only a top-level item can be the protected default list; an entry with the same text is
    // renamed as usual. The comparison uses the current language's text and ignores case.
    if (hItem != nullptr && m_Tree.GetParentItem(hItem) == nullptr &&
        m_Tree.GetItemText(hItem).CompareNoCase(language.GetString(RENAME_TEXT_DEFAULT_LIST)) == 0)
    {
        UIMsgBox(nullptr, language.GetString(RENAME_TEXT_KEEP_NAME), language.GetString(RENAME_TEXT_CAPTION), 0);
        return;
    }
    CPaneEffPrj::OnRename();
}

CTreeData* CPaneAudioTree2::CreateTreeData()
{
    return new CEffPrjTreeData;
}

// The cloud pane's creation: the tree, empty. The sing panes read their lists first.
int CPaneAudioTree2::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    // Calls CPaneAudioTree directly and so passes over CPaneEffPrj::OnCreate. Returning -1 makes
    // Windows abandon the window.
    if (CPaneAudioTree::OnCreate(lpCreateStruct) == -1)
        return -1;
    ApplyLook();
    return 0;
}

// Also takes the rack frame, whose current view follows a renamed project.
void CPaneAudioTree2::ApplyLook()
{
    if (m_pHost != nullptr)
        SetShell(m_pHost->GetRackShell());
    const DWORD dwAll = TVS_NOHSCROLL | TVS_FULLROWSELECT | TVS_TRACKSELECT | kTreeStyle;
    // The mask leaves exactly the three styles to remove: no horizontal scroll, full-row select
    // and track select. The styles in kTreeStyle are then added.
    m_Tree.ModifyStyle(dwAll & ~kTreeStyle, kTreeStyle);
    // Created once, so ApplyLook can run again without calling CreateFontW on a font that already
    // exists.
    if (m_ListFont.GetSafeHandle() == nullptr)
        m_ListFont.CreateFontW(FONT_HEIGHT, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                               CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"Arial");
    m_Tree.SendMessage(WM_SETFONT, (WPARAM)m_ListFont.GetSafeHandle(), TRUE);
    m_Tree.SetIndent(INDENT);
    m_Tree.SetItemHeight(ITEM_HEIGHT);
    m_Tree.SetItemIcon(nullptr);
    m_Tree2.LoadImages(CKitShared::SkinModule());
}

// The pane keeps its tree at its creation size and has no sizing edge.
void CPaneAudioTree2::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
}

void CPaneAudioTree2::OnPaint()
{
    // Constructing the paint DC validates the update region; without it Windows would keep sending
    // WM_PAINT.
    CPaintDC dc(this);
}

LRESULT CPaneAudioTree2::OnNcHitTest(CPoint point)
{
    return CWnd::OnNcHitTest(point);
}

void CPaneAudioTree2::OnSizing(UINT fwSide, LPRECT pRect)
{
    CWnd::OnSizing(fwSide, pRect);
}

// The move menu offers up to 150 lists; the rack's routing stops at 101.
BOOL CPaneAudioTree2::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT nID = LOWORD(wParam);
    if (nID >= ID_MOVE_TO_LIST_FIRST && nID <= ID_MOVE_TO_LIST_LAST)
    {
        // The command's offset is the zero-based position of the list in the move menu:
        // ID_MOVE_TO_LIST_FIRST + 2 moves to the list at index 2.
        OnMoveToGroup((int)(nID - ID_MOVE_TO_LIST_FIRST));
        m_hCurItem = nullptr;
        return TRUE;
    }
    return CPaneEffPrj::OnCommand(wParam, lParam);
}

bool CPaneAudioTree2::IsEntry(HTREEITEM hItem) const
{
    const CTreeData* pNode = NodeOf(hItem);
    return hItem != nullptr && pNode != nullptr && pNode->m_pData != nullptr;
}

HTREEITEM CPaneAudioTree2::FindItemByPath(const CString& strPath)
{
    SPrjEntry entry;
    // The record serves only as a search key for MatchData and lives just for this call.
    entry.strPath = strPath;
    if (strPath.IsEmpty())
        return nullptr;
    for (HTREEITEM hGroup = m_Tree.GetRootItem(); hGroup != nullptr; hGroup = m_Tree.GetNextSiblingItem(hGroup))
    {
        if (const HTREEITEM hFound = FindIn(hGroup, &entry))
            return hFound;
    }
    return nullptr;
}

// The group's entries, then its sub-groups' entries.
HTREEITEM CPaneAudioTree2::FindIn(HTREEITEM hGroup, const void* pEntry)
{
    // Two passes make a direct entry win over one in a sub-group, even when the sub-group stands
    // earlier. Nothing below the sub-groups' own children is searched.
    for (HTREEITEM h = m_Tree.GetChildItem(hGroup); h != nullptr; h = m_Tree.GetNextSiblingItem(h))
    {
        if (IsEntry(h) && NodeOf(h)->MatchData(pEntry))
            return h;
    }
    for (HTREEITEM h = m_Tree.GetChildItem(hGroup); h != nullptr; h = m_Tree.GetNextSiblingItem(h))
    {
        if (IsEntry(h))
            continue;
        for (HTREEITEM e = m_Tree.GetChildItem(h); e != nullptr; e = m_Tree.GetNextSiblingItem(e))
        {
            if (IsEntry(e) && NodeOf(e)->MatchData(pEntry))
                return e;
        }
    }
    return nullptr;
}

HTREEITEM CPaneAudioTree2::FindOrAddGroup(const CString& strName)
{
    const HTREEITEM hFound = GetGroupItem(strName);
    // An existing group is reused, so repeated calls with one name do not add a second group; a
    // new one goes to the end.
    return hFound != nullptr ? hFound : InsertGroup(strName, TVI_LAST, nullptr);
}

void CPaneAudioTree2::PrepareMenu(CSkinMenu& menu)
{
    const HMODULE hSkin = CKitShared::SkinModule();
    menu.SetBkImage(nullptr, hSkin);
    menu.SetRightBkImage(nullptr, hSkin);
    menu.SetSelectedImage(nullptr, hSkin);
    menu.SetSeparatorImage(nullptr, hSkin);
    menu.SetCheckImage(hSkin);
    menu.m_crText = RGB(151, 169, 185);
    menu.m_crSelectedText = RGB(255, 255, 255);
    menu.m_crSeparator = RGB(112, 123, 136);
    if (m_MenuFont.GetSafeHandle() == nullptr)
        m_MenuFont.CreateFontW(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                               CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"\x5FAE\x8F6F\x96C5\x9ED1");
    // The menu receives the bare handle, so m_MenuFont has to outlive every menu prepared here.
    menu.m_hFont = (HFONT)m_MenuFont.GetSafeHandle();
}
