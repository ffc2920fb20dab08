// A button that shows a colour. A click opens the colour dialog with the button's colour; when
// the user chooses one, the button shows it and tells its parent with BN_CLICKED (ON_BN_CLICKED),
// after which GetColor answers the new colour. Cancelling changes nothing and tells nobody.
//
// Colours are Windows colour values (0x00BBGGRR). The button is owner-drawn: it turns any
// button it is created as or subclassed from (DDX_Control) into one.
#pragma once
#include "CButton.h"

class QXMFC_API CMFCColorButton : public CButton
{
    DECLARE_DYNAMIC(CMFCColorButton)
public:
    CMFCColorButton();

    COLORREF GetColor() const { return m_Color; }
    void SetColor(COLORREF color);
    // The label of the entry for other colours; the colour dialog opens fully with every colour.
    void EnableOtherButton(LPCTSTR lpszLabel, BOOL bAltColorDlg = TRUE, BOOL bIncludeDocColors = FALSE);

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

protected:
    void PreSubclassWindow() override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    // Runs the colour dialog; answers whether the user chose a colour (then in rColor).
    virtual BOOL RunColorDialog(COLORREF& rColor);

    COLORREF m_Color;
    CString m_strOtherText;
    BOOL m_bAltColorDlg;

private:
    void NotifyParent();

    bool m_bNotifying;   // our own BN_CLICKED to the parent is not taken for a click
};
