// The facade's commands: the dispatcher, the context menu, the state commands with their undo
// records, deletion and disconnection with processing halted, and paste.
#include "Calvex.h"
#include <algorithm>
#include <vector>
#include "EngineEdit.h"
#include "GraphHelpers.h"

namespace
{
enum
{
    TEXT_DELETE = 70,
    TEXT_RENAME = 71,
    TEXT_BUSY = 297,
    TEXT_CAPTION = 1,
    TEXT_MIC_TO_TYPE_1 = 531,
    TEXT_MIC_TO_TYPE_3 = 532,
    MIC_TYPE_1 = 1,
    MIC_TYPE_2 = 2,
    MIC_TYPE_3 = 3,
};

bool IsNode(int nID)
{
    return GraphKit::IsAsioNode(nID);
}
} // namespace

CCalvex::PFN_TRACK_MENU CCalvex::s_pfnTrackMenu = &CGraphFacade::TrackAtCursor;

UINT CCalvex::TrackMenuCommand(HMENU hMenu, CPoint ptScreen, HWND hOwner)
{
    return s_pfnTrackMenu(hMenu, ptScreen, hOwner);
}

int CCalvex::OpenPluginWindow(CSmpEffect* pEffect)
{
    return s_pfnOpenWindow != nullptr ? s_pfnOpenWindow(pEffect, m_hWnd, m_pUnRedo) : 0;
}

// Every command but the copy, the paste, the rename, the notes and the editor window tells the
// main window that the undo state may have changed.
int CCalvex::OnCommand(UINT wParam, long)
{
    switch (LOWORD(wParam))
    {
    case ID_CALVEX_COPY: OnEditCopy(); return 1;
    case ID_CALVEX_PASTE: OnEditPaste(); return 1;
    case ID_CALVEX_RENAME: OnEditReName(); return 1;
    case ID_CALVEX_EDIT_NOTE: EditNoteAtRButton(); return 1;
    case ID_CALVEX_DELETE_NOTE: DeleteSelectedNotes(); return 1;
    case ID_CALVEX_EDITOR_WINDOW: OpenLastSelectedWindow(); return 1;
    case ID_CALVEX_DELETE: OnEditDelete(); break;
    case ID_CALVEX_NO_SIDE_ROAD: OnEditNoSideRoad(); break;
    case ID_CALVEX_MIN_SELECT: OnMinSelectVst(); break;
    case ID_CALVEX_MAX_SELECT: OnMaxSelectVst(); break;
    case ID_CALVEX_SIDE_ROAD: OnEditSideRoad(); break;
    case ID_CALVEX_MUTE: OnEditMute(); break;
    case ID_CALVEX_SELECT_ALL: OnEditSelectAll(); break;
    case ID_CALVEX_DISCONNECT: OnEditDisconnect(); break;
    case ID_CALVEX_RECONNECT: OnEditReconnect(); break;
    case ID_CALVEX_RESPEAK: OnEditRespeak(); break;
    case ID_CALVEX_UNDO:
    case ID_CALVEX_REDO:
        if (m_hWnd != nullptr)
            ::SendMessage(m_hWnd, WM_COMMAND, LOWORD(wParam) == ID_CALVEX_UNDO ? ID_CALVEX_VIEW_UNDO : ID_CALVEX_VIEW_REDO, 0);
        break;
    default: return 0;
    }
    NotifyUndoState();
    return 1;
}

// ---- the selection's states

// The ASIO nodes alone cannot be deleted.
int CCalvex::OnUpdateEditDelete(CCmdUI* p)
{
    CheckPluginState(m_State);
    return Answer(p, m_pTessel->m_pDrawTextObject->GetSelectCount() > 0 || m_State.nPlugins > 0 || m_State.nLines > 0);
}

// ---- menus

// A rename names one plug-in: with several selected there is no entry.
void CCalvex::AppendBoxEntries(CMenu& menu)
{
    SetPopupMenu(menu, &m_State);
    AppendState(menu, TEXT_DELETE, ID_CALVEX_DELETE);
    if (m_State.nPlugins == 1)
        AppendState(menu, TEXT_RENAME, ID_CALVEX_RENAME);
}

// The view answers with the card's microphone type and handles the entry's command.
void CCalvex::AppendMicEntry(CMenu& menu)
{
    const LRESULT nType = m_hWnd != nullptr ? ::SendMessage(m_hWnd, WM_GET_MIC_TYPE, 0, 0) : 0;
    if (nType == MIC_TYPE_1)
        AppendState(menu, TEXT_MIC_TO_TYPE_3, ID_CALVEX_MIC_TYPE_3);
    else if (nType >= MIC_TYPE_2 && nType <= MIC_TYPE_3)
        AppendState(menu, TEXT_MIC_TO_TYPE_1, ID_CALVEX_MIC_TYPE_1);
}

// The ASIO nodes get no entries: a selection of nodes alone, or a click on a node, gives an
// empty menu.
void CCalvex::BuildPopupMenu(CPoint windowPoint, CMenu& menu)
{
    menu.CreatePopupMenu();
    const CPoint point = m_pTransform->LogToPhy(windowPoint);
    if (Selection().GetCount() > 0 && IsPointAtSelectObj(point))
    {
        CheckPluginState(m_State);
        if (m_State.nPlugins > 0)
            AppendBoxEntries(menu);
        else if (m_State.nLines > 0)
            SetLinePopupMenu(menu);
        return;
    }
    Selection().CancleSelect();
    Refresh();
    if (CSmpEffect* pEffect = IsRClickOnVst(point))
    {
        CheckPluginState(m_State);
        if (!IsNode(pEffect->m_nPlugInID))
            AppendBoxEntries(menu);
    }
    else if (IsRClickOnLine(point))
        SetLinePopupMenu(menu);
    else
    {
        AppendMicEntry(menu);
        SetViewPopupMenu(menu);
    }
}

// ---- selection commands

// The pending object goes first, so that a half-done insert is not left behind. Effects and links
// leave the graph while no block runs; notes alone need no stop.
void CCalvex::OnEditDelete()
{
    DeletePending();
    if (Selection().GetCount() == 0)
    {
        if (m_pTessel->m_pDrawTextObject->GetSelectCount() > 0)
            m_pTessel->OnSymDel();
        return;
    }
    CEngineEdit edit(m_pDealEntry);
    if (!edit.CanEdit())
        return;
    m_pPlugInList->BeginEdit();
    m_pTessel->OnSymDel();
    m_pPlugInList->EndEdit();
}

// ---- state commands: flags and undo records only; the engine reads the flags block by block

void CCalvex::RecordStates(SOBJ_DATA& lines, SOBJ_DATA& updates)
{
    m_pUnRedo->SetSameDo(1);
    if (lines.m_LineList.GetCount() > 0)
        m_pUnRedo->Add(&lines, OP_DELETE);
    if (updates.m_PluginUpdateList.GetCount() > 0)
        m_pUnRedo->Add(&updates, OP_STATE);
    m_pUnRedo->SetSameDo(0);
}

int CCalvex::SetDisConnectState(int bDisconnect)
{
    SOBJ_DATA lines, updates;
    lines.m_nKind = SOBJ_LINES;
    updates.m_nKind = SOBJ_UPDATE;
    for (int i = 0; i < Selection().GetCount(); ++i)
    {
        CSmpEffect* pEffect = SelectedPlugin(i);
        if (pEffect == nullptr || (pEffect->m_bDisconnected != 0) == (bDisconnect != 0))
            continue;
        SPluginUpdate update = GraphKit::StateUpdate(*pEffect);
        pEffect->m_bMute = 0;
        pEffect->m_bBypass = 0;
        pEffect->m_bDisconnected = bDisconnect;
        for (int j = 0; bDisconnect && j < pEffect->m_ChannelList.GetCount(); ++j)
        {
            const SChannelAttr& end = pEffect->m_ChannelList[j];
            SLINE line;
            line.nID = pEffect->m_nPlugInID;
            line.nPin = end.m_nPin;
            line.nDirection = 1 - end.m_nDirection;
            line.nPeerID = end.m_nPeerID;
            line.nPeerPin = end.m_nPeerPin;
            lines.m_LineList.Add(line);
        }
        GraphKit::TakeNewState(update, *pEffect);
        updates.m_PluginUpdateList.Add(update);
    }
    const int nChanged = (int)updates.m_PluginUpdateList.GetCount();
    if (nChanged != 0)
        RecordStates(lines, updates);
    return nChanged;
}

// Each selected plug-in the rule accepts gets the change; the changes are one step.
template <class ACCEPTS, class APPLY> int CCalvex::ChangeStates(ACCEPTS accepts, APPLY apply)
{
    SOBJ_DATA none, updates;
    none.m_nKind = SOBJ_LINES;
    updates.m_nKind = SOBJ_UPDATE;
    for (int i = 0; i < Selection().GetCount(); ++i)
    {
        CSmpEffect* pEffect = SelectedPlugin(i);
        if (pEffect == nullptr || !accepts(*pEffect))
            continue;
        SPluginUpdate update = GraphKit::StateUpdate(*pEffect);
        apply(*pEffect);
        GraphKit::TakeNewState(update, *pEffect);
        updates.m_PluginUpdateList.Add(update);
    }
    const int nChanged = (int)updates.m_PluginUpdateList.GetCount();
    if (nChanged != 0)
        RecordStates(none, updates);
    return nChanged;
}

int CCalvex::SetSideRoadState(int bBypass)
{
    return ChangeStates(
        [&](const CSmpEffect& e) { return !e.m_bDisconnected && !e.m_bMute && (e.m_bBypass != 0) != (bBypass != 0); },
        [&](CSmpEffect& e) { e.m_bBypass = bBypass; });
}

int CCalvex::SetMuteState(int bMute)
{
    return ChangeStates(
        [&](const CSmpEffect& e) { return !e.m_bDisconnected && (e.m_bMute != 0) != (bMute != 0); },
        [&](CSmpEffect& e) {
            e.m_bMute = bMute;
            e.m_bBypass = 0;
        });
}

// All or nothing: the flags, the undo record and the links change together while no block runs.
// When a block outlasts the engine's wait nothing changes, and the user is told to try again.
void CCalvex::OnEditDisconnect()
{
    if (Selection().GetCount() == 0)
        return;
    {
        CEngineEdit edit(m_pDealEntry);
        if (!edit.CanEdit())
        {
            TellEngineBusy();
            return;
        }
        SetDisConnectState(1);
        RemoveSelectedLinks();
    }
    Refresh();
    RefreshPluginView(nullptr);
}

void CCalvex::TellEngineBusy()
{
    s_pfnMessageBox(m_hWnd, GraphKit::Text(TEXT_BUSY), GraphKit::Text(TEXT_CAPTION), MB_ICONWARNING);
}

void CCalvex::DeleteSelectListSChannel()
{
    if (Selection().GetCount() == 0)
        return;
    CEngineEdit edit(m_pDealEntry);
    if (edit.CanEdit())
        RemoveSelectedLinks();
}

// The ASIO nodes keep their links: the disconnect never takes them, so their links were not
// recorded for undo. Runs while no block does.
void CCalvex::RemoveSelectedLinks()
{
    for (int i = Selection().GetCount() - 1; i >= 0; --i)
    {
        const CSelObj sel = Selection()[i];
        CSmpEffect* pEffect = SelectedPlugin(i);
        if (sel.m_nType == CSelObj::TYPE_LINK)
            Selection().RemoveAt(i);
        else if (pEffect != nullptr)
        {
            for (int j = 0; j < m_pPlugInList->GetCount(); ++j)
                if (CSmpEffect* pOther = m_pPlugInList->GetAt(j))
                    DeleteLinkSChannel(*pOther, sel.m_nPlugInID);
            pEffect->m_ChannelList.RemoveAll();
        }
    }
}

void CCalvex::DealPlugDisconnectUnRedoData()
{
    SOBJ_DATA updates, lines;
    updates.m_nKind = SOBJ_UPDATE;
    lines.m_nKind = SOBJ_LINES;
    for (int i = 0; i < Selection().GetCount(); ++i)
    {
        CSmpEffect* pEffect = SelectedPlugin(i);
        if (pEffect == nullptr)
            continue;
        SPluginUpdate update = GraphKit::StateUpdate(*pEffect);
        update.m_nOldDisconnect = 1;
        GraphKit::TakeNewState(update, *pEffect);
        updates.m_PluginUpdateList.Add(update);
        for (int j = 0; j < m_pPlugInList->GetCount(); ++j)
        {
            const CSmpEffect* pOther = m_pPlugInList->GetAt(j);
            for (int k = 0; pOther != nullptr && pOther != pEffect && k < pOther->m_ChannelList.GetCount(); ++k)
            {
                const SChannelAttr& end = pOther->m_ChannelList[k];
                if (end.m_nPeerID != pEffect->m_nPlugInID)
                    continue;
                SLINE line;
                line.nID = pEffect->m_nPlugInID;
                line.nPin = end.m_nPeerPin;
                line.nDirection = end.m_nDirection;
                line.nPeerID = pOther->m_nPlugInID;
                line.nPeerPin = end.m_nPin;
                lines.m_LineList.Add(line);
            }
        }
    }
    m_pUnRedo->SetSameDo(1);
    m_pUnRedo->Add(&updates, OP_UPDATE);
    m_pUnRedo->Add(&lines, OP_DELETE);
    m_pUnRedo->SetSameDo(0);
}

// Whatever the setter answered, the canvas and the plug-in windows show the states.
template <class SETTER> static void StateCommand(CCalvex& facade, SETTER set)
{
    set();
    facade.RefreshPluginView(nullptr);
}

void CCalvex::OnEditReconnect() { StateCommand(*this, [&] { SetDisConnectState(0); }); Refresh(); }
void CCalvex::OnEditSideRoad() { StateCommand(*this, [&] { SetSideRoadState(1); }); Refresh(); }
void CCalvex::OnEditNoSideRoad() { StateCommand(*this, [&] { SetSideRoadState(0); }); Refresh(); }
void CCalvex::OnEditMute() { StateCommand(*this, [&] { SetMuteState(1); }); Refresh(); }
void CCalvex::OnEditRespeak() { StateCommand(*this, [&] { SetMuteState(0); }); Refresh(); }

// ---- alignment

// ---- clipboard

void CCalvex::PasteLinks(CSmpEffect& effect, const SPlugin& copy, const std::vector<CSmpEffect*>& pasted)
{
    for (int j = 0; !effect.m_bDisconnected && j < (int)copy.m_LineList.GetCount(); ++j)
    {
        const SLINE& line = copy.m_LineList[j];
        CSmpEffect* pPeer = line.nPeerID >= 0 && line.nPeerID < COPY_ID_LIMIT ? pasted[line.nPeerID] : nullptr;
        if (pPeer != nullptr && !pPeer->m_bDisconnected)
            effect.m_ChannelList.Add(SChannelAttr(line.nDirection, line.nPin, pPeer->m_nPlugInID, line.nPeerPin));
    }
}

// Each load halts processing on its own and keeps the level bars out; the pasted effects get
// their links while no block runs.
void CCalvex::OnEditPaste()
{
    memset(m_CopyIdMap, 0, sizeof(m_CopyIdMap));
    const int nCopies = (int)m_CopyList.GetCount();
    if (nCopies == 0 || nCopies + m_pPlugInList->GetCount() > COPY_ID_LIMIT - 1 || m_pDealEntry == nullptr)
        return;
    Selection().CancleSelect();
    SOBJ_DATA record;
    record.m_nKind = SOBJ_PASTE;
    m_pPlugInList->BeginEdit();
    m_pUnRedo->SetSameDo(1);
    std::vector<CSmpEffect*> pasted(COPY_ID_LIMIT, nullptr);
    for (int i = 0; i < nCopies; ++i)
    {
        const SPlugin& copy = m_CopyList[i];
        if (copy.m_nPlugInID < 0 || copy.m_nPlugInID >= COPY_ID_LIMIT)
            continue;
        CDealSpectrumGraph::CDrawLock drawing(&m_Spectrum);
        CSmpEffect* pEffect = m_pDealEntry->LoadPlugin(copy.m_szPath);
        if (pEffect == nullptr)
            continue;
        pasted[copy.m_nPlugInID] = pEffect;
        m_CopyIdMap[copy.m_nPlugInID] = pEffect->m_nPlugInID;
    }
    {
        CEngineEdit edit(m_pDealEntry);
        for (int i = 0; i < nCopies; ++i)
        {
            SPlugin copy = m_CopyList[i];
            CSmpEffect* pEffect = copy.m_nPlugInID >= 0 && copy.m_nPlugInID < COPY_ID_LIMIT ? pasted[copy.m_nPlugInID] : nullptr;
            if (pEffect == nullptr)
                continue;
            copy.PasteData(pEffect);
            Selection().Add(CSelObj::Effect(pEffect->m_nPlugInID));
            if (edit.CanEdit())
                PasteLinks(*pEffect, copy, pasted);
            SPlugin undo;
            undo.CopyPlugin(pEffect);
            record.m_PluginList.Add(undo);
        }
    }
    if (record.m_PluginList.GetCount() > 0)
        m_pUnRedo->Add(&record, OP_ADD);
    m_pUnRedo->SetSameDo(0);
    m_pPlugInList->EndEdit();
    Refresh();
}
