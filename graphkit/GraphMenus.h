#pragma once
// The facade's context menus: the entries for the selection's states, for a link, for the
// canvas and for a text note, which one a right click gets, and their tracking (the editor's
// tracking hook answers the command, which goes to the view as WM_COMMAND). Owned by the facade;
// UI thread only.
#include <TesselLib.h>
#include <Sonafer.h>
#include "PluginState.h"

class CMenu;
class CGraphFacade;
class IGraphEditorHooks;

class CGraphMenus
{
public:
    CGraphMenus(CGraphFacade& facade, IGraphEditorHooks& hooks);
    CGraphMenus(const CGraphMenus&) = delete;
    CGraphMenus& operator=(const CGraphMenus&) = delete;

    void ShowPopupMenu(CPoint windowPoint);
    void BuildPopupMenu(CPoint windowPoint, CMenu& menu);
    void SetPopupMenu(CMenu& menu, const PluginState& state);
    void SetLinePopupMenu(CMenu& menu);
    void SetViewPopupMenu(CMenu& menu);
    void SetNotePopupMenu(CMenu& menu);
    void ShowNoteMenu(CPoint windowPoint);
    void TrackMenu(CMenu& menu, CPoint windowPoint);
    void AppendState(CMenu& menu, UINT nText, UINT nID, bool bGrey);

private:
    // The state entries, delete, and rename when one plug-in is selected.
    void AppendBoxEntries(CMenu& menu, const CSmpEffect* pEffect, int nPlugins);

    CGraphFacade& m_Facade;
    IGraphEditorHooks& m_Hooks;
};
