/*
 * Drives a Windows button control by sending it messages, and routes its owner-draw request to
 * DrawItem. The control keeps the check and highlight state, so its window must exist before these
 * methods are called.
 */
#include "CButton.h"
#include "AfxHelpers.h"

IMPLEMENT_DYNAMIC(CButton, CWnd)

CButton::CButton() {}

BOOL CButton::Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(L"BUTTON", lpszCaption, dwStyle, rect, pParentWnd, nID);
}

int CButton::GetCheck() const { return (int)::SendMessageW(m_hWnd, BM_GETCHECK, 0, 0); }
void CButton::SetCheck(int nCheck) { ::SendMessageW(m_hWnd, BM_SETCHECK, (WPARAM)nCheck, 0); }
UINT CButton::GetState() const { return (UINT)::SendMessageW(m_hWnd, BM_GETSTATE, 0, 0); }
// Changes the pushed look alone; the check mark is SetCheck's.
void CButton::SetState(BOOL bHighlight) { ::SendMessageW(m_hWnd, BM_SETSTATE, (WPARAM)bHighlight, 0); }
// The mask leaves the button type without the other style bits.
UINT CButton::GetButtonStyle() const { return (UINT)GetStyle() & BS_TYPEMASK; }

void CButton::SetButtonStyle(UINT nStyle, BOOL bRedraw)
{
    ::SendMessageW(m_hWnd, BM_SETSTYLE, (WPARAM)nStyle, (LPARAM)bRedraw);
}

// A button that is not owner-drawn never asks; one that is must draw itself in a derived class.
void CButton::DrawItem(LPDRAWITEMSTRUCT) {}

BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message != WM_DRAWITEM)
        return CWnd::OnChildNotify(message, wParam, lParam, pResult);
    DrawItem((LPDRAWITEMSTRUCT)lParam);
    // TRUE tells the sender that the item was drawn; pResult may be null.
    if (pResult != NULL)
        *pResult = TRUE;
    return TRUE;
}
