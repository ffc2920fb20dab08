/*
 * Shows the upgrade dialog's OK or Cancel questions through UIMsgBox, owned by the dialog.
 */
#include "CplFirmwareUpgradeDlg.h"

#include <UIMessageBox.h>

INT_PTR CCplFirmwareUpgradeDlg::Confirm(LPCTSTR pszText, LPCTSTR pszCaption)
{
    return UIMsgBox(m_hWnd, pszText, pszCaption, MB_OKCANCEL);
}
