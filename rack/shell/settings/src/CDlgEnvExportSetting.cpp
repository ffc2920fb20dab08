#include "CDlgEnvExportSetting.h"
#include "CEnvSettingsFile.h"
#include "SettingsResource.h"

IMPLEMENT_DYNAMIC(CDlgEnvExportSetting, CEnvPathPage)

CDlgEnvExportSetting::CDlgEnvExportSetting() : CEnvPathPage(IDD_ENV_EXPORT_SETTING, TRUE) {}

BOOL CDlgEnvExportSetting::OnSetActive()
{
    GetSheet()->SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
    return CEnvPathPage::OnSetActive();
}

// The import pages lie between this page and the first: Back skips them.
LRESULT CDlgEnvExportSetting::OnWizardBack()
{
    return IDD_ENV_EXPORT_IMPORT;
}

BOOL CDlgEnvExportSetting::OnWizardFinish()
{
    return CEnvSettingsFile::Export(m_hWnd, GetPath());
}
