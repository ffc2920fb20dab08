#pragma once
// The one place that names the classes of the main window's two effect views and four library
// panes: the window asks these creation functions for new, not yet created objects and creates
// their windows itself. A test hands the window its own parts to watch what the window asks of
// its views and panes.
//
// Ownership: the window owns what the functions return and deletes it; the parts object is the
// application's (or the test's) and outlives the window. UI thread only.
#include <QxMfc.h>

class CPaneAudioTree;
class CUILabel;
class CViewEx;
class IRackShell;

class CMainFrmParts
{
public:
    enum Pane
    {
        KX_PLUGIN_PANE = 0,
        KX_PROJECT_PANE = 1,
        VST_PLUGIN_PANE = 2,
        VST_PROJECT_PANE = 3,
        PANE_COUNT = 4,
    };

    virtual ~CMainFrmParts();

    virtual CViewEx* NewKxView(IRackShell* pShell);
    virtual CViewEx* NewVstView(IRackShell* pShell);
    // The pane with its tree's root (the list section of its kind) and the list files set.
    virtual CPaneAudioTree* NewPane(Pane pane, IRackShell* pShell);
    // The VST view shows the loaded ASIO driver in the window's label (borrowed).
    virtual void LendAsioLabel(CViewEx* pVstView, CUILabel* pLabel);
    // The VST project pane offers the factory copy of the effect pack's projects from its folder,
    // which the pack's merge learns after the pane was made.
    virtual void SetEffectPackFolder(CPaneAudioTree* pVstProjects, const CString& strFolder);
    // Relinks the KX view's hardware graph and sends it to the card.
    virtual void RelinkKxGraph(CViewEx* pKxView);
    // Starts or stops the level bars of the VST view's graph.
    virtual void RunLevelBars(CViewEx* pVstView, bool bRun);
};
