// A button control: push button, check box, radio button, group box.
//
// An owner-drawn button (BS_OWNERDRAW) is drawn by the virtual DrawItem, which the parent's
// WM_DRAWITEM reaches through reflection. Clicks reach the parent as BN_CLICKED (ON_BN_CLICKED).
#pragma once
#include "CWnd.h"

class QXMFC_API CButton : public CWnd
{
    DECLARE_DYNAMIC(CButton)
public:
    CButton();

    virtual BOOL Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    int GetCheck() const;            // BST_UNCHECKED, BST_CHECKED, BST_INDETERMINATE
    void SetCheck(int nCheck);
    UINT GetState() const;           // BST_CHECKED, BST_PUSHED, BST_FOCUS ...
    void SetState(BOOL bHighlight);
    UINT GetButtonStyle() const;     // the BS_ type bits of the window style
    void SetButtonStyle(UINT nStyle, BOOL bRedraw = TRUE);

    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);

protected:
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};
