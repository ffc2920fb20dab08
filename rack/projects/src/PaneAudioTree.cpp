/*
 * Hosts a tree control in a resizable pane and turns its notifications and menu commands into
 * actions on the nodes behind the items. Each item's data points to a CTreeData node under
 * m_pRoot, which the pane owns; top-level items are groups and their children are entries. Mouse
 * input arrives through OnNotify and menu choices through OnCommand, while m_hCurItem remembers
 * the item being worked on. Dragging the right edge runs from OnNcHitTest through OnSizing to
 * OnSize, which stores the new width and has the shell lay out the panes again.
 */
#include "PaneAudioTree.h"
#include <GdiSelection.h>
#include <CompatibleDC.h>
#include <algorithm>
#include <ConfigData.h>
#include <Language.h>
#include <ResourceManager.h>
#include <SettingConfig.h>
#include <SkinScrollBar.h>
#include "EffPrjTreeData.h"
#include "IRackShell.h"
#include "TreeData.h"

namespace
{
const int kTreeIcon = 363;
const DWORD kTreeStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | TVS_NOHSCROLL | TVS_FULLROWSELECT | TVS_TRACKSELECT |
                         TVS_SHOWSELALWAYS | TVS_LINESATROOT | TVS_HASBUTTONS;
} // namespace

BEGIN_MESSAGE_MAP(CPaneAudioTree, CWnd)
    ON_WM_CREATE()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_MOUSEWHEEL()
    ON_WM_NCHITTEST()
    ON_WM_SIZING()
END_MESSAGE_MAP()

CPaneAudioTree::CPaneAudioTree(UINT nTreeID, CVividTree* pTree)
    : m_nTreeID(nTreeID), m_hCurItem(nullptr), m_Tree(pTree != nullptr ? *pTree : m_OwnTree), m_pRoot(nullptr),
      m_pShell(nullptr)
{
    // Starting values only: OnPaint sets both colours from the configuration before it draws.
    m_Gradient.SetEnable(true);
    m_Gradient.SetColor1(180, 255, 255, 255);
    m_Gradient.SetColor2(120, 255, 255, 255);
}

// The tree items hold plain pointers into this node tree, so they are not to be followed once the
// root is gone.
CPaneAudioTree::~CPaneAudioTree()
{
    delete m_pRoot;
    m_pRoot = nullptr;
}

BOOL CPaneAudioTree::Create(LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(nullptr, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

// A result of -1 makes Windows abandon the window, so the pane never exists without its tree. A
// missing resource manager is no failure: the tree then keeps its standard font, scroll bar and
// glyphs.
int CPaneAudioTree::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    CRect rc;
    GetClientRect(rc);
    // Leaves the two-pixel strip at the right edge free; OnSize keeps the same margin and OnPaint
    // fills it with the main window's background.
    rc.right -= 2;
    if (!m_Tree.Create(kTreeStyle, rc, this, m_nTreeID))
        return -1;
    CResourceManager* pResources = CResourceManager::GetInstance();
    if (pResources != nullptr)
    {
        InitSkinScrollBar(m_Tree.m_hWnd, pResources->GetScrollMemDC()->GetSafeHdc());
        if (pResources->GetDefaultLogFont() != nullptr)
            m_Font.CreateFontIndirect(pResources->GetDefaultLogFont());
    }
    // WM_SETFONT hands over the handle without copying the font, so m_Font has to stay alive as
    // long as the tree uses it.
    if (m_Font.GetSafeHandle() != nullptr)
        m_Tree.SendMessage(WM_SETFONT, (WPARAM)m_Font.GetSafeHandle(), TRUE);
    m_Tree.SetIndent(12);
    m_Tree.SetItemHeight(23);
    m_Tree.SetItemIcon((HICON)::LoadImageW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kTreeIcon), IMAGE_ICON, 16, 16, 0));
    // The glyphs are the skin's pictures: the skin library keeps only the file name of the path.
    if (pResources != nullptr)
    {
        const CString strFolder = CResourceManager::GetCurrentDir(nullptr, 0);
        CBitmap* pOpened = pResources->GetBitmap(strFolder + L"\\image\\common\\tree_opened.bmp", FALSE);
        CBitmap* pClosed = pResources->GetBitmap(strFolder + L"\\image\\common\\tree_closed.bmp", FALSE);
        if (pOpened != nullptr && pOpened->GetSafeHandle() != nullptr)
        {
            m_Tree.m_bmpExpanded.Detach();
            m_Tree.m_bmpExpanded.Attach(pOpened->GetSafeHandle());
        }
        if (pClosed != nullptr && pClosed->GetSafeHandle() != nullptr)
        {
            m_Tree.m_bmpCollapsed.Detach();
            m_Tree.m_bmpCollapsed.Attach(pClosed->GetSafeHandle());
        }
    }
    RefreshSkinScrollBar();
    return 0;
}

// Takes the skin off before putting it on again, so it can be called on a tree that is already
// skinned, as OnCreate does at its end. Without a resource manager the skin stays off.
void CPaneAudioTree::RefreshSkinScrollBar()
{
    Invalidate(FALSE);
    m_Tree.Invalidate(FALSE);
    CResourceManager* pResources = CResourceManager::GetInstance();
    UninitSkinScrollBar(m_Tree.m_hWnd);
    if (pResources != nullptr)
        InitSkinScrollBar(m_Tree.m_hWnd, pResources->GetScrollMemDC()->GetSafeHdc());
}

// With no shell set the pane counts as not compact, so it can be resized and keeps its strip.
bool CPaneAudioTree::IsCompact() const
{
    return m_pShell != nullptr && m_pShell->IsCompactLayout();
}

// Reports the background as erased without drawing: OnPaint covers the whole update area from its
// buffer, and an erase before that would flicker.
BOOL CPaneAudioTree::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

BOOL CPaneAudioTree::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt)
{
    return CWnd::OnMouseWheel(nFlags, zDelta, pt);
}

// Answering HTRIGHT makes Windows treat the strip as a sizing border and run the drag itself. Both
// the point and the window rectangle are in screen coordinates. The compact layout has no such
// border.
LRESULT CPaneAudioTree::OnNcHitTest(CPoint point)
{
    CRect rc;
    GetWindowRect(rc);
    if (!IsCompact() && point.x >= rc.right - EDGE && point.x <= rc.right)
        return HTRIGHT;
    return CWnd::OnNcHitTest(point);
}

void CPaneAudioTree::OnSizing(UINT fwSide, LPRECT pRect)
{
    CWnd::OnSizing(fwSide, pRect);
    // Only the right edge moves, so the left one stays put while the width is held between
    // MIN_WIDTH and MAX_WIDTH.
    pRect->right = pRect->left + std::clamp((int)(pRect->right - pRect->left), (int)MIN_WIDTH, (int)MAX_WIDTH);
}

void CPaneAudioTree::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    // A size message can arrive before OnCreate has made the tree.
    if (m_Tree.m_hWnd == nullptr)
        return;
    if (IsCompact())
    {
        m_Tree.MoveWindow(0, 0, cx, cy);
        return;
    }
    m_Tree.MoveWindow(0, 0, cx - 2, cy);
    // The width is stored before the shell is called, so a layout that sizes this pane again ends
    // here. Going from 200 to 240 stores 240 and calls LayoutPanes(240); a further size message
    // with 240 finds the values equal and stops. The compact layout returns earlier and leaves the
    // stored width alone.
    if (cx != CSettingConfig::m_ConfigData.m_PanelWidth)
    {
        CSettingConfig::m_ConfigData.m_PanelWidth = cx;
        if (m_pShell != nullptr)
            m_pShell->LayoutPanes(cx);
    }
}

// The strip at the right edge shows the main window's background; the gradient lies over all.
void CPaneAudioTree::OnPaint()
{
    PAINTSTRUCT ps;
    const HDC hDC = ::BeginPaint(m_hWnd, &ps);
    CRect rcClient;
    GetClientRect(rcClient);
    {
        // Everything is composed off screen and copied once. The inner block ends the memory DC
        // and its bitmap before EndPaint gives hDC back.
        CCompatibleDC hMem(hDC);
        CGdiSelection bitmap(hMem, ::CreateCompatibleBitmap(hDC, std::max(1, rcClient.Width()), std::max(1, rcClient.Height())),
                             CGdiSelection::OWN);
        ::FillRect(hMem, rcClient, (HBRUSH)::GetStockObject(WHITE_BRUSH));
        CResourceManager* pResources = CResourceManager::GetInstance();
        const HWND hMain = CResourceManager::GetMainHWND();
        if (pResources != nullptr && hMain != nullptr && pResources->GetMainDlgBkDC()->GetSafeHdc() != nullptr)
        {
            // Translates the strip's top left corner into main window coordinates, so that the
            // piece copied from the background picture lines up with what surrounds the pane.
            POINT pt = {rcClient.right - 2, 0};
            ::MapWindowPoints(m_hWnd, hMain, &pt, 1);
            ::BitBlt(hMem, rcClient.right - 2, 0, 2, rcClient.Height(), pResources->GetMainDlgBkDC()->GetSafeHdc(), pt.x,
                     pt.y, SRCCOPY);
        }
        // Read at each paint, so changed colours show at the next repaint without further notice
        // to the pane.
        m_Gradient.SetColor1((DWORD)CSettingConfig::m_ConfigData.m_ColorBK);
        m_Gradient.SetColor2((DWORD)CSettingConfig::m_ConfigData.m_ColorBK2);
        m_Gradient.DrawLinearGradient(hMem, rcClient);
        // The whole client area was composed, but only the part Windows asked for goes to the
        // screen.
        const CRect rcUpdate(ps.rcPaint);
        ::BitBlt(hDC, rcUpdate.left, rcUpdate.top, rcUpdate.Width(), rcUpdate.Height(), hMem, rcUpdate.left, rcUpdate.top,
                 SRCCOPY);
    }
    ::EndPaint(m_hWnd, &ps);
}

// A click on the tree gives it the focus, closes the input method's candidate list and switches
// the input method off. The message itself still goes on to the tree.
BOOL CPaneAudioTree::PreTranslateMessage(MSG* pMsg)
{
    if ((pMsg->message == WM_LBUTTONDOWN || pMsg->message == WM_RBUTTONDOWN) && pMsg->hwnd == m_Tree.m_hWnd)
    {
        m_Tree.SetFocus();
        const HIMC hImc = ::ImmGetContext(m_hWnd);
        if (hImc != nullptr)
        {
            ::ImmNotifyIME(hImc, NI_CLOSECANDIDATE, 0, 0);
            ::ImmSetOpenStatus(hImc, FALSE);
            ::ImmReleaseContext(m_hWnd, hImc);
        }
    }
    return CWnd::PreTranslateMessage(pMsg);
}

BOOL CPaneAudioTree::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const NMHDR* pHeader = (const NMHDR*)lParam;
    // Notifications from other controls, such as a tooltip, carry another id and go to the base
    // class.
    if (pHeader == nullptr || pHeader->idFrom != m_nTreeID)
        return CWnd::OnNotify(wParam, lParam, pResult);
    switch (pHeader->code)
    {
    case TVN_BEGINDRAGW:
        OnBeginDrag(((const NMTREEVIEWW*)lParam)->itemNew.hItem);
        *pResult = 0;
        return TRUE;
    case TVN_ITEMEXPANDINGW:
        // The flag is flipped, not read from the notification, so it follows the tree only if node
        // and item start out in the same state. The zero result lets the expansion go ahead.
        if (CTreeData* pNode = NodeOf(((const NMTREEVIEWW*)lParam)->itemNew.hItem))
            pNode->m_bCollapsed = pNode->m_bCollapsed ? 0 : 1;
        *pResult = 0;
        break;
    case TVN_GETDISPINFOW:
    case TVN_SELCHANGEDW:
        *pResult = 0;
        return TRUE;
    case NM_CLICK:
        *pResult = 0;
        break;
    case NM_RCLICK:
        OnRClick();
        // Handled: the tree sends itself no context-menu message, which would open the menu again.
        *pResult = 1;
        return TRUE;
    case NM_DBLCLK:
        OnOpenItem();
        *pResult = 0;
        return TRUE;
    default:
        break;
    }
    return CWnd::OnNotify(wParam, lParam, pResult);
}

BOOL CPaneAudioTree::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT nID = LOWORD(wParam);
    // The menu ids of the groups are consecutive, so the offset is the group's index:
    // ID_MOVE_TO_GROUP_FIRST + 2 means index 2. The remembered item is dropped afterwards, as the
    // handle dates from before the move.
    if (nID >= ID_MOVE_TO_GROUP_FIRST && nID <= ID_MOVE_TO_GROUP_LAST)
    {
        OnMoveToGroup((int)(nID - ID_MOVE_TO_GROUP_FIRST));
        m_hCurItem = nullptr;
        return TRUE;
    }
    switch (nID)
    {
    case ID_RESTORE_FACTORY: OnRestoreFactory(); return TRUE;
    case ID_NEW_GROUP: OnNewGroup(); return TRUE;
    case ID_DELETE_GROUP: OnDeleteGroup(); return TRUE;
    case ID_EXPAND_ALL: OnExpandAll(); return TRUE;
    case ID_COLLAPSE_ALL: OnCollapseAll(); return TRUE;
    case ID_DELETE_ITEM: OnDeleteItem(); return TRUE;
    case ID_ADD_FILES: OnAddFiles(); return TRUE;
    case ID_RENAME: OnRename(); return TRUE;
    case ID_ADD_FOLDER: OnAddFolder(); return TRUE;
    case ID_MOVE_GROUP_UP: OnMoveGroupUp(); return TRUE;
    case ID_MOVE_GROUP_DOWN: OnMoveGroupDown(); return TRUE;
    case ID_EMPTY_GROUP: OnEmptyGroup(); return TRUE;
    case ID_OPEN_FOLDER: OnOpenFolder(); return TRUE;
    case ID_DELETE_FILE: OnDeleteFile(); return TRUE;
    case ID_OPEN_ITEM: OnOpenItem(); return TRUE;
    case CVividTree::ID_CONTEXT_MENU: OnTreeMenuRequest(); return TRUE;
    default: return CWnd::OnCommand(wParam, lParam);
    }
}

void CPaneAudioTree::OnRClick()
{
    CPoint pt;
    HTREEITEM hItem = nullptr;
    HitTestCursor(pt, hItem, true);
    ShowContextMenu(pt, hItem);
}

// Unlike OnRClick this leaves the selection as it is, and without a selected item no menu is
// shown.
void CPaneAudioTree::OnTreeMenuRequest()
{
    CPoint pt;
    HTREEITEM hItem = nullptr;
    HitTestCursor(pt, hItem, false);
    if (hItem != nullptr)
        ShowContextMenu(pt, m_Tree.GetSelectedItem());
}

// Finds the menu's position and item. With the cursor over the tree the position is the cursor,
// and bSelect decides between the item under it, which becomes selected, and the current
// selection. With the cursor elsewhere the selected item is used either way.
void CPaneAudioTree::HitTestCursor(CPoint& ptScreen, HTREEITEM& hItem, bool bSelect)
{
    ::GetCursorPos(&ptScreen);
    CPoint ptClient = ptScreen;
    m_Tree.ScreenToClient(&ptClient);
    CRect rcClient;
    m_Tree.GetClientRect(rcClient);
    if (rcClient.PtInRect(ptClient))
    {
        if (!bSelect)
        {
            hItem = m_Tree.GetSelectedItem();
            return;
        }
        // Null over empty space: the old selection then stays, but the caller gets no item.
        hItem = m_Tree.HitTest(ptClient);
        if (hItem != nullptr && hItem != m_Tree.GetSelectedItem())
        {
            m_Tree.SelectItem(hItem);
            m_hCurItem = hItem;
        }
        return;
    }
    hItem = m_Tree.GetSelectedItem();
    CRect rcItem;
    if (hItem != nullptr && m_Tree.GetItemRect(hItem, rcItem, FALSE))
    {
        // Puts the menu just under the selected item, since the cursor is not over the tree: an
        // item ending at y = 46 gives y = 47, then converted to the screen. If the item has no
        // visible rectangle the cursor's position remains.
        ptScreen = CPoint(rcItem.left, rcItem.bottom + 1);
        m_Tree.ClientToScreen(&ptScreen);
    }
}

// A childless item below a group is opened; anything else is expanded or collapsed. The parent
// test keeps an empty group from being opened like an entry.
void CPaneAudioTree::OnSelectItem()
{
    m_hCurItem = m_Tree.GetSelectedItem();
    if (m_hCurItem == nullptr)
        return;
    if (!m_Tree.ItemHasChildren(m_hCurItem) && m_Tree.GetParentItem(m_hCurItem) != nullptr)
        OnOpenItem();
    else
        m_Tree.Expand(m_hCurItem, TVE_TOGGLE);
}

// Without a root or a file name nothing is written, so callers need not check for either.
void CPaneAudioTree::SaveList()
{
    if (m_pRoot != nullptr && !m_strListFile.IsEmpty())
        CEffPrjTreeData::SaveToXml(m_pRoot, m_strListFile);
}

CTreeData* CPaneAudioTree::CreateTreeData()
{
    return new CTreeData;
}

void CPaneAudioTree::ScanFolder(HTREEITEM, CString, int, BOOL) {}

bool CPaneAudioTree::ContainsEntry(const void* pData)
{
    return pData != nullptr && CEffPrjTreeData::ContainsEntry(m_pRoot, pData);
}

void CPaneAudioTree::GetPathByName(CString& strPath, const CString& strName)
{
    // Emptied first, so a caller never gets back the text it passed in when there is no root to
    // search.
    strPath.Empty();
    if (m_pRoot != nullptr)
        CTreeData::FindChildByName(m_pRoot, strPath, strName);
}

void CPaneAudioTree::MergeList(CMarkup&, const CString&, const CString&) {}

// Receives a screen position; the item is null when OnRClick hit empty space.
void CPaneAudioTree::ShowContextMenu(CPoint, HTREEITEM) {}

CTreeData* CPaneAudioTree::NodeOf(HTREEITEM hItem) const
{
    return hItem != nullptr ? (CTreeData*)m_Tree.GetItemData(hItem) : nullptr;
}

// Changes no selection: it copies the tree's current one into m_hCurItem, null included.
HTREEITEM CPaneAudioTree::SelectCurrent()
{
    m_hCurItem = m_Tree.GetSelectedItem();
    return m_hCurItem;
}

// A top-level item is its own group, so the result is null only for a null item.
HTREEITEM CPaneAudioTree::GroupOf(HTREEITEM hItem) const
{
    const HTREEITEM hParent = hItem != nullptr ? m_Tree.GetParentItem(hItem) : nullptr;
    return hParent != nullptr ? hParent : hItem;
}

// Spaces at the ends and case are ignored on both sides, so " Reverb " finds "reverb". The first
// match wins, and a blank name finds nothing.
HTREEITEM CPaneAudioTree::GetGroupItem(CString strText)
{
    strText.Trim();
    if (strText.IsEmpty())
        return nullptr;
    for (HTREEITEM h = m_Tree.GetRootItem(); h != nullptr; h = m_Tree.GetNextSiblingItem(h))
    {
        CString strCaption = m_Tree.GetItemText(h);
        strCaption.Trim();
        if (strCaption.CompareNoCase(strText) == 0)
            return h;
    }
    return nullptr;
}

// Compares node pointers, not captions, so groups of the same name are told apart.
HTREEITEM CPaneAudioTree::FindGroupItem(const CTreeData* pNode)
{
    for (HTREEITEM h = m_Tree.GetRootItem(); h != nullptr; h = m_Tree.GetNextSiblingItem(h))
    {
        if (NodeOf(h) == pNode)
            return h;
    }
    return nullptr;
}

// Searches only among the children of the parent's group item. A group's own node is not found
// this way, because its parent is the root, which has no item; FindGroupItem serves for that.
HTREEITEM CPaneAudioTree::FindTreeItem(const CTreeData* pNode)
{
    if (pNode == nullptr || pNode->m_pParent == nullptr)
        return nullptr;
    const HTREEITEM hGroup = FindGroupItem(pNode->m_pParent);
    for (HTREEITEM h = hGroup != nullptr ? m_Tree.GetChildItem(hGroup) : nullptr; h != nullptr;
         h = m_Tree.GetNextSiblingItem(h))
    {
        if (NodeOf(h) == pNode)
            return h;
    }
    return nullptr;
}

// Removes node and item together; an item without a node is left in the tree. Passing false for
// bSave lets a caller delete several items and write the list once at the end.
void CPaneAudioTree::DeleteItem(HTREEITEM hItem, bool bSave)
{
    CTreeData* pNode = NodeOf(hItem);
    if (pNode == nullptr)
        return;
    delete pNode;  // takes itself out of its parent
    m_Tree.DeleteItem(hItem);
    if (bSave)
        SaveList();
}
