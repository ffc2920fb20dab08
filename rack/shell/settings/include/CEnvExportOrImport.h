#pragma once
// The settings export and import wizard: choose, (back up,) pick the file, finish. Owns its four
// pages. The main frame runs it modally with Run and does not look at the result.
#include <QxMfc.h>
#include "CDlgEnvExportImport.h"
#include "CDlgEnvExportSetting.h"
#include "CDlgEnvImport.h"
#include "CDlgEnvImportSetting.h"

class CEnvExportOrImport : public CPropertySheet
{
    DECLARE_DYNAMIC(CEnvExportOrImport)
public:
    explicit CEnvExportOrImport(CWnd* pParent = NULL);

    // Constructs the wizard over the parent and runs it.
    static void Run(CWnd* pParent);

private:
    CDlgEnvExportImport m_Choose;
    CDlgEnvImport m_Backup;
    CDlgEnvImportSetting m_Import;
    CDlgEnvExportSetting m_Export;
};
