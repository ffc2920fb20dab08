/*
 * Shows a button as a colour swatch and lets a click choose the colour. The button is switched to
 * owner drawing when it is attached to its window, and DrawItem() then paints it from m_Color. A
 * click arrives in OnChildNotify(), which runs the dialog and, after OK, stores the colour and
 * sends the parent a click of its own.
 */
#include "CMFCColorButton.h"
#include "CColorDialog.h"
#include "CDC.h"

IMPLEMENT_DYNAMIC(CMFCColorButton, CButton)

namespace
{
// The swatch's margin inside the button's face, in pixels.
const int kSwatchMargin = 4;
}

CMFCColorButton::CMFCColorButton() : m_Color(RGB(0, 0, 0)), m_bAltColorDlg(TRUE), m_bNotifying(false) {}

void CMFCColorButton::SetColor(COLORREF color)
{
    m_Color = color;
    // Without a window there is nothing to repaint; the first drawing picks up the stored colour.
    if (m_hWnd != NULL)
        Invalidate();
}

void CMFCColorButton::EnableOtherButton(LPCTSTR lpszLabel, BOOL bAltColorDlg, BOOL)
{
    m_strOtherText = lpszLabel != NULL ? lpszLabel : L"";
    m_bAltColorDlg = bAltColorDlg;
}

// The button type is one value within the style, not separate flags, so the old type is cleared
// before BS_OWNERDRAW goes in.
void CMFCColorButton::PreSubclassWindow()
{
    ::SetWindowLongW(m_hWnd, GWL_STYLE, (LONG)((GetStyle() & ~(DWORD)BS_TYPEMASK) | BS_OWNERDRAW));
    CButton::PreSubclassWindow();
}

void CMFCColorButton::DrawItem(LPDRAWITEMSTRUCT lpDIS)
{
    CDC* pDC = CDC::FromHandle(lpDIS->hDC);
    CRect rcFace(lpDIS->rcItem);
    UINT nEdge = (lpDIS->itemState & ODS_SELECTED) ? EDGE_SUNKEN : EDGE_RAISED;
    pDC->FillSolidRect(&rcFace, ::GetSysColor(COLOR_BTNFACE));
    ::DrawEdge(lpDIS->hDC, &rcFace, nEdge, BF_RECT);
    CRect rcSwatch(rcFace);
    rcSwatch.DeflateRect(kSwatchMargin, kSwatchMargin);
    bool bEnabled = !(lpDIS->itemState & ODS_DISABLED);
    pDC->FillSolidRect(&rcSwatch, bEnabled ? m_Color : ::GetSysColor(COLOR_GRAYTEXT));
    ::FrameRect(lpDIS->hDC, &rcSwatch, (HBRUSH)::GetStockObject(BLACK_BRUSH));
    if (lpDIS->itemState & ODS_FOCUS)
    {
        CRect rcFocus(rcFace);
        rcFocus.DeflateRect(2, 2);
        ::DrawFocusRect(lpDIS->hDC, &rcFocus);
    }
}

BOOL CMFCColorButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // While m_bNotifying is set, the click is the one sent by NotifyParent(); it takes the normal
    // route, or the dialog would open again.
    if (message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED || m_bNotifying)
        return CButton::OnChildNotify(message, wParam, lParam, pResult);
    COLORREF color = m_Color;
    if (RunColorDialog(color))
    {
        SetColor(color);
        NotifyParent();
    }
    // Also returned after a cancel: the original click counts as handled.
    return TRUE;
}

BOOL CMFCColorButton::RunColorDialog(COLORREF& rColor)
{
    CColorDialog dlg(rColor, m_bAltColorDlg ? CC_FULLOPEN | CC_ANYCOLOR : 0, GetParent());
    if (dlg.DoModal() != IDOK)
        return FALSE;
    rColor = dlg.GetColor();
    return TRUE;
}

void CMFCColorButton::NotifyParent()
{
    CWnd* pParent = GetParent();
    if (pParent == NULL)
        return;
    // SendMessage() returns after the parent has dealt with the click, so the flag covers just
    // that call. A posted message would arrive with the flag already cleared.
    m_bNotifying = true;
    pParent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), BN_CLICKED), (LPARAM)m_hWnd);
    m_bNotifying = false;
}
