/*
 * Ends the import branch of the wizard: Finish imports from the chosen path, and a FALSE from
 * Import keeps the wizard open.
 */
#include "CDlgEnvImportSetting.h"
#include "CEnvSettingsFile.h"
#include "SettingsResource.h"

IMPLEMENT_DYNAMIC(CDlgEnvImportSetting, CEnvPathPage)

CDlgEnvImportSetting::CDlgEnvImportSetting() : CEnvPathPage(IDD_ENV_IMPORT_SETTING, FALSE) {}

BOOL CDlgEnvImportSetting::OnSetActive()
{
    GetSheet()->SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
    return CEnvPathPage::OnSetActive();
}

BOOL CDlgEnvImportSetting::OnWizardFinish()
{
    return CEnvSettingsFile::Import(m_hWnd, GetPath());
}
