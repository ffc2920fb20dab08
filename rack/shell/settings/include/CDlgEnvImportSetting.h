#pragma once
// The export wizard's import page: the file to import; Finish imports it.
#include "CEnvPathPage.h"

class CDlgEnvImportSetting : public CEnvPathPage
{
    DECLARE_DYNAMIC(CDlgEnvImportSetting)
public:
    CDlgEnvImportSetting();

protected:
    BOOL OnSetActive() override;
    BOOL OnWizardFinish() override;
};
