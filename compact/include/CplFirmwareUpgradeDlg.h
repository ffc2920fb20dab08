#pragma once
// The firmware update dialog as the compact program shows it: the kit's dialog, whose
// confirmation before the write is the UI framework's message box owned by the dialog.
//
// Ownership and threads as the kit's dialog: UI thread only; the manager and the skin module are
// borrowed.
#include <FirmwareUpgradeDlg.h>

class CCplFirmwareUpgradeDlg : public CFirmwareUpgradeDlg
{
public:
    using CFirmwareUpgradeDlg::CFirmwareUpgradeDlg;

protected:
    INT_PTR Confirm(LPCTSTR pszText, LPCTSTR pszCaption) override;
};
