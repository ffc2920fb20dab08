/*
 * Drives the comctl32 tree view by messages; the items live in the control, and handles returned
 * by it name them. The shorter InsertItem overloads fill in defaults and end in the one that takes
 * a ready structure. Text, data and state go through GetItem and SetItem with a mask naming the
 * field meant, and moves between items go through GetNextItem. Create has to succeed before the
 * other calls, which need its window.
 */
#include "CTreeCtrl.h"
#include "AfxHelpers.h"
#include "CImageList.h"
#include <vector>

IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)

CTreeCtrl::CTreeCtrl() {}

BOOL CTreeCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    AfxInitCommonControls();
    return CWnd::Create(WC_TREEVIEWW, NULL, dwStyle, rect, pParentWnd, nID);
}

HTREEITEM CTreeCtrl::InsertItem(LPTVINSERTSTRUCT lpInsertStruct)
{
    return (HTREEITEM)::SendMessageW(m_hWnd, TVM_INSERTITEMW, 0, (LPARAM)lpInsertStruct);
}

HTREEITEM CTreeCtrl::InsertItem(UINT nMask, LPCTSTR lpszItem, int nImage, int nSelectedImage, UINT nState,
                                UINT nStateMask, LPARAM lParam, HTREEITEM hParent, HTREEITEM hInsertAfter)
{
    TVINSERTSTRUCTW insert = {};
    insert.hParent = hParent;
    insert.hInsertAfter = hInsertAfter;
    // The mask decides which fields the control reads; an argument whose TVIF_ bit is missing has
    // no effect.
    insert.item.mask = nMask;
    insert.item.pszText = (LPWSTR)lpszItem;
    insert.item.iImage = nImage;
    insert.item.iSelectedImage = nSelectedImage;
    insert.item.state = nState;
    insert.item.stateMask = nStateMask;
    insert.item.lParam = lParam;
    return InsertItem(&insert);
}

HTREEITEM CTreeCtrl::InsertItem(LPCTSTR lpszItem, HTREEITEM hParent, HTREEITEM hInsertAfter)
{
    // With TVIF_TEXT alone, the zeros for images, state and data are mere placeholders.
    return InsertItem(TVIF_TEXT, lpszItem, 0, 0, 0, 0, 0, hParent, hInsertAfter);
}

HTREEITEM CTreeCtrl::InsertItem(LPCTSTR lpszItem, int nImage, int nSelectedImage, HTREEITEM hParent,
                                HTREEITEM hInsertAfter)
{
    return InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, lpszItem, nImage, nSelectedImage, 0, 0, 0, hParent,
                      hInsertAfter);
}

BOOL CTreeCtrl::DeleteItem(HTREEITEM hItem) { return (BOOL)::SendMessageW(m_hWnd, TVM_DELETEITEM, 0, (LPARAM)hItem); }
// TVI_ROOT is the invisible parent of the top-level items, so deleting it empties the tree.
BOOL CTreeCtrl::DeleteAllItems() { return DeleteItem(TVI_ROOT); }
UINT CTreeCtrl::GetCount() const { return (UINT)::SendMessageW(m_hWnd, TVM_GETCOUNT, 0, 0); }
BOOL CTreeCtrl::GetItem(TVITEM* pItem) const { return (BOOL)::SendMessageW(m_hWnd, TVM_GETITEMW, 0, (LPARAM)pItem); }
BOOL CTreeCtrl::SetItem(TVITEM* pItem) { return (BOOL)::SendMessageW(m_hWnd, TVM_SETITEMW, 0, (LPARAM)pItem); }

CString CTreeCtrl::GetItemText(HTREEITEM hItem) const
{
    // The control copies at most the buffer's size: grow it until the text fits with room to spare.
    std::vector<wchar_t> buffer(128);
    for (;;)
    {
        // Filled anew on each pass, because resize can move the buffer and changes the size to
        // report.
        TVITEMW item = {};
        item.hItem = hItem;
        item.mask = TVIF_TEXT;
        item.pszText = buffer.data();
        item.cchTextMax = (int)buffer.size();
        if (!GetItem(&item) || item.pszText == LPSTR_TEXTCALLBACKW)
            return CString();   // a callback item whose parent gave no text
        // The bounded scan stops at the buffer's size if there is no terminator, which then counts
        // as text that did not fit.
        int nLength = (int)wcsnlen(item.pszText, buffer.size());
        // A full buffer may hold cut text. With 128 elements, 126 characters are accepted, while
        // 127 could be the start of a longer text and lead to another try with 256.
        if (nLength < (int)buffer.size() - 1)
            return CString(item.pszText, nLength);
        buffer.resize(buffer.size() * 2);
    }
}

BOOL CTreeCtrl::SetItemText(HTREEITEM hItem, LPCTSTR lpszItem)
{
    TVITEMW item = {};
    item.hItem = hItem;
    item.mask = TVIF_TEXT;
    item.pszText = (LPWSTR)lpszItem;
    return SetItem(&item);
}

DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM hItem) const
{
    TVITEMW item = {};
    item.hItem = hItem;
    item.mask = TVIF_PARAM;
    // A result of 0 can mean a failed read as well as a stored zero.
    return GetItem(&item) ? (DWORD_PTR)item.lParam : 0;
}

BOOL CTreeCtrl::SetItemData(HTREEITEM hItem, DWORD_PTR dwData)
{
    TVITEMW item = {};
    item.hItem = hItem;
    item.mask = TVIF_PARAM;
    item.lParam = (LPARAM)dwData;
    return SetItem(&item);
}

UINT CTreeCtrl::GetItemState(HTREEITEM hItem, UINT nStateMask) const
{
    return (UINT)::SendMessageW(m_hWnd, TVM_GETITEMSTATE, (WPARAM)hItem, (LPARAM)nStateMask);
}

BOOL CTreeCtrl::SetItemState(HTREEITEM hItem, UINT nState, UINT nStateMask)
{
    TVITEMW item = {};
    item.hItem = hItem;
    item.mask = TVIF_STATE;
    item.state = nState;
    // Only bits in the mask change: TVIS_BOLD in both state and mask turns bold on, while state 0
    // with the same mask turns it off.
    item.stateMask = nStateMask;
    return SetItem(&item);
}

BOOL CTreeCtrl::ItemHasChildren(HTREEITEM hItem) const
{
    TVITEMW item = {};
    item.hItem = hItem;
    item.mask = TVIF_CHILDREN;
    // cChildren is a flag rather than a count, and may be set before a child has been inserted, to
    // show the expand button.
    return GetItem(&item) && item.cChildren != 0;
}

// Returns the list used before. The control does not destroy a list set here, so its owner must
// keep it alive while in use and destroy it later; NULL detaches the list.
CImageList* CTreeCtrl::SetImageList(CImageList* pImageList, int nImageListType)
{
    HIMAGELIST hOld = (HIMAGELIST)::SendMessageW(m_hWnd, TVM_SETIMAGELIST, (WPARAM)nImageListType,
                                                 (LPARAM)(pImageList != NULL ? pImageList->m_hImageList : NULL));
    return CImageList::FromHandle(hOld);
}

CImageList* CTreeCtrl::GetImageList(int nImageListType) const
{
    return CImageList::FromHandle((HIMAGELIST)::SendMessageW(m_hWnd, TVM_GETIMAGELIST, (WPARAM)nImageListType, 0));
}

// The code chooses the relation to hItem. Codes such as TVGN_ROOT and TVGN_CARET need no starting
// item, which is why their callers pass NULL.
HTREEITEM CTreeCtrl::GetNextItem(HTREEITEM hItem, UINT nCode) const
{
    return (HTREEITEM)::SendMessageW(m_hWnd, TVM_GETNEXTITEM, (WPARAM)nCode, (LPARAM)hItem);
}

HTREEITEM CTreeCtrl::GetRootItem() const { return GetNextItem(NULL, TVGN_ROOT); }
HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_CHILD); }
HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_NEXT); }
HTREEITEM CTreeCtrl::GetPrevSiblingItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_PREVIOUS); }
HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_PARENT); }
HTREEITEM CTreeCtrl::GetFirstVisibleItem() const { return GetNextItem(NULL, TVGN_FIRSTVISIBLE); }
HTREEITEM CTreeCtrl::GetNextVisibleItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_NEXTVISIBLE); }
HTREEITEM CTreeCtrl::GetPrevVisibleItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_PREVIOUSVISIBLE); }
HTREEITEM CTreeCtrl::GetSelectedItem() const { return GetNextItem(NULL, TVGN_CARET); }
UINT CTreeCtrl::GetVisibleCount() const { return (UINT)::SendMessageW(m_hWnd, TVM_GETVISIBLECOUNT, 0, 0); }

// The code decides the effect: TVGN_CARET selects the item, TVGN_DROPHILITE only highlights it as
// a drop target, and TVGN_FIRSTVISIBLE scrolls it towards the top.
BOOL CTreeCtrl::Select(HTREEITEM hItem, UINT nCode)
{
    return (BOOL)::SendMessageW(m_hWnd, TVM_SELECTITEM, (WPARAM)nCode, (LPARAM)hItem);
}

BOOL CTreeCtrl::SelectItem(HTREEITEM hItem) { return Select(hItem, TVGN_CARET); }

BOOL CTreeCtrl::Expand(HTREEITEM hItem, UINT nCode)
{
    return (BOOL)::SendMessageW(m_hWnd, TVM_EXPAND, (WPARAM)nCode, (LPARAM)hItem);
}

// FALSE is no sign of failure: the message also gives it when parents had to be expanded or no
// scrolling was needed.
BOOL CTreeCtrl::EnsureVisible(HTREEITEM hItem) { return (BOOL)::SendMessageW(m_hWnd, TVM_ENSUREVISIBLE, 0, (LPARAM)hItem); }

// lpRect is both input and output, so it must not be NULL. If the result is FALSE, as for an item
// under a collapsed parent, the rectangle holds the handle's bytes and not coordinates.
BOOL CTreeCtrl::GetItemRect(HTREEITEM hItem, LPRECT lpRect, BOOL bTextOnly) const
{
    // The message takes the item in the rectangle's first bytes.
    *(HTREEITEM*)lpRect = hItem;
    return (BOOL)::SendMessageW(m_hWnd, TVM_GETITEMRECT, (WPARAM)bTextOnly, (LPARAM)lpRect);
}

HTREEITEM CTreeCtrl::HitTest(CPoint pt, UINT* pFlags) const
{
    TVHITTESTINFO info = {};
    // The point is in client coordinates of the tree.
    info.pt = pt;
    HTREEITEM hItem = HitTest(&info);
    // The flags are passed on even when no item was hit, since they tell where the point lies
    // instead.
    if (pFlags != NULL)
        *pFlags = info.flags;
    return hItem;
}

HTREEITEM CTreeCtrl::HitTest(TVHITTESTINFO* pHitTestInfo) const
{
    return (HTREEITEM)::SendMessageW(m_hWnd, TVM_HITTEST, 0, (LPARAM)pHitTestInfo);
}

UINT CTreeCtrl::GetIndent() const { return (UINT)::SendMessageW(m_hWnd, TVM_GETINDENT, 0, 0); }
void CTreeCtrl::SetIndent(UINT nIndent) { ::SendMessageW(m_hWnd, TVM_SETINDENT, nIndent, 0); }
SHORT CTreeCtrl::GetItemHeight() const { return (SHORT)::SendMessageW(m_hWnd, TVM_GETITEMHEIGHT, 0, 0); }
// The cast keeps the sign, so -1 reaches the control as -1, its request for the default height.
// The result is the previous height.
SHORT CTreeCtrl::SetItemHeight(SHORT cyHeight) { return (SHORT)::SendMessageW(m_hWnd, TVM_SETITEMHEIGHT, (WPARAM)cyHeight, 0); }
