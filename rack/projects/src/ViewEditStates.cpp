/*
 * Turns the states of the edit and view commands into enabled, greyed and checked entries on the
 * tool bar and in the menus. Undo, redo, delete and the lock come ready in SViewStates, while the
 * other edit states and the grid and hand tool states are asked from the CGraphFacade, whose
 * OnUpdate methods get a null command target and answer by their int result. The updaters don't
 * depend on one another, and a missing tool bar, menu bar or sub-menu just leaves its part undone.
 */
#include "ViewEditStates.h"

#include <GraphFacade.h>
#include <Lumarel.h>
#include "SRackToolBar.h"

namespace
{
enum
{
    // Zero-based positions for GetSubMenu, not command ids; ALIGN_SUBMENU is likewise a position,
    // inside the Edit menu.
    MENU_EDIT = 1,
    MENU_VIEW = 2,
    MENU_TOOLS = 3,
    ALIGN_SUBMENU = 20,
    // From here on these are command ids, looked up with MF_BYCOMMAND, so they must equal the ids
    // of the menu entries.
    ID_UNDO = 2003,
    ID_REDO = 2004,
    ID_DELETE = 2005,
    ID_SIDE_ROAD = 2006,
    ID_NO_SIDE_ROAD = 2007,
    ID_DISCONNECT = 2008,
    ID_RECONNECT = 2009,
    ID_MUTE = 2010,
    ID_RESPEAK = 2011,
    ID_MIN_SELECT = 2012,
    ID_MAX_SELECT = 2013,
    ID_PLUGIN_ON_LEFT = 2014,
    ID_PLUGIN_ON_TOP = 2015,
    ID_LEVEL_EQ = 2016,
    ID_VER_EQ = 2017,
    ID_DRAW_GRID = 2021,
    ID_AUTO_ALIGN = 2022,
    ID_HAND_TOOL = 2023,
    ID_EDIT_LOCK = 43005,
    ID_SELECT_ALL = 57642,
};

// Only exactly 1 enables: 0, but also 2 or -1, gives a greyed entry.
UINT EnableFlag(int bOn)
{
    return MF_BYCOMMAND | (bOn == 1 ? MF_ENABLED : MF_GRAYED);
}

UINT CheckFlag(bool bOn)
{
    return MF_BYCOMMAND | (bOn ? MF_CHECKED : MF_UNCHECKED);
}

// Keeps to the rule of EnableFlag, 1 alone enabling, and skips a control that is null.
void EnableControl(CUIControl* pControl, int bOn)
{
    if (pControl != nullptr)
        pControl->SetEnable(bOn == 1);
}
} // namespace

void CViewEditStates::UpdateToolBar(SRackToolBar* p, CGraphFacade& f, const SViewStates& states, BOOL bKeepButtons,
                                    bool bLastOn)
{
    if (p == nullptr)
        return;
    EnableControl(p->pUndo, states.bUndo);
    EnableControl(p->pRedo, states.bRedo);
    EnableControl(p->pDelete, states.bDelete);
    EnableControl(p->pSideRoad, f.OnUpdateEditSideRoad(nullptr));
    EnableControl(p->pNoSideRoad, f.OnUpdateEditNoSideRoad(nullptr));
    EnableControl(p->pDisconnect, f.OnUpdateEditDisconnect(nullptr));
    EnableControl(p->pReconnect, f.OnUpdateEditReconnect(nullptr));
    EnableControl(p->pMinSelect, f.OnUpdateEditMinSelect(nullptr));
    EnableControl(p->pMaxSelect, f.OnUpdateEditMaxSelect(nullptr));
    EnableControl(p->pMute, f.OnUpdateEditMute(nullptr));
    EnableControl(p->pRespeak, f.OnUpdateEditRespeak(nullptr));
    EnableControl(p->pPluginOnLeft, f.OnUpdatePluginOnLeft(nullptr));
    EnableControl(p->pPluginOnTop, f.OnUpdatePluginOnTop(nullptr));
    EnableControl(p->pLevelEq, f.OnUpdatePluginLevelEq(nullptr));
    EnableControl(p->pVerEq, f.OnUpdatePluginVerEq(nullptr));
    // Asked once for two uses: the grid button's state, which bKeepButtons leaves alone, and the
    // enabling of pGridDependent, which follows the grid in either case.
    const int bGrid = f.OnUpdateDrawBkGrid(nullptr);
    if (!bKeepButtons && p->pGrid != nullptr)
        p->pGrid->SwitchButtonState(bGrid);
    if (!bKeepButtons && p->pHandTool != nullptr)
        p->pHandTool->SwitchButtonState(f.OnUpdateMmMouseHand(nullptr));
    EnableControl(p->pGridDependent, bGrid);
    EnableControl(p->pLast, bLastOn ? 1 : 0);
}

void CViewEditStates::UpdateEditAndView(CMenu* pMenuBar, CGraphFacade& f, const SViewStates& states)
{
    CMenu* pEdit = pMenuBar != nullptr ? pMenuBar->GetSubMenu(MENU_EDIT) : nullptr;
    if (pEdit != nullptr)
    {
        // Built anew on each call, as the initialisers query the facade for the current states. An
        // id the menu doesn't have is harmless, since EnableMenuItem then changes nothing.
        const struct
        {
            UINT nID;
            int bOn;
        } items[] = {
            {ID_UNDO, states.bUndo},
            {ID_REDO, states.bRedo},
            {ID_SELECT_ALL, f.OnUpdateEditSelectAll(nullptr)},
            {ID_CANCEL_SELECT, f.OnUpdateEditCancelSelect(nullptr)},
            {ID_DELETE, states.bDelete},
            {ID_SIDE_ROAD, f.OnUpdateEditSideRoad(nullptr)},
            {ID_NO_SIDE_ROAD, f.OnUpdateEditNoSideRoad(nullptr)},
            {ID_DISCONNECT, f.OnUpdateEditDisconnect(nullptr)},
            {ID_RECONNECT, f.OnUpdateEditReconnect(nullptr)},
            {ID_MUTE, f.OnUpdateEditMute(nullptr)},
            {ID_RESPEAK, f.OnUpdateEditRespeak(nullptr)},
            {ID_MIN_SELECT, f.OnUpdateEditMinSelect(nullptr)},
            {ID_MAX_SELECT, f.OnUpdateEditMaxSelect(nullptr)},
        };
        for (const auto& item : items)
            pEdit->EnableMenuItem(item.nID, EnableFlag(item.bOn));
        // The alignment entries sit in the Edit menu's sub-menu at position 20, when it has one.
        if (pEdit->GetSubMenu(ALIGN_SUBMENU) != nullptr)
        {
            // Called on the Edit menu itself: a search by command also goes through its sub-menus.
            pEdit->EnableMenuItem(ID_PLUGIN_ON_LEFT, EnableFlag(f.OnUpdatePluginOnLeft(nullptr)));
            pEdit->EnableMenuItem(ID_PLUGIN_ON_TOP, EnableFlag(f.OnUpdatePluginOnTop(nullptr)));
            pEdit->EnableMenuItem(ID_LEVEL_EQ, EnableFlag(f.OnUpdatePluginLevelEq(nullptr)));
            pEdit->EnableMenuItem(ID_VER_EQ, EnableFlag(f.OnUpdatePluginVerEq(nullptr)));
        }
        // Any nonzero lock value sets the check mark, unlike the enable states, where only 1
        // counts.
        pEdit->CheckMenuItem(ID_EDIT_LOCK, CheckFlag(states.bLock != 0));
    }
    CMenu* pView = pMenuBar != nullptr ? pMenuBar->GetSubMenu(MENU_VIEW) : nullptr;
    if (pView != nullptr)
    {
        // One state drives two entries: with the grid on, its entry is checked and auto-align
        // enabled; with it off, unchecked and greyed.
        const bool bGrid = f.OnUpdateDrawBkGrid(nullptr) == 1;
        pView->CheckMenuItem(ID_DRAW_GRID, CheckFlag(bGrid));
        pView->EnableMenuItem(ID_AUTO_ALIGN, EnableFlag(bGrid ? 1 : 0));
        pView->CheckMenuItem(ID_HAND_TOOL, CheckFlag(f.OnUpdateMmMouseHand(nullptr) == 1));
    }
}

// The grey list is applied last, so an id in both lists ends up greyed; an id in neither keeps its
// present state.
void CViewEditStates::UpdateTools(CMenu* pMenuBar, std::initializer_list<UINT> on, std::initializer_list<UINT> grey)
{
    CMenu* pTools = pMenuBar != nullptr ? pMenuBar->GetSubMenu(MENU_TOOLS) : nullptr;
    if (pTools == nullptr)
        return;
    for (UINT nID : on)
        pTools->EnableMenuItem(nID, EnableFlag(1));
    for (UINT nID : grey)
        pTools->EnableMenuItem(nID, EnableFlag(0));
}
