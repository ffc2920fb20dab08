#pragma once
// The command states of the facade's commands: the selected effects counted by state, and whether
// each command is on now (set on the command's CCmdUI when there is one, and answered as 1 or 0).
// Owned by the facade; UI thread only.
#include <TesselLib.h>
#include <Sonafer.h>
#include "PluginState.h"

class CCmdUI;
class CGraphFacade;

class CGraphCommandStates
{
public:
    explicit CGraphCommandStates(CGraphFacade& facade);
    CGraphCommandStates(const CGraphCommandStates&) = delete;
    CGraphCommandStates& operator=(const CGraphCommandStates&) = delete;

    // Enables the command when bOn; answers it as 1 or 0.
    static int Answer(CCmdUI* pCmdUI, bool bOn);

    void CheckPluginState(PluginState& state);
    int GetSelectPlugCount();
    CSmpEffect* GetOnePluginFromSelList();

    // On while the selection, counted afresh, has some effect of the count given.
    int AnyInState(CCmdUI* pCmdUI, int PluginState::*pnCount);
    int OnUpdateEditCancelSelect(CCmdUI* pCmdUI);
    int OnUpdateEditSelectAll(CCmdUI* pCmdUI);
    // The alignment commands want two plug-ins or more.
    int OnUpdateArrange(CCmdUI* pCmdUI);
    int OnUpdateMenuSnapShots(CCmdUI* pCmdUI);
    int OnUpdateEditUndo(CCmdUI* pCmdUI);
    int OnUpdateEditRedo(CCmdUI* pCmdUI);

private:
    CGraphFacade& m_Facade;
};
