// A list box. With LBS_NOTIFY a selection the user makes reaches the parent as LBN_SELCHANGE
// (ON_LBN_SELCHANGE); SetCurSel from code sends nothing.
#pragma once
#include "CWnd.h"

class QXMFC_API CListBox : public CWnd
{
    DECLARE_DYNAMIC(CListBox)
public:
    CListBox();

    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // Each answers the item's index, or LB_ERR / LB_ERRSPACE.
    int AddString(LPCTSTR lpszItem);
    int InsertString(int nIndex, LPCTSTR lpszItem);
    int DeleteString(UINT nIndex);   // answers the count left
    void ResetContent();
    int GetCount() const;
    int GetCurSel() const;           // LB_ERR when nothing is selected
    int SetCurSel(int nSelect);
    int GetText(int nIndex, LPTSTR lpszBuffer) const;
    void GetText(int nIndex, CString& rString) const;
    int GetTextLen(int nIndex) const;
    int FindString(int nStartAfter, LPCTSTR lpszItem) const;
    int SelectString(int nStartAfter, LPCTSTR lpszItem);
    int GetTopIndex() const;
    int SetTopIndex(int nIndex);
    int GetItemHeight(int nIndex) const;
    // The item nearest pt (client coordinates); bOutside says whether pt lies outside every item.
    UINT ItemFromPoint(CPoint pt, BOOL& bOutside) const;
    DWORD_PTR GetItemData(int nIndex) const;
    int SetItemData(int nIndex, DWORD_PTR dwItemData);
};
