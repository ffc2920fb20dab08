// The facade's commands: the dispatcher, the context menus, the selection and state commands with
// their undo records, deletions with processing halted, alignment, and copy and paste.
#include "Calvex.h"
#include <algorithm>
#include "EngineEdit.h"
#include <vector>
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
    TEXT_MIC_SETTINGS = 531,
    TEXT_MIC_BOOST = 532,
    MIC_BOOST = 1,
    MIC_SETTINGS_FIRST = 2,
    MIC_SETTINGS_LAST = 3,
    KIND_THROUGH = 1,
    KIND_SINK = 2,
    LEVEL_STEP = 140,
    VERTICAL_STEP = 136,
};

SPluginUpdate StateUpdate(const CSmpEffect& effect)
{
    SPluginUpdate update;
    update.m_nPlugInID = effect.m_nPlugInID;
    update.m_nOldBypass = effect.m_bBypass;
    update.m_nOldDisconnect = effect.m_bDisconnected;
    update.m_nOldMute = effect.m_bMute;
    return update;
}

void TakeNewState(SPluginUpdate& update, const CSmpEffect& effect)
{
    update.m_nNewBypass = effect.m_bBypass;
    update.m_nNewDisconnect = effect.m_bDisconnected;
    update.m_nNewMute = effect.m_bMute;
}

bool IsNode(int nID)
{
    return nID >= CSmpEffect::ASIO_INPUT_ID;
}
} // namespace

// The menu sends its command to the view, as a menu owned by the view does.
static UINT TrackAtCursor(HMENU hMenu, CPoint ptScreen, HWND hOwner)
{
    return (UINT)::TrackPopupMenu(hMenu, TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, ptScreen.x, ptScreen.y, 0,
                                  hOwner, nullptr);
}

CCalvex::PFN_TRACK_MENU CCalvex::s_pfnTrackMenu = &TrackAtCursor;

void CCalvex::NotifyUndoState()
{
    if (m_pUnRedo != nullptr && m_pUnRedo->GetWnd() != nullptr)
        ::SendMessage(m_pUnRedo->GetWnd(), WM_UNDO_STATE_CHANGED, 0, 0);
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
    case ID_CALVEX_EDIT_NOTE:
        if (m_pTessel->m_pDrawTextObject != nullptr)
            m_pTessel->m_pDrawTextObject->OnEditText(m_ptRButton);
        return 1;
    case ID_CALVEX_DELETE_NOTE:
        m_pUnRedo->SetSameDo(1);
        m_pTessel->m_pDrawTextObject->DeleteTextObj();
        m_pUnRedo->SetSameDo(0);
        Refresh();
        return 1;
    case ID_CALVEX_EDITOR_WINDOW:
        CheckPluginState(m_State);
        if (m_State.pLastPlugin != nullptr && s_pfnOpenWindow != nullptr)
            s_pfnOpenWindow(m_State.pLastPlugin, m_hWnd, m_pUnRedo);
        return 1;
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

// The input box for renaming is not here yet: the rename command changes nothing.
void CCalvex::OnEditReName() {}

// ---- the selection's states

void CCalvex::CheckPluginState(PluginState& state)
{
    state = PluginState();
    for (int i = 0; i < Selection().GetCount(); ++i)
    {
        if (Selection()[i].m_nType == CSelObj::TYPE_LINK)
        {
            ++state.nLines;
            continue;
        }
        CSmpEffect* pEffect = SelectedEffect(i);
        if (pEffect == nullptr)
            continue;
        if (IsNode(pEffect->m_nPlugInID))
        {
            ++state.nNodes;
            continue;
        }
        ++state.nPlugins;
        state.pLastPlugin = pEffect;
        if (pEffect->m_bDisconnected)
            ++state.nDisconnect;
        else
        {
            ++state.nConnect;
            if (pEffect->m_nPortKind != KIND_SINK)
            {
                ++(pEffect->m_bMute ? state.nMute : state.nNoMute);
                if (!pEffect->m_bMute && pEffect->m_nPortKind == KIND_THROUGH)
                    ++(pEffect->m_bBypass ? state.nSidePass : state.nNoSidePass);
            }
        }
        ++(pEffect->m_bUIAttrSet ? state.nMax : state.nMin);
    }
}

int CCalvex::GetSelectPlugCount()
{
    int n = 0;
    for (int i = 0; i < Selection().GetCount(); ++i)
        n += SelectedPlugin(i) != nullptr;
    return n;
}

CSmpEffect* CCalvex::GetOnePluginFromSelList()
{
    for (int i = 0; i < Selection().GetCount(); ++i)
        if (Selection()[i].m_nType == CSelObj::TYPE_EFFECT)
            return SelectedEffect(i);
    return nullptr;
}

static int Answer(CCmdUI* pCmdUI, bool bOn)
{
    if (pCmdUI != nullptr)
        pCmdUI->Enable(bOn);
    return bOn ? 1 : 0;
}

int CCalvex::OnUpdateEditDisconnect(CCmdUI* p) { CheckPluginState(m_State); return Answer(p, m_State.nConnect > 0); }
int CCalvex::OnUpdateEditReconnect(CCmdUI* p) { CheckPluginState(m_State); return Answer(p, m_State.nDisconnect > 0); }
int CCalvex::OnUpdateEditSideRoad(CCmdUI* p) { CheckPluginState(m_State); return Answer(p, m_State.nNoSidePass > 0); }
int CCalvex::OnUpdateEditNoSideRoad(CCmdUI* p) { CheckPluginState(m_State); return Answer(p, m_State.nSidePass > 0); }
int CCalvex::OnUpdateEditMute(CCmdUI* p) { CheckPluginState(m_State); return Answer(p, m_State.nNoMute > 0); }
int CCalvex::OnUpdateEditRespeak(CCmdUI* p) { CheckPluginState(m_State); return Answer(p, m_State.nMute > 0); }
int CCalvex::OnUpdateEditMinSelect(CCmdUI* p) { CheckPluginState(m_State); return Answer(p, m_State.nMax > 0); }
int CCalvex::OnUpdateEditMaxSelect(CCmdUI* p) { CheckPluginState(m_State); return Answer(p, m_State.nMin > 0); }
int CCalvex::OnUpdateEditCancelSelect(CCmdUI* p) { return Answer(p, Selection().GetCount() > 0); }
int CCalvex::OnUpdatePluginOnLeft(CCmdUI* p) { return Answer(p, GetSelectPlugCount() > 1); }
int CCalvex::OnUpdatePluginOnTop(CCmdUI* p) { return Answer(p, GetSelectPlugCount() > 1); }
int CCalvex::OnUpdatePluginLevelEq(CCmdUI* p) { return Answer(p, GetSelectPlugCount() > 1); }
int CCalvex::OnUpdatePluginVerEq(CCmdUI* p) { return Answer(p, GetSelectPlugCount() > 1); }
int CCalvex::OnUpdateMenuSnapShots(CCmdUI* p) { return Answer(p, GetSelectPlugCount() == 1); }
int CCalvex::OnUpdateEditUndo(CCmdUI* p) { return Answer(p, m_pUnRedo != nullptr && m_pUnRedo->UndoEnable()); }
int CCalvex::OnUpdateEditRedo(CCmdUI* p) { return Answer(p, m_pUnRedo != nullptr && m_pUnRedo->RedoEnable()); }

// The ASIO nodes alone cannot be deleted.
int CCalvex::OnUpdateEditDelete(CCmdUI* p)
{
    CheckPluginState(m_State);
    return Answer(p, m_pTessel->m_pDrawTextObject->GetSelectCount() > 0 || m_State.nPlugins > 0 || m_State.nLines > 0);
}

// Select all takes the ASIO nodes too, so everything is every effect and every link.
int CCalvex::OnUpdateEditSelectAll(CCmdUI* p)
{
    int nAll = 0, nEnds = 0;
    for (int i = 0; i < m_pPlugInList->GetCount(); ++i)
        if (const CSmpEffect* pEffect = m_pPlugInList->GetAt(i))
        {
            ++nAll;
            nEnds += pEffect->m_ChannelList.GetCount();
        }
    return Answer(p, nAll > 0 && Selection().GetCount() != nAll + nEnds / 2);
}

// ---- menus

void CCalvex::AppendState(CMenu& menu, UINT nText, UINT nID, bool bGrey)
{
    menu.AppendMenu(MF_STRING | (bGrey ? MF_GRAYED : 0), nID, GraphKit::Text((int)nText));
}

void CCalvex::SetPopupMenu(CMenu& menu, PluginState* pState)
{
    const PluginState& s = *pState;
    if (s.nConnect > 0)
        AppendState(menu, TEXT_DISCONNECT, ID_CALVEX_DISCONNECT);
    if (s.nDisconnect > 0)
        AppendState(menu, TEXT_RECONNECT, ID_CALVEX_RECONNECT);
    if (s.nConnect > 0)
    {
        if (s.nNoMute > 0)
        {
            if (s.nNoSidePass > 0)
                AppendState(menu, TEXT_BYPASS, ID_CALVEX_SIDE_ROAD);
            if (s.nSidePass > 0)
                AppendState(menu, TEXT_NO_BYPASS, ID_CALVEX_NO_SIDE_ROAD);
            AppendState(menu, TEXT_MUTE, ID_CALVEX_MUTE);
        }
        if (s.nMute > 0)
            AppendState(menu, TEXT_UNMUTE, ID_CALVEX_RESPEAK);
    }
    else
    {
        AppendState(menu, TEXT_BYPASS, ID_CALVEX_SIDE_ROAD, true);
        AppendState(menu, TEXT_MUTE, ID_CALVEX_MUTE, true);
    }
    menu.AppendMenu(MF_SEPARATOR);
    if (s.nPlugins == 1)
        AppendState(menu, TEXT_EDITOR_WINDOW, ID_CALVEX_EDITOR_WINDOW);
    AppendState(menu, TEXT_COPY, ID_CALVEX_COPY);
    if (s.nMax > 0)
        AppendState(menu, TEXT_COLLAPSE, ID_CALVEX_MIN_SELECT);
    if (s.nMin > 0)
        AppendState(menu, TEXT_EXPAND, ID_CALVEX_MAX_SELECT);
    menu.AppendMenu(MF_SEPARATOR);
}

void CCalvex::SetLinePopupMenu(CMenu& menu)
{
    AppendState(menu, TEXT_DELETE, ID_CALVEX_DELETE);
}

void CCalvex::SetViewPopupMenu(CMenu& menu)
{
    AppendState(menu, TEXT_UNDO, ID_CALVEX_UNDO, m_pUnRedo == nullptr || !m_pUnRedo->UndoEnable());
    AppendState(menu, TEXT_REDO, ID_CALVEX_REDO, m_pUnRedo == nullptr || !m_pUnRedo->RedoEnable());
    AppendState(menu, TEXT_SELECT_ALL, ID_CALVEX_SELECT_ALL, m_pPlugInList->GetCount() == 0);
    AppendState(menu, TEXT_PASTE, ID_CALVEX_PASTE, m_CopyList.GetCount() == 0);
}

void CCalvex::AppendBoxEntries(CMenu& menu)
{
    SetPopupMenu(menu, &m_State);
    AppendState(menu, TEXT_DELETE, ID_CALVEX_DELETE);
    AppendState(menu, TEXT_RENAME, ID_CALVEX_RENAME);
}

// The view answers with the card's microphone type and handles the entry's command.
void CCalvex::AppendMicEntry(CMenu& menu)
{
    const LRESULT nType = m_hWnd != nullptr ? ::SendMessage(m_hWnd, WM_GET_MIC_TYPE, 0, 0) : 0;
    if (nType == MIC_BOOST)
        AppendState(menu, TEXT_MIC_BOOST, ID_CALVEX_MIC_BOOST);
    else if (nType >= MIC_SETTINGS_FIRST && nType <= MIC_SETTINGS_LAST)
        AppendState(menu, TEXT_MIC_SETTINGS, ID_CALVEX_MIC_SETTINGS);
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

void CCalvex::SetNotePopupMenu(CMenu& menu)
{
    AppendState(menu, TEXT_EDIT_NOTE, ID_CALVEX_EDIT_NOTE);
    AppendState(menu, TEXT_DELETE, ID_CALVEX_DELETE_NOTE);
}

void CCalvex::ShowNoteMenu(CPoint windowPoint)
{
    CMenu menu;
    menu.CreatePopupMenu();
    SetNotePopupMenu(menu);
    TrackMenu(menu, windowPoint);
}

void CCalvex::ShowPopupMenu(CPoint windowPoint)
{
    CMenu menu;
    BuildPopupMenu(windowPoint, menu);
    TrackMenu(menu, windowPoint);
}

void CCalvex::TrackMenu(CMenu& menu, CPoint windowPoint)
{
    CPoint screen = windowPoint;
    if (m_hWnd != nullptr)
        ::ClientToScreen(m_hWnd, &screen);
    const UINT nCommand = s_pfnTrackMenu(menu.GetSafeHmenu(), screen, m_hWnd);
    if (nCommand != 0 && m_hWnd != nullptr)
        ::PostMessage(m_hWnd, WM_COMMAND, nCommand, 0);
}

// ---- selection commands

void CCalvex::OnEditSelectAll()
{
    m_pTessel->OnSelectAll();
    Refresh();
}

void CCalvex::OnEditCancelSelect()
{
    m_pTessel->OnCancelSelect();
    Refresh();
}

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
        SPluginUpdate update = StateUpdate(*pEffect);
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
        TakeNewState(update, *pEffect);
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
        SPluginUpdate update = StateUpdate(*pEffect);
        apply(*pEffect);
        TakeNewState(update, *pEffect);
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

void CCalvex::OnEditDisconnect()
{
    SetDisConnectState(1);
    DeleteSelectListSChannel();
    Refresh();
    RefreshPluginView(nullptr);
}

// The ASIO nodes keep their links: the disconnect never takes them, so their links were not
// recorded for undo.
void CCalvex::DeleteSelectListSChannel()
{
    if (Selection().GetCount() == 0)
        return;
    CEngineEdit edit(m_pDealEntry);
    if (!edit.CanEdit())
        return;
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

void CCalvex::DeleteLinkSChannel(CSmpEffect& effect, int nID)
{
    for (int i = effect.m_ChannelList.GetCount() - 1; i >= 0; --i)
        if (effect.m_ChannelList[i].m_nPeerID == nID)
            effect.m_ChannelList.RemoveAt(i);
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
        SPluginUpdate update = StateUpdate(*pEffect);
        update.m_nOldDisconnect = 1;
        TakeNewState(update, *pEffect);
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

void CCalvex::RecordPositions(const CArray<CPoint, CPoint>& oldPos, const CIntDataList& ids, int nKind)
{
    SOBJ_DATA record;
    record.m_nKind = nKind;
    for (int i = 0; i < (int)ids.GetCount(); ++i)
    {
        const CSmpEffect* pEffect = m_pPlugInList->GetPlugInByID(ids[i]);
        if (pEffect == nullptr)
            continue;
        SPluginUpdate update;
        update.m_nPlugInID = ids[i];
        update.m_nOldX = oldPos[i].x;
        update.m_nOldY = oldPos[i].y;
        update.m_nNewX = pEffect->m_x;
        update.m_nNewY = pEffect->m_y;
        record.m_PluginUpdateList.Add(update);
    }
    m_pUnRedo->SetSameDo(1);
    m_pUnRedo->Add(&record, OP_UPDATE);
    m_pUnRedo->SetSameDo(0);
}

void CCalvex::AlignSelection(bool bLeft)
{
    std::vector<CSmpEffect*> effects;
    for (int i = 0; i < Selection().GetCount(); ++i)
        if (CSmpEffect* pEffect = SelectedEffect(i))
            effects.push_back(pEffect);
    if (effects.size() < 2)
        return;
    int nEdge = bLeft ? effects[0]->m_x : effects[0]->m_y;
    for (CSmpEffect* e : effects)
        nEdge = std::min(nEdge, bLeft ? e->m_x : e->m_y);
    CArray<CPoint, CPoint> oldPos;
    CIntDataList ids;
    for (CSmpEffect* e : effects)
    {
        oldPos.Add(CPoint(e->m_x, e->m_y));
        ids.Add(e->m_nPlugInID);
        (bLeft ? e->m_x : e->m_y) = nEdge;
    }
    RecordPositions(oldPos, ids, SOBJ_UPDATE);
    Refresh();
}

void CCalvex::SpreadSelection(bool bHorizontal)
{
    std::vector<CSmpEffect*> effects;
    for (int i = 0; i < Selection().GetCount(); ++i)
        if (CSmpEffect* pEffect = SelectedEffect(i))
            effects.push_back(pEffect);
    if (effects.size() < 2)
        return;
    std::stable_sort(effects.begin(), effects.end(), [&](const CSmpEffect* a, const CSmpEffect* b) {
        return bHorizontal ? a->m_x < b->m_x : a->m_y < b->m_y;
    });
    int nStart = bHorizontal ? effects[0]->m_x : effects[0]->m_y;
    bHorizontal ? m_pTessel->ModigyVstOffset_X(nStart) : m_pTessel->ModigyVstOffset_Y(nStart);
    CArray<CPoint, CPoint> oldPos;
    CIntDataList ids;
    for (size_t i = 0; i < effects.size(); ++i)
    {
        CSmpEffect* e = effects[i];
        oldPos.Add(CPoint(e->m_x, e->m_y));
        ids.Add(e->m_nPlugInID);
        if (bHorizontal)
        {
            e->m_x = nStart + LEVEL_STEP * (int)i;
            m_pTessel->ModigyVstOffset_Y(e->m_y);
        }
        else
        {
            e->m_y = nStart + VERTICAL_STEP * (int)i;
            m_pTessel->ModigyVstOffset_X(e->m_x);
        }
    }
    RecordPositions(oldPos, ids, SOBJ_UPDATE);
    Refresh();
}

void CCalvex::OnPluginOnLeft() { AlignSelection(true); }
void CCalvex::OnPluginOnTop() { AlignSelection(false); }
void CCalvex::OnPluginLevelEq() { SpreadSelection(true); }
void CCalvex::OnPluginVerEq() { SpreadSelection(false); }

// ---- clipboard

// Links to the ASIO nodes are not copied: a paste makes effects, never nodes.
void CCalvex::OnEditCopy()
{
    bool bFirst = true;
    for (int i = 0; i < Selection().GetCount(); ++i)
    {
        CSmpEffect* pEffect = SelectedEffect(i);
        if (pEffect == nullptr || pEffect->m_pEffect == nullptr || pEffect->m_nPlugInID >= COPY_ID_LIMIT)
            continue;
        if (bFirst)
        {
            m_CopyList.RemoveAll();
            memset(m_CopyIdMap, 0, sizeof(m_CopyIdMap));
            bFirst = false;
        }
        SPlugin copy;
        copy.CopyPlugin(pEffect);
        copy.m_LineList.RemoveAll();
        for (int j = 0; j < pEffect->m_ChannelList.GetCount(); ++j)
        {
            const SChannelAttr& end = pEffect->m_ChannelList[j];
            if (IsNode(end.m_nPeerID) || !IsVstInSelectList(end.m_nPeerID))
                continue;
            SLINE line;
            line.nID = pEffect->m_nPlugInID;
            line.nPin = end.m_nPin;
            line.nDirection = end.m_nDirection;
            line.nPeerID = end.m_nPeerID;
            line.nPeerPin = end.m_nPeerPin;
            copy.m_LineList.Add(line);
        }
        m_CopyList.Add(copy);
    }
}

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

// Each load halts processing on its own; the pasted effects get their links while no block runs.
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
