// An edit control. Changes reach the parent as EN_CHANGE (ON_EN_CHANGE).
#pragma once
#include "CWnd.h"

class QXMFC_API CEdit : public CWnd
{
    DECLARE_DYNAMIC(CEdit)
public:
    CEdit();

    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // The most characters the user may type (0: the system's maximum).
    void SetLimitText(UINT nMax);
    void LimitText(int nChars = 0) { SetLimitText((UINT)nChars); }
    UINT GetLimitText() const;
    // Selects from nStartChar up to nEndChar; (0, -1) selects all, (-1, x) removes the selection.
    void SetSel(int nStartChar, int nEndChar, BOOL bNoScroll = FALSE);
    void SetSel(DWORD dwSelection, BOOL bNoScroll = FALSE);
    void GetSel(int& nStartChar, int& nEndChar) const;
    DWORD GetSel() const;   // start in the low word, end in the high word
    void ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo = FALSE);
    BOOL SetReadOnly(BOOL bReadOnly = TRUE);
    int GetLineCount() const;
};
