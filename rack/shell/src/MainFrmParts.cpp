/*
 * Builds the rack program's views and panes and hands them the engines, device manager, folders
 * and list files held by the application object. The frame gets them back as base class pointers,
 * together with a few operations that only one kind of view supports. Those operations find the
 * concrete view by dynamic_cast and do nothing for a null pointer or another kind. The application
 * object has to exist, with its engines and paths set, before a view or pane is requested.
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

#include "VeltaphonApp.h"

CMainFrmParts::~CMainFrmParts() = default;

// The KX view is given both engines, its own first, whereas the VST view gets only the VST engine.
CViewEx* CMainFrmParts::NewKxView(IRackShell* pShell)
{
    CVeltaphonApp* pApp = GetRackApp();
    return new CHardPluginView(pApp->m_pKxEngine, pApp->m_pVstEngine, pShell, pApp->m_pDeviceManager);
}

CViewEx* CMainFrmParts::NewVstView(IRackShell* pShell)
{
    CVeltaphonApp* pApp = GetRackApp();
    return new CSoftPluginView(pApp->m_pVstEngine, pShell, pApp->m_pDeviceManager);
}

void CMainFrmParts::LendAsioLabel(CViewEx* pVstView, CUILabel* pLabel)
{
    if (CSoftPluginView* pView = dynamic_cast<CSoftPluginView*>(pVstView))
        pView->SetAsioLabel(pLabel);
}

namespace {

// A plug-in pane checks files with the engine of its kind and keeps its list in the user's file.
CPaneAudioTree* NewPluginPane(CPanePlugin* pPane, SonaferDealEntry* pEngine, const CVeltaphonApp& app)
{
    pPane->SetEngine(pEngine);
    pPane->SetFolders(app.m_strProgramDir, app.m_strUserListFile);
    return pPane;
}

// A project pane writes the user's list; until that exists it reads the shipped one.
CPaneAudioTree* NewProjectPane(CPaneEffPrj* pPane, const CVeltaphonApp& app)
{
    pPane->m_strListFile = app.m_strUserListFile;
    // The read file is set only when it differs from the user's list; the comparison ignores case,
    // as Windows paths do.
    if (app.m_strListFile.CompareNoCase(app.m_strUserListFile) != 0)
        pPane->m_strListReadFile = app.m_strListFile;
    pPane->m_strProgramFolder = app.m_strProgramDir;
    return pPane;
}

} // namespace

// Returns a new pane with its engine or list files and its shell already set, or NULL when there
// is no application object.
CPaneAudioTree* CMainFrmParts::NewPane(Pane pane, IRackShell* pShell)
{
    const CVeltaphonApp* pApp = GetRackApp();
    if (!pApp)
        return NULL;
    CPaneAudioTree* pNew = NULL;
    switch (pane) {
    case KX_PLUGIN_PANE:
        pNew = NewPluginPane(new CPaneHardPlugin, pApp->m_pKxEngine, *pApp);
        break;
    case KX_PROJECT_PANE:
        pNew = NewProjectPane(new CPaneHardPrj, *pApp);
        break;
    case VST_PLUGIN_PANE:
        pNew = NewPluginPane(new CPaneSoftPlugin, pApp->m_pVstEngine, *pApp);
        break;
    // Any value other than the three above gives the VST project pane, the only one that also
    // needs the effect pack folder.
    default: {
        CPaneSoftPrj* pProjects = new CPaneSoftPrj;
        pProjects->m_strEffectPackFolder = pApp->m_strEffectPackDir;
        pNew = NewProjectPane(pProjects, *pApp);
        break;
    }
    }
    // Done once here for whichever pane was built, so a new case must leave pNew non-null.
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
