/*
 * Builds the frame's KX and VST views and its library panes, and carries the calls that need their
 * concrete classes. Engines, folders, list files and the device manager come from CMainFrmHost at
 * the moment of creation. The frame keeps base class pointers, so the later calls use dynamic_cast
 * and do nothing for a null pointer or a view of the other kind.
 */
#include "MainFrmParts.h"

#include <DeviceManager.h>
#include <HardPluginView.h>
#include <PaneHardPlugin.h>
#include <PaneHardPrj.h>
#include <PaneSoftPlugin.h>
#include <PaneSoftPrj.h>
#include <SoftPluginView.h>
#include <SonaferDealEntry.h>
#include <ViewEx.h>

#include "MainFrmHost.h"

CMainFrmParts::~CMainFrmParts() = default;

CViewEx* CMainFrmParts::NewKxView(IRackShell* pShell)
{
    // The KX view gets both engines, the KX one first, while the VST view gets only its own.
    return new CHardPluginView(CMainFrmHost::Engine(true), CMainFrmHost::Engine(false), pShell,
                               CMainFrmHost::DeviceManager());
}

CViewEx* CMainFrmParts::NewVstView(IRackShell* pShell)
{
    return new CSoftPluginView(CMainFrmHost::Engine(false), pShell, CMainFrmHost::DeviceManager());
}

void CMainFrmParts::LendAsioLabel(CViewEx* pVstView, CUILabel* pLabel)
{
    if (CSoftPluginView* pView = dynamic_cast<CSoftPluginView*>(pVstView))
        pView->SetAsioLabel(pLabel);
}

void CMainFrmParts::SetEffectPackFolder(CPaneAudioTree* pVstProjects, const CString& strFolder)
{
    if (CPaneSoftPrj* pPane = dynamic_cast<CPaneSoftPrj*>(pVstProjects))
        pPane->m_strEffectPackFolder = strFolder;
}

namespace {

// A plug-in pane checks files with the engine of its kind and keeps its list in the user's file.
CPaneAudioTree* NewPluginPane(CPanePlugin* pPane, bool bKx)
{
    pPane->SetEngine(CMainFrmHost::Engine(bKx));
    pPane->SetFolders(CMainFrmHost::ProgramDir(), CMainFrmHost::UserListFile());
    return pPane;
}

// A project pane writes the user's list; until that exists it reads the shipped one.
CPaneAudioTree* NewProjectPane(CPaneEffPrj* pPane)
{
    pPane->m_strListFile = CMainFrmHost::UserListFile();
    // The comparison ignores case, as Windows paths do. When both names are the same file,
    // m_strListReadFile is left as the pane's constructor made it.
    if (CMainFrmHost::ListFile().CompareNoCase(pPane->m_strListFile) != 0)
        pPane->m_strListReadFile = CMainFrmHost::ListFile();
    pPane->m_strProgramFolder = CMainFrmHost::ProgramDir();
    return pPane;
}

} // namespace

CPaneAudioTree* CMainFrmParts::NewPane(Pane pane, IRackShell* pShell)
{
    // The panes are filled from the host's answers, and the compact host gets those from the
    // application object. Callers must be ready for NULL.
    if (!AfxGetApp())
        return NULL;
    CPaneAudioTree* pNew = NULL;
    switch (pane) {
    case KX_PLUGIN_PANE:
        pNew = NewPluginPane(new CPaneHardPlugin, true);
        break;
    case KX_PROJECT_PANE:
        pNew = NewProjectPane(new CPaneHardPrj);
        break;
    case VST_PLUGIN_PANE:
        pNew = NewPluginPane(new CPaneSoftPlugin, false);
        break;
    // VST_PROJECT_PANE lands here, as would a value outside the enumeration, so pNew is set on
    // every path before SetShell uses it.
    default: {
        CPaneSoftPrj* pProjects = new CPaneSoftPrj;
        // Picks up a folder the host already holds; a pane made before the merge gets it through
        // SetEffectPackFolder.
        pProjects->m_strEffectPackFolder = CMainFrmHost::EffectPackDir();
        pNew = NewProjectPane(pProjects);
        break;
    }
    }
    pNew->SetShell(pShell);
    return pNew;
}

void CMainFrmParts::RelinkKxGraph(CViewEx* pKxView)
{
    // The whole graph relinked and sent to the card.
    if (CHardPluginView* pView = dynamic_cast<CHardPluginView*>(pKxView))
        pView->m_Brennet.UpdateBuildLink();
}

void CMainFrmParts::RunLevelBars(CViewEx* pVstView, bool bRun)
{
    CSoftPluginView* pView = dynamic_cast<CSoftPluginView*>(pVstView);
    if (!pView)
        return;
    if (bRun)
        pView->m_Calvex.StartSpectrum();
    else
        pView->m_Calvex.StopSpectrum();
}
