/*
 * Runs four page members as a modal wizard; wizard mode has to be set before DoModal builds the
 * window.
 */
#include "CEnvExportOrImport.h"

IMPLEMENT_DYNAMIC(CEnvExportOrImport, CPropertySheet)

CEnvExportOrImport::CEnvExportOrImport(CWnd* pParent) : CPropertySheet(L"导入和导出设置", pParent)
{
    AddPage(&m_Choose);
    AddPage(&m_Backup);
    AddPage(&m_Import);
    AddPage(&m_Export);
}

void CEnvExportOrImport::Run(CWnd* pParent)
{
    CEnvExportOrImport wizard(pParent);
    wizard.SetWizardMode();
    wizard.DoModal();
}
