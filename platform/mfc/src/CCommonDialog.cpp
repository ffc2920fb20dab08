/*
 * Stores the parent window and resolves it to the owner handle of system dialogs.
 */
#include "CCommonDialog.h"

IMPLEMENT_DYNAMIC(CCommonDialog, CDialog)

CCommonDialog::CCommonDialog(CWnd* pParentWnd) { m_pParentWnd = pParentWnd; }

HWND CCommonDialog::PreModal()
{
    CWnd* pOwner = GetSafeOwner(m_pParentWnd, NULL);
    return pOwner != NULL ? pOwner->GetSafeHwnd() : NULL;
}
