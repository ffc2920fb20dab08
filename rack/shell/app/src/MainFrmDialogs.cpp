// The program's dialogs that the window opens over its views and panes: the plug-in manager of
// either side, the settings dialog and the settings export and import wizard. Each runs modally
// on the UI thread; the window's command entry has already refused them while a transfer to the
// card runs.
#include "MainFrmDlg.h"

#include <DlgPlugInManage.h>
#include <PaneAudioTree.h>
#include <ViewEx.h>

#include "CEnvExportOrImport.h"
#include "CSettingsDialog.h"

bool CMainFrmDlg::IsPluginManagerOffered(int nKind) const
{
    CViewEx* pView = nKind == CDlgPlugInManage::KIND_KX ? m_pKxView : m_pVstView;
    CViewEx* pOther = nKind == CDlgPlugInManage::KIND_KX ? m_pVstView : m_pKxView;
    return IsWindowOf(pView) && (m_pCurView == NULL || m_pCurView != pOther);
}

void CMainFrmDlg::RunPluginManager(int nKind)
{
    if (!IsPluginManagerOffered(nKind))
        return;
    const bool bKx = nKind == CDlgPlugInManage::KIND_KX;
    CPaneAudioTree* pPane = m_pPanes[bKx ? CMainFrmParts::KX_PLUGIN_PANE : CMainFrmParts::VST_PLUGIN_PANE];
    if (!IsWindowOf(pPane))
        return;
    CDlgPlugInManage dlg(bKx ? m_pKxView : m_pVstView, pPane, this);
    dlg.DoModal();
}

void CMainFrmDlg::OnKxPluginManager()
{
    RunPluginManager(CDlgPlugInManage::KIND_KX);
}

void CMainFrmDlg::OnVstPluginManager()
{
    RunPluginManager(CDlgPlugInManage::KIND_VST);
}

void CMainFrmDlg::OnSettings()
{
    if (CSettingsDialog::OpenSettings(this))
        RepaintCurrentView();
}

void CMainFrmDlg::OnSettingsWizard()
{
    // The wizard applies an import itself; its result tells the frame nothing more.
    CEnvExportOrImport::Run(this);
}
