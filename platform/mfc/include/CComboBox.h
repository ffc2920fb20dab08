// A combo box. A selection the user makes reaches the parent as CBN_SELCHANGE
// (ON_CBN_SELCHANGE); SetCurSel from code sends nothing.
#pragma once
#include "CWnd.h"

class QXMFC_API CComboBox : public CWnd
{
    DECLARE_DYNAMIC(CComboBox)
public:
    CComboBox();

    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // Each answers the item's index, or CB_ERR / CB_ERRSPACE.
    int AddString(LPCTSTR lpszString);
    int InsertString(int nIndex, LPCTSTR lpszString);
    int DeleteString(UINT nIndex);   // answers the count left
    void ResetContent();
    int GetCount() const;
    int GetCurSel() const;           // CB_ERR when nothing is selected
    int SetCurSel(int nSelect);      // -1 clears the selection
    int GetLBText(int nIndex, LPTSTR lpszText) const;
    void GetLBText(int nIndex, CString& rString) const;
    int GetLBTextLen(int nIndex) const;
    // The first item starting with lpszString (case-insensitive) after nStartAfter (-1: from the top).
    int FindString(int nStartAfter, LPCTSTR lpszString) const;
    int FindStringExact(int nIndexStart, LPCTSTR lpszFind) const;
    int SelectString(int nStartAfter, LPCTSTR lpszString);
    DWORD_PTR GetItemData(int nIndex) const;
    int SetItemData(int nIndex, DWORD_PTR dwItemData);
    void ShowDropDown(BOOL bShowIt = TRUE);
    BOOL GetDroppedState() const;
};
