#pragma once
// The export wizard's export page: the file to write; Finish exports into it.
#include "CEnvPathPage.h"

class CDlgEnvExportSetting : public CEnvPathPage
{
    DECLARE_DYNAMIC(CDlgEnvExportSetting)
public:
    CDlgEnvExportSetting();

protected:
    BOOL OnSetActive() override;
    LRESULT OnWizardBack() override;
    BOOL OnWizardFinish() override;
};
