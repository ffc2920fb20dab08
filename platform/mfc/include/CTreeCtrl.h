// A tree view control. Items are HTREEITEM handles; TVI_ROOT, TVI_FIRST, TVI_LAST and TVI_SORT
// place new items. An item inserted with LPSTR_TEXTCALLBACK (or I_IMAGECALLBACK) has its text
// (or image) asked from the parent each time it is needed, through TVN_GETDISPINFO. The user's
// expanding and selecting reach the parent as TVN_ITEMEXPANDING/TVN_ITEMEXPANDED and
// TVN_SELCHANGING/TVN_SELCHANGED (ON_NOTIFY); Expand from code sends no notification.
#pragma once
#include "CWnd.h"
#include <commctrl.h>

class CImageList;

class QXMFC_API CTreeCtrl : public CWnd
{
    DECLARE_DYNAMIC(CTreeCtrl)
public:
    CTreeCtrl();

    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // Inserting: each answers the new item, or NULL.
    HTREEITEM InsertItem(LPTVINSERTSTRUCT lpInsertStruct);
    HTREEITEM InsertItem(UINT nMask, LPCTSTR lpszItem, int nImage, int nSelectedImage, UINT nState, UINT nStateMask,
                         LPARAM lParam, HTREEITEM hParent, HTREEITEM hInsertAfter);
    HTREEITEM InsertItem(LPCTSTR lpszItem, HTREEITEM hParent = TVI_ROOT, HTREEITEM hInsertAfter = TVI_LAST);
    HTREEITEM InsertItem(LPCTSTR lpszItem, int nImage, int nSelectedImage, HTREEITEM hParent = TVI_ROOT,
                         HTREEITEM hInsertAfter = TVI_LAST);
    BOOL DeleteItem(HTREEITEM hItem);
    BOOL DeleteAllItems();

    // Items
    UINT GetCount() const;
    BOOL GetItem(TVITEM* pItem) const;
    BOOL SetItem(TVITEM* pItem);
    CString GetItemText(HTREEITEM hItem) const;
    BOOL SetItemText(HTREEITEM hItem, LPCTSTR lpszItem);
    DWORD_PTR GetItemData(HTREEITEM hItem) const;
    BOOL SetItemData(HTREEITEM hItem, DWORD_PTR dwData);
    UINT GetItemState(HTREEITEM hItem, UINT nStateMask) const;
    BOOL SetItemState(HTREEITEM hItem, UINT nState, UINT nStateMask);
    BOOL ItemHasChildren(HTREEITEM hItem) const;
    CImageList* SetImageList(CImageList* pImageList, int nImageListType);   // TVSIL_NORMAL, TVSIL_STATE
    CImageList* GetImageList(int nImageListType) const;

    // Navigation
    HTREEITEM GetNextItem(HTREEITEM hItem, UINT nCode) const;   // TVGN_NEXT, TVGN_CHILD, ...
    HTREEITEM GetRootItem() const;
    HTREEITEM GetChildItem(HTREEITEM hItem) const;
    HTREEITEM GetNextSiblingItem(HTREEITEM hItem) const;
    HTREEITEM GetPrevSiblingItem(HTREEITEM hItem) const;
    HTREEITEM GetParentItem(HTREEITEM hItem) const;
    HTREEITEM GetFirstVisibleItem() const;
    HTREEITEM GetNextVisibleItem(HTREEITEM hItem) const;
    HTREEITEM GetPrevVisibleItem(HTREEITEM hItem) const;
    HTREEITEM GetSelectedItem() const;
    UINT GetVisibleCount() const;

    // Selecting and expanding
    BOOL Select(HTREEITEM hItem, UINT nCode);   // TVGN_CARET, TVGN_FIRSTVISIBLE, TVGN_DROPHILITE
    BOOL SelectItem(HTREEITEM hItem);
    BOOL Expand(HTREEITEM hItem, UINT nCode);   // TVE_EXPAND, TVE_COLLAPSE, TVE_TOGGLE
    BOOL EnsureVisible(HTREEITEM hItem);

    // Geometry (client coordinates)
    BOOL GetItemRect(HTREEITEM hItem, LPRECT lpRect, BOOL bTextOnly) const;
    // The item under pt, or NULL; pFlags receives where on it (TVHT_ONITEMLABEL, ...).
    HTREEITEM HitTest(CPoint pt, UINT* pFlags = NULL) const;
    HTREEITEM HitTest(TVHITTESTINFO* pHitTestInfo) const;
    UINT GetIndent() const;
    void SetIndent(UINT nIndent);
    SHORT GetItemHeight() const;
    SHORT SetItemHeight(SHORT cyHeight);   // answers the previous height
};
