/*
 * Wraps the common-controls list view: calls become messages to the window, with an item or column
 * structure filled in where the message needs one. Image lists go out as raw handles and come back
 * as objects through CImageList::FromHandle(). A walk over the selection keeps its place in the
 * caller's POSITION, not in this object, and asks the control for the next item at each step.
 */
#include "CListCtrl.h"
#include "AfxHelpers.h"
#include "CImageList.h"
#include <vector>

IMPLEMENT_DYNAMIC(CListCtrl, CWnd)

namespace
{
// Selection positions are the item index plus one, so the first item is not a NULL position.
POSITION PositionOf(int nItem) { return nItem < 0 ? NULL : (POSITION)(INT_PTR)(nItem + 1); }
// Undoes PositionOf(): item 0 travels as 1 and comes back as 0, while a NULL position would give
// -1.
int ItemOf(POSITION pos) { return (int)(INT_PTR)pos - 1; }
} // namespace

CListCtrl::CListCtrl() {}

BOOL CListCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // The list view's window class has to be registered before Create() can use it.
    AfxInitCommonControls();
    return CWnd::Create(WC_LISTVIEWW, NULL, dwStyle, rect, pParentWnd, nID);
}

DWORD CListCtrl::SetExtendedStyle(DWORD dwNewStyle)
{
    // The 0 in WPARAM means no mask, so the whole set is replaced and bits missing from dwNewStyle
    // go off. To add one style, combine it with GetExtendedStyle().
    return (DWORD)::SendMessageW(m_hWnd, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, (LPARAM)dwNewStyle);
}

DWORD CListCtrl::GetExtendedStyle() const { return (DWORD)::SendMessageW(m_hWnd, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0); }

CImageList* CListCtrl::SetImageList(CImageList* pImageList, int nImageListType)
{
    // Only the handle reaches the control, so the CImageList must outlive its use there: its
    // destructor destroys the list. NULL takes the current list away.
    HIMAGELIST hOld = (HIMAGELIST)::SendMessageW(m_hWnd, LVM_SETIMAGELIST, (WPARAM)nImageListType,
                                                 (LPARAM)(pImageList != NULL ? pImageList->m_hImageList : NULL));
    return CImageList::FromHandle(hOld);
}

CImageList* CListCtrl::GetImageList(int nImageListType) const
{
    return CImageList::FromHandle((HIMAGELIST)::SendMessageW(m_hWnd, LVM_GETIMAGELIST, (WPARAM)nImageListType, 0));
}

int CListCtrl::InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat, int nWidth, int nSubItem)
{
    LVCOLUMNW column = {};
    column.mask = LVCF_TEXT | LVCF_FMT;
    column.pszText = (LPWSTR)lpszColumnHeading;
    column.fmt = nFormat;
    // The control reads just the fields named in mask. Here and below, -1 means not given, and the
    // field is left out.
    if (nWidth != -1)
    {
        column.mask |= LVCF_WIDTH;
        column.cx = nWidth;
    }
    if (nSubItem != -1)
    {
        column.mask |= LVCF_SUBITEM;
        column.iSubItem = nSubItem;
    }
    return InsertColumn(nCol, &column);
}

int CListCtrl::InsertColumn(int nCol, const LVCOLUMN* pColumn)
{
    return (int)::SendMessageW(m_hWnd, LVM_INSERTCOLUMNW, (WPARAM)nCol, (LPARAM)pColumn);
}

BOOL CListCtrl::DeleteColumn(int nCol) { return (BOOL)::SendMessageW(m_hWnd, LVM_DELETECOLUMN, (WPARAM)nCol, 0); }
int CListCtrl::GetColumnWidth(int nCol) const { return (int)::SendMessageW(m_hWnd, LVM_GETCOLUMNWIDTH, (WPARAM)nCol, 0); }

BOOL CListCtrl::SetColumnWidth(int nCol, int cx)
{
    // The width travels in 16 bits: LVSCW_AUTOSIZE, which is -1, goes out as 0xFFFF and is read
    // back as a signed value.
    return (BOOL)::SendMessageW(m_hWnd, LVM_SETCOLUMNWIDTH, (WPARAM)nCol, MAKELPARAM(cx, 0));
}

int CListCtrl::InsertItem(const LVITEM* pItem) { return (int)::SendMessageW(m_hWnd, LVM_INSERTITEMW, 0, (LPARAM)pItem); }

// The result is the index where the item landed. In a sorted list it can differ from nItem, so
// later calls should use the result.
int CListCtrl::InsertItem(int nItem, LPCTSTR lpszItem)
{
    LVITEMW item = {};
    item.mask = LVIF_TEXT;
    item.iItem = nItem;
    item.pszText = (LPWSTR)lpszItem;
    return InsertItem(&item);
}

int CListCtrl::InsertItem(int nItem, LPCTSTR lpszItem, int nImage)
{
    LVITEMW item = {};
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.iItem = nItem;
    item.pszText = (LPWSTR)lpszItem;
    item.iImage = nImage;
    return InsertItem(&item);
}

BOOL CListCtrl::DeleteItem(int nItem) { return (BOOL)::SendMessageW(m_hWnd, LVM_DELETEITEM, (WPARAM)nItem, 0); }
BOOL CListCtrl::DeleteAllItems() { return (BOOL)::SendMessageW(m_hWnd, LVM_DELETEALLITEMS, 0, 0); }
int CListCtrl::GetItemCount() const { return (int)::SendMessageW(m_hWnd, LVM_GETITEMCOUNT, 0, 0); }

BOOL CListCtrl::SetItemText(int nItem, int nSubItem, LPCTSTR lpszText)
{
    // No mask is needed: this message takes the item index from WPARAM and reads the sub-item and
    // text from the structure.
    LVITEMW item = {};
    item.iSubItem = nSubItem;
    item.pszText = (LPWSTR)lpszText;
    return (BOOL)::SendMessageW(m_hWnd, LVM_SETITEMTEXTW, (WPARAM)nItem, (LPARAM)&item);
}

CString CListCtrl::GetItemText(int nItem, int nSubItem) const
{
    // The control copies at most the buffer's size and answers the length copied: grow the
    // buffer until the text fits with room to spare.
    std::vector<wchar_t> buffer(128);
    for (;;)
    {
        LVITEMW item = {};
        item.iSubItem = nSubItem;
        item.pszText = buffer.data();
        item.cchTextMax = (int)buffer.size();
        int nLength = (int)::SendMessageW(m_hWnd, LVM_GETITEMTEXTW, (WPARAM)nItem, (LPARAM)&item);
        // An answer of 127 from the 128-character buffer may be a cut text, since the terminator
        // takes the last place, so it is asked again with 256; 126 or less is whole.
        if (nLength < (int)buffer.size() - 1)
            return CString(item.pszText, nLength);
        buffer.resize(buffer.size() * 2);
    }
}

BOOL CListCtrl::SetItemData(int nItem, DWORD_PTR dwData)
{
    LVITEMW item = {};
    // LVIF_PARAM limits the change to lParam, so text, image and state stay as they are.
    item.mask = LVIF_PARAM;
    item.iItem = nItem;
    item.lParam = (LPARAM)dwData;
    return (BOOL)::SendMessageW(m_hWnd, LVM_SETITEMW, 0, (LPARAM)&item);
}

DWORD_PTR CListCtrl::GetItemData(int nItem) const
{
    // Zeroed first, so a failed query gives 0, which looks the same as an item whose data is 0.
    LVITEMW item = {};
    item.mask = LVIF_PARAM;
    item.iItem = nItem;
    ::SendMessageW(m_hWnd, LVM_GETITEMW, 0, (LPARAM)&item);
    return (DWORD_PTR)item.lParam;
}

BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask)
{
    // Only the bits in nMask change: LVIS_SELECTED under a mask of LVIS_SELECTED | LVIS_FOCUSED
    // selects the item and takes the focus from it. An nItem of -1 addresses all items.
    LVITEMW item = {};
    item.state = nState;
    item.stateMask = nMask;
    return (BOOL)::SendMessageW(m_hWnd, LVM_SETITEMSTATE, (WPARAM)nItem, (LPARAM)&item);
}

UINT CListCtrl::GetItemState(int nItem, UINT nMask) const
{
    return (UINT)::SendMessageW(m_hWnd, LVM_GETITEMSTATE, (WPARAM)nItem, (LPARAM)nMask);
}

// The check box is the item's state image: 1 unchecked, 2 checked.
BOOL CListCtrl::GetCheck(int nItem) const { return (GetItemState(nItem, LVIS_STATEIMAGEMASK) >> 12) == 2; }

BOOL CListCtrl::SetCheck(int nItem, BOOL fCheck)
{
    // The macro shifts the image number left by 12 bits, giving 0x2000 for checked and 0x1000 for
    // unchecked; GetCheck() shifts it back.
    return SetItemState(nItem, INDEXTOSTATEIMAGEMASK(fCheck ? 2 : 1), LVIS_STATEIMAGEMASK);
}

BOOL CListCtrl::EnsureVisible(int nItem, BOOL bPartialOK)
{
    return (BOOL)::SendMessageW(m_hWnd, LVM_ENSUREVISIBLE, (WPARAM)nItem, (LPARAM)bPartialOK);
}

int CListCtrl::GetNextItem(int nItem, int nFlags) const
{
    // The search leaves out nItem itself, so -1 starts it at the first item. The answer is -1 when
    // nothing matches.
    return (int)::SendMessageW(m_hWnd, LVM_GETNEXTITEM, (WPARAM)nItem, MAKELPARAM(nFlags, 0));
}

UINT CListCtrl::GetSelectedCount() const { return (UINT)::SendMessageW(m_hWnd, LVM_GETSELECTEDCOUNT, 0, 0); }
int CListCtrl::GetSelectionMark() const { return (int)::SendMessageW(m_hWnd, LVM_GETSELECTIONMARK, 0, 0); }
POSITION CListCtrl::GetFirstSelectedItemPosition() const { return PositionOf(GetNextItem(-1, LVNI_SELECTED)); }

int CListCtrl::GetNextSelectedItem(POSITION& pos) const
{
    // With items 0 and 3 selected, position 1 yields item 0 and becomes 4, which yields item 3 and
    // becomes NULL. The next position is fixed before the caller sees the item, so deleting that
    // item inside the loop shifts the later ones and makes pos stale. pos must not be NULL on
    // entry.
    int nItem = ItemOf(pos);
    pos = PositionOf(GetNextItem(nItem, LVNI_SELECTED));
    return nItem;
}

BOOL CListCtrl::GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const
{
    // The rectangle is input as well: the control reads from left which part of the item is
    // wanted, then overwrites it.
    lpRect->left = (LONG)nCode;
    return (BOOL)::SendMessageW(m_hWnd, LVM_GETITEMRECT, (WPARAM)nItem, (LPARAM)lpRect);
}

BOOL CListCtrl::GetSubItemRect(int nItem, int nSubItem, int nArea, CRect& rect) const
{
    RECT rc = {};
    // This message takes the sub-item from top and the area code from left.
    rc.top = nSubItem;
    rc.left = nArea;
    BOOL bResult = (BOOL)::SendMessageW(m_hWnd, LVM_GETSUBITEMRECT, (WPARAM)nItem, (LPARAM)&rc);
    // Copied even after a failure, so the result has to be checked before rect is used.
    rect = rc;
    return bResult;
}

int CListCtrl::HitTest(CPoint pt, UINT* pFlags) const
{
    LVHITTESTINFO info = {};
    info.pt = pt;
    int nItem = HitTest(&info);
    // The flags tell which part of an item was hit, or on which side of the client area the point
    // lies when the index is -1.
    if (pFlags != NULL)
        *pFlags = info.flags;
    return nItem;
}

int CListCtrl::HitTest(LVHITTESTINFO* pHitTestInfo) const
{
    return (int)::SendMessageW(m_hWnd, LVM_HITTEST, 0, (LPARAM)pHitTestInfo);
}

int CListCtrl::SubItemHitTest(LPLVHITTESTINFO pInfo)
{
    return (int)::SendMessageW(m_hWnd, LVM_SUBITEMHITTEST, 0, (LPARAM)pInfo);
}
