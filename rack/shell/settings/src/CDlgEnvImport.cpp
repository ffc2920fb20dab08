/*
 * Offers to save the current settings to a file before an import. The backup is off at first; when
 * it is chosen, Next exports to the path of the base page before the wizard moves on.
 */
#include "CDlgEnvImport.h"
#include "CEnvSettingsFile.h"
#include "SettingsResource.h"

IMPLEMENT_DYNAMIC(CDlgEnvImport, CEnvPathPage)

BEGIN_MESSAGE_MAP(CDlgEnvImport, CEnvPathPage)
    ON_BN_CLICKED(IDC_ENV_BACKUP_YES, &CDlgEnvImport::OnBackupChoice)
    ON_BN_CLICKED(IDC_ENV_BACKUP_NO, &CDlgEnvImport::OnBackupChoice)
END_MESSAGE_MAP()

CDlgEnvImport::CDlgEnvImport() : CEnvPathPage(IDD_ENV_IMPORT, TRUE) {}

BOOL CDlgEnvImport::OnInitDialog()
{
    CEnvPathPage::OnInitDialog();
    CheckRadioButton(IDC_ENV_BACKUP_YES, IDC_ENV_BACKUP_NO, IDC_ENV_BACKUP_NO);
    OnBackupChoice();
    return TRUE;
}

BOOL CDlgEnvImport::OnSetActive()
{
    GetSheet()->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    return CEnvPathPage::OnSetActive();
}

// A path is chosen only for a backup.
void CDlgEnvImport::OnBackupChoice()
{
    GetDlgItem(IDC_ENV_BROWSE)->EnableWindow(IsDlgButtonChecked(IDC_ENV_BACKUP_YES) == BST_CHECKED);
}

LRESULT CDlgEnvImport::OnWizardNext()
{
    if (IsDlgButtonChecked(IDC_ENV_BACKUP_YES) != BST_CHECKED)
        return 0;
    // 0 moves on to the following page and -1 keeps this one, so a failed backup holds up the
    // import.
    return CEnvSettingsFile::Export(m_hWnd, GetPath()) ? 0 : -1;
}
