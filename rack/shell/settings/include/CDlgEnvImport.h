#pragma once
// The export wizard's page before an import: save the current settings first, or not.
#include "CEnvPathPage.h"

class CDlgEnvImport : public CEnvPathPage
{
    DECLARE_DYNAMIC(CDlgEnvImport)
public:
    CDlgEnvImport();

protected:
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override;
    afx_msg void OnBackupChoice();
    DECLARE_MESSAGE_MAP()
};
