// A list view control, used here in report view (LVS_REPORT) with columns, check boxes
// (LVS_EX_CHECKBOXES), grid lines and full-row selection. Changes reach the parent as WM_NOTIFY
// (ON_NOTIFY with LVN_ITEMCHANGED, NM_CLICK, ...); a check box the user clicks changes the item's
// state image, which LVN_ITEMCHANGED reports.
//
// The control does not own an image list given to SetImageList unless it has LVS_SHAREIMAGELISTS
// unset; keep the CImageList alive while the control shows it.
#pragma once
#include "CWnd.h"
#include <commctrl.h>

class CImageList;

class QXMFC_API CListCtrl : public CWnd
{
    DECLARE_DYNAMIC(CListCtrl)
public:
    CListCtrl();

    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    DWORD SetExtendedStyle(DWORD dwNewStyle);   // answers the previous extended style
    DWORD GetExtendedStyle() const;
    CImageList* SetImageList(CImageList* pImageList, int nImageListType);   // LVSIL_SMALL, ...
    CImageList* GetImageList(int nImageListType) const;

    // Columns: each insert answers the new column's index, or -1.
    int InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat = LVCFMT_LEFT, int nWidth = -1,
                     int nSubItem = -1);
    int InsertColumn(int nCol, const LVCOLUMN* pColumn);
    BOOL DeleteColumn(int nCol);
    int GetColumnWidth(int nCol) const;
    BOOL SetColumnWidth(int nCol, int cx);

    // Items: each insert answers the new item's index, or -1.
    int InsertItem(const LVITEM* pItem);
    int InsertItem(int nItem, LPCTSTR lpszItem);
    int InsertItem(int nItem, LPCTSTR lpszItem, int nImage);
    BOOL DeleteItem(int nItem);
    BOOL DeleteAllItems();
    int GetItemCount() const;
    BOOL SetItemText(int nItem, int nSubItem, LPCTSTR lpszText);
    CString GetItemText(int nItem, int nSubItem) const;
    BOOL SetItemData(int nItem, DWORD_PTR dwData);
    DWORD_PTR GetItemData(int nItem) const;
    BOOL SetItemState(int nItem, UINT nState, UINT nMask);
    UINT GetItemState(int nItem, UINT nMask) const;
    BOOL GetCheck(int nItem) const;
    BOOL SetCheck(int nItem, BOOL fCheck = TRUE);
    BOOL EnsureVisible(int nItem, BOOL bPartialOK);

    // Selection
    int GetNextItem(int nItem, int nFlags) const;   // LVNI_SELECTED, LVNI_FOCUSED ...
    UINT GetSelectedCount() const;
    int GetSelectionMark() const;
    POSITION GetFirstSelectedItemPosition() const;
    int GetNextSelectedItem(POSITION& pos) const;

    // Geometry (client coordinates); nArea: LVIR_BOUNDS, LVIR_ICON, LVIR_LABEL.
    BOOL GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const;
    BOOL GetSubItemRect(int nItem, int nSubItem, int nArea, CRect& rect) const;
    // The item under pt, or -1; pFlags receives where on it (LVHT_ONITEMSTATEICON, ...).
    int HitTest(CPoint pt, UINT* pFlags = NULL) const;
    int HitTest(LVHITTESTINFO* pHitTestInfo) const;
    int SubItemHitTest(LPLVHITTESTINFO pInfo);
};
