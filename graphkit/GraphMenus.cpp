/*
 * Builds the right-click menus of the graph canvas from what lies under the pointer and sends the
 * chosen command to the window. ShowPopupMenu has BuildPopupMenu find the target (selection, box,
 * link or empty canvas) and fill the menu, then TrackMenu shows it and posts the result. The box
 * entries depend on the counts in the facade's m_State, so CheckPluginState must run before
 * SetPopupMenu. Command IDs come from the facade, and the editor hooks add canvas entries and
 * decide whether renaming is greyed.
 */
#include "GraphMenus.h"
#include "GraphFacade.h"
#include "GraphEditorHooks.h"
#include "GraphHelpers.h"

namespace
{
enum
{
    TEXT_EDIT_NOTE = 69,
    TEXT_DELETE = 70,
    TEXT_RENAME = 71,
    TEXT_UNDO = 73,
    TEXT_REDO = 74,
    TEXT_SELECT_ALL = 75,
    TEXT_DISCONNECT = 76,
    TEXT_RECONNECT = 77,
    TEXT_BYPASS = 78,
    TEXT_NO_BYPASS = 79,
    TEXT_MUTE = 80,
    TEXT_UNMUTE = 81,
    TEXT_EXPAND = 82,
    TEXT_COLLAPSE = 83,
    TEXT_EDITOR_WINDOW = 534,
    TEXT_COPY = 549,
    TEXT_PASTE = 550,
};
} // namespace

CGraphMenus::CGraphMenus(CGraphFacade& facade, IGraphEditorHooks& hooks) : m_Facade(facade), m_Hooks(hooks) {}

void CGraphMenus::AppendState(CMenu& menu, UINT nText, UINT nID, bool bGrey)
{
    menu.AppendMenu(MF_STRING | (bGrey ? MF_GRAYED : 0), nID, Text((int)nText));
}

// The counts are tested separately, so a mixed selection gets both entries of a pair: with
// nConnect 2 and nDisconnect 1, both disconnect and reconnect appear.
void CGraphMenus::SetPopupMenu(CMenu& menu, const PluginState& s)
{
    const CGraphFacade::SCommandIds& ids = m_Facade.m_Ids;
    if (s.nConnect > 0)
        AppendState(menu, TEXT_DISCONNECT, ids.nDisconnect, false);
    if (s.nDisconnect > 0)
        AppendState(menu, TEXT_RECONNECT, ids.nReconnect, false);
    if (s.nConnect > 0)
    {
        // Bypass entries need at least one box that is not muted; if all connected ones are muted,
        // only unmute is offered here.
        if (s.nNoMute > 0)
        {
            if (s.nNoSidePass > 0)
                AppendState(menu, TEXT_BYPASS, ids.nSideRoad, false);
            if (s.nSidePass > 0)
                AppendState(menu, TEXT_NO_BYPASS, ids.nNoSideRoad, false);
            AppendState(menu, TEXT_MUTE, ids.nMute, false);
        }
        if (s.nMute > 0)
            AppendState(menu, TEXT_UNMUTE, ids.nRespeak, false);
    }
    else
    {
        // With nothing connected, bypass and mute stay visible but greyed.
        AppendState(menu, TEXT_BYPASS, ids.nSideRoad, true);
        AppendState(menu, TEXT_MUTE, ids.nMute, true);
    }
    menu.AppendMenu(MF_SEPARATOR);
    if (s.nPlugins == 1)
        AppendState(menu, TEXT_EDITOR_WINDOW, ids.nEditorWindow, false);
    AppendState(menu, TEXT_COPY, ids.nCopy, false);
    if (s.nMax > 0)
        AppendState(menu, TEXT_COLLAPSE, ids.nMinSelect, false);
    if (s.nMin > 0)
        AppendState(menu, TEXT_EXPAND, ids.nMaxSelect, false);
    menu.AppendMenu(MF_SEPARATOR);
}

void CGraphMenus::SetLinePopupMenu(CMenu& menu)
{
    AppendState(menu, TEXT_DELETE, m_Facade.m_Ids.nDelete, false);
}

void CGraphMenus::SetViewPopupMenu(CMenu& menu)
{
    const CGraphFacade& f = m_Facade;
    AppendState(menu, TEXT_UNDO, f.m_Ids.nUndo, f.m_pUnRedo == nullptr || !f.m_pUnRedo->UndoEnable());
    AppendState(menu, TEXT_REDO, f.m_Ids.nRedo, f.m_pUnRedo == nullptr || !f.m_pUnRedo->RedoEnable());
    AppendState(menu, TEXT_SELECT_ALL, f.m_Ids.nSelectAll, f.m_pPlugInList->GetCount() == 0);
    AppendState(menu, TEXT_PASTE, f.m_Ids.nPaste, f.m_CopyList.GetCount() == 0);
}

void CGraphMenus::SetNotePopupMenu(CMenu& menu)
{
    AppendState(menu, TEXT_EDIT_NOTE, m_Facade.m_Ids.nEditNote, false);
    AppendState(menu, TEXT_DELETE, m_Facade.m_Ids.nDeleteNote, false);
}

void CGraphMenus::ShowNoteMenu(CPoint windowPoint)
{
    CMenu menu;
    menu.CreatePopupMenu();
    SetNotePopupMenu(menu);
    TrackMenu(menu, windowPoint);
}

// The count comes from the caller, because a right click on an unselected box means that one box.
void CGraphMenus::AppendBoxEntries(CMenu& menu, const CSmpEffect* pEffect, int nPlugins)
{
    SetPopupMenu(menu, m_Facade.m_State);
    AppendState(menu, TEXT_DELETE, m_Facade.m_Ids.nDelete, false);
    if (nPlugins == 1)
        AppendState(menu, TEXT_RENAME, m_Facade.m_Ids.nRename, pEffect != nullptr && m_Hooks.IsRenameGreyed(*pEffect));
}

void CGraphMenus::BuildPopupMenu(CPoint windowPoint, CMenu& menu)
{
    CGraphFacade& f = m_Facade;
    menu.CreatePopupMenu();
    // The hit tests work in graph coordinates; LogToPhy is the reverse of the conversion used for
    // painting.
    const CPoint point = f.m_pTransform->LogToPhy(windowPoint);
    // A click on the selection keeps it, so the command applies to everything selected. Elsewhere
    // the selection is cancelled first.
    if (f.Selection().GetCount() > 0 && f.IsPointAtSelectObj(point))
    {
        f.CheckPluginState(f.m_State);
        if (f.m_State.nPlugins > 0)
            AppendBoxEntries(menu, f.m_State.pLastPlugin, f.m_State.nPlugins);
        else if (f.m_State.nLines > 0)
            SetLinePopupMenu(menu);
        return;
    }
    f.Selection().CancleSelect();
    f.Refresh();
    if (CSmpEffect* pEffect = f.IsRClickOnVst(point))
    {
        // The state is taken again after the hit test, since the earlier selection has been
        // cancelled.
        f.CheckPluginState(f.m_State);
        // An ASIO node gets no entries, so the menu stays empty.
        if (!GraphKit::IsAsioNode(pEffect->m_nPlugInID))
            AppendBoxEntries(menu, pEffect, 1);
    }
    else if (f.IsRClickOnLine(point))
        SetLinePopupMenu(menu);
    else
    {
        m_Hooks.AppendCanvasEntries(menu);
        SetViewPopupMenu(menu);
    }
}

void CGraphMenus::ShowPopupMenu(CPoint windowPoint)
{
    CMenu menu;
    BuildPopupMenu(windowPoint, menu);
    TrackMenu(menu, windowPoint);
}

void CGraphMenus::TrackMenu(CMenu& menu, CPoint windowPoint)
{
    const HWND hWnd = m_Facade.m_hWnd;
    CPoint screen = windowPoint;
    if (hWnd != nullptr)
        ::ClientToScreen(hWnd, &screen);
    // The hook must return the chosen command ID, with 0 for no choice.
    const UINT nCommand = (*m_Facade.m_WindowHooks.ppfnTrackMenu)(menu.GetSafeHmenu(), screen, hWnd);
    // Posted, not sent: the handler runs from the message loop, after ShowPopupMenu or
    // ShowNoteMenu has returned and its local menu is gone.
    if (nCommand != 0 && hWnd != nullptr)
        ::PostMessage(hWnd, WM_COMMAND, nCommand, 0);
}
