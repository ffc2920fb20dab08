/*
 * Starts the wizard with a choice between export and import, export preselected, and branches on
 * it when Next is pressed.
 */
#include "CDlgEnvExportImport.h"
#include "SettingsResource.h"

IMPLEMENT_DYNAMIC(CDlgEnvExportImport, CPropertyPage)

CDlgEnvExportImport::CDlgEnvExportImport() : CPropertyPage(IDD_ENV_EXPORT_IMPORT) {}

BOOL CDlgEnvExportImport::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    CheckRadioButton(IDC_ENV_EXPORT, IDC_ENV_IMPORT, IDC_ENV_EXPORT);
    return TRUE;
}

BOOL CDlgEnvExportImport::OnSetActive()
{
    GetSheet()->SetWizardButtons(PSWIZB_NEXT);
    return CPropertyPage::OnSetActive();
}

LRESULT CDlgEnvExportImport::OnWizardNext()
{
    // The returned template id names the page to show next, in place of the one that follows in
    // order.
    return IsDlgButtonChecked(IDC_ENV_EXPORT) == BST_CHECKED ? IDD_ENV_EXPORT_SETTING : IDD_ENV_IMPORT;
}
