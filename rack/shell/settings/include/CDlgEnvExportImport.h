#pragma once
// The export wizard's first page: export the settings or import them.
#include <QxMfc.h>

class CDlgEnvExportImport : public CPropertyPage
{
    DECLARE_DYNAMIC(CDlgEnvExportImport)
public:
    CDlgEnvExportImport();

protected:
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override;
};
