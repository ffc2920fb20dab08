// The facade's commands: the dispatcher, the context menus, the selection and state commands with
// their undo records and relinking, alignment and layout, renaming, and copy and paste.
#include "Brennet.h"
#include <DeviceManager.h>
#include <KxMicrocode.h>
#include <PluginLayout.h>
#include <UIInputDlg.h>
#include <algorithm>
#include <vector>
#include "HardGraphHelpers.h"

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
    KIND_SOURCE = 0,
    KIND_THROUGH = 1,
    KIND_SINK = 2,
    LEVEL_STEP = 140,
    VERTICAL_STEP = 136,
};

// Unique IDs whose display name the effect itself decides.
bool IsNamedByItself(int nUid)
{
    return nUid == 273 || nUid == 274 || nUid == 275 || nUid == 8012;
}

// The microphone effects show the card's microphone mode as their name.
bool IsMicrophone(int nUid)
{
    return nUid == 275 || nUid == 8012;
}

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

void RestoreState(CSmpEffect& effect, const SPluginUpdate& update)
{
    effect.m_bBypass = update.m_nOldBypass;
    effect.m_bDisconnected = update.m_nOldDisconnect;
    effect.m_bMute = update.m_nOldMute;
}

// Every link of the effect, as the record of links taken away holds it (the direction at the
// peer's end); a link between two effects of one command is there once from each end.
void AddLinks(const CSmpEffect& effect, CLineList& lines)
{
    for (int j = 0; j < effect.m_ChannelList.GetCount(); ++j)
    {
        const SChannelAttr& end = effect.m_ChannelList[j];
        SLINE line;
        line.nID = effect.m_nPlugInID;
        line.nPin = end.m_nPin;
        line.nDirection = 1 - end.m_nDirection;
        line.nPeerID = end.m_nPeerID;
        line.nPeerPin = end.m_nPeerPin;
        lines.Add(line);
    }
}

// A program of the old format (0) does not run on the DSP 502.
bool IsOldFormatOn502(const CSmpEffect& effect)
{
    return g_DspManager.m_DspType == DSP_TYPE_502 && effect.m_pKxRecord != nullptr &&
           effect.m_pKxRecord->format == KX_FORMAT_SMALL;
}
} // namespace

// The menu sends its command to the view, as a menu owned by the view does.
static UINT TrackAtCursor(HMENU hMenu, CPoint ptScreen, HWND hOwner)
{
    return (UINT)::TrackPopupMenu(hMenu, TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, ptScreen.x, ptScreen.y, 0,
                                  hOwner, nullptr);
}

CBrennet::PFN_TRACK_MENU CBrennet::s_pfnTrackMenu = &TrackAtCursor;

void CBrennet::NotifyUndoState()
{
    if (m_pUnRedo != nullptr && m_pUnRedo->GetWnd() != nullptr)
        ::SendMessage(m_pUnRedo->GetWnd(), WM_UNDO_STATE_CHANGED, 0, 0);
}

void CBrennet::OnCommand(UINT wParam, long)
{
    switch (LOWORD(wParam))
    {
    case ID_BRENNET_COPY: OnEditCopy(); return;
    case ID_BRENNET_PASTE: OnEditPaste(); return;
    case ID_BRENNET_RENAME: OnEditReName(); return;
    case ID_BRENNET_EDIT_NOTE:
        if (m_pTessel->m_pDrawTextObject != nullptr)
            m_pTessel->m_pDrawTextObject->OnEditText(m_ptRButton);
        return;
    case ID_BRENNET_DELETE_NOTE:
        m_pUnRedo->SetSameDo(1);
        m_pTessel->m_pDrawTextObject->DeleteTextObj();
        m_pUnRedo->SetSameDo(0);
        Refresh();
        return;
    case ID_BRENNET_EDITOR_WINDOW:
        CheckPluginState(m_State);
        if (m_State.pLastPlugin != nullptr && s_pfnOpenWindow != nullptr)
            s_pfnOpenWindow(m_State.pLastPlugin, m_hWnd, m_pUnRedo);
        return;
    case ID_BRENNET_DISCONNECT_DEVICE:
        if (m_pDeviceManager != nullptr)
            m_pDeviceManager->DisconnectDevice();
        return;
    case ID_BRENNET_DELETE: OnEditDelete(); break;
    case ID_BRENNET_NO_SIDE_ROAD: OnEditNoSideRoad(); break;
    case ID_BRENNET_MUTE: OnEditMute(); break;
    case ID_BRENNET_SELECT_ALL: OnEditSelectAll(); break;
    case ID_BRENNET_DISCONNECT: OnEditDisconnect(); break;
    case ID_BRENNET_SIDE_ROAD: OnEditSideRoad(); break;
    case ID_BRENNET_RECONNECT: OnEditReconnect(); break;
    case ID_BRENNET_RESPEAK: OnEditRespeak(); break;
    case ID_BRENNET_MIN_SELECT: OnMinSelectVst(); break;
    case ID_BRENNET_MAX_SELECT: OnMaxSelectVst(); break;
    case ID_BRENNET_UNDO:
    case ID_BRENNET_REDO:
        if (m_hWnd != nullptr)
            ::SendMessage(m_hWnd, WM_COMMAND, LOWORD(wParam) == ID_BRENNET_UNDO ? ID_VIEW_UNDO : ID_VIEW_REDO, 0);
        break;
    default: return;
    }
    NotifyUndoState();
}

// ---- the selection's states

void CBrennet::CheckPluginState(PluginState& state)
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

int CBrennet::GetSelectPlugCount()
{
    int n = 0;
    for (int i = 0; i < Selection().GetCount(); ++i)
        n += SelectedEffect(i) != nullptr;
    return n;
}

CSmpEffect* CBrennet::GetOnePluginFromSelList()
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

int CBrennet::OnUpdateEditDisconnect(CCmdUI* p) { CheckPluginState(m_State); return Answer(p, m_State.nConnect > 0); }
int CBrennet::OnUpdateEditReconnect(CCmdUI* p) { CheckPluginState(m_State); return Answer(p, m_State.nDisconnect > 0); }
int CBrennet::OnUpdateEditSideRoad(CCmdUI* p) { CheckPluginState(m_State); return Answer(p, m_State.nNoSidePass > 0); }
int CBrennet::OnUpdateEditNoSideRoad(CCmdUI* p) { CheckPluginState(m_State); return Answer(p, m_State.nSidePass > 0); }
int CBrennet::OnUpdateEditMute(CCmdUI* p) { CheckPluginState(m_State); return Answer(p, m_State.nNoMute > 0); }
int CBrennet::OnUpdateEditRespeak(CCmdUI* p) { CheckPluginState(m_State); return Answer(p, m_State.nMute > 0); }
int CBrennet::OnUpdateEditMinSelect(CCmdUI* p) { CheckPluginState(m_State); return Answer(p, m_State.nMax > 0); }
int CBrennet::OnUpdateEditMaxSelect(CCmdUI* p) { CheckPluginState(m_State); return Answer(p, m_State.nMin > 0); }
int CBrennet::OnUpdateEditCancelSelect(CCmdUI* p) { return Answer(p, Selection().GetCount() > 0); }
int CBrennet::OnUpdatePluginOnLeft(CCmdUI* p) { return Answer(p, GetSelectPlugCount() > 1); }
int CBrennet::OnUpdatePluginOnTop(CCmdUI* p) { return Answer(p, GetSelectPlugCount() > 1); }
int CBrennet::OnUpdatePluginLevelEq(CCmdUI* p) { return Answer(p, GetSelectPlugCount() > 1); }
int CBrennet::OnUpdatePluginVerEq(CCmdUI* p) { return Answer(p, GetSelectPlugCount() > 1); }
int CBrennet::OnUpdateMenuSnapShots(CCmdUI* p) { return Answer(p, GetSelectPlugCount() == 1); }
int CBrennet::OnUpdateEditUndo(CCmdUI* p) { return Answer(p, m_pUnRedo != nullptr && m_pUnRedo->UndoEnable()); }
int CBrennet::OnUpdateEditRedo(CCmdUI* p) { return Answer(p, m_pUnRedo != nullptr && m_pUnRedo->RedoEnable()); }

int CBrennet::OnUpdateEditDelete(CCmdUI* p)
{
    return Answer(p, Selection().GetCount() > 0 || m_pTessel->m_pDrawTextObject->GetSelectCount() > 0);
}

int CBrennet::OnUpdateEditSelectAll(CCmdUI* p)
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

void CBrennet::AppendState(CMenu& menu, UINT nText, UINT nID, bool bGrey)
{
    menu.AppendMenu(MF_STRING | (bGrey ? MF_GRAYED : 0), nID, HardGraph::Text((int)nText));
}

void CBrennet::SetPopupMenu(CMenu& menu, PluginState* pState)
{
    const PluginState& s = *pState;
    if (s.nConnect > 0)
        AppendState(menu, TEXT_DISCONNECT, ID_BRENNET_DISCONNECT);
    if (s.nDisconnect > 0)
        AppendState(menu, TEXT_RECONNECT, ID_BRENNET_RECONNECT);
    if (s.nConnect > 0)
    {
        if (s.nNoMute > 0)
        {
            if (s.nNoSidePass > 0)
                AppendState(menu, TEXT_BYPASS, ID_BRENNET_SIDE_ROAD);
            if (s.nSidePass > 0)
                AppendState(menu, TEXT_NO_BYPASS, ID_BRENNET_NO_SIDE_ROAD);
            AppendState(menu, TEXT_MUTE, ID_BRENNET_MUTE);
        }
        if (s.nMute > 0)
            AppendState(menu, TEXT_UNMUTE, ID_BRENNET_RESPEAK);
    }
    else
    {
        AppendState(menu, TEXT_BYPASS, ID_BRENNET_SIDE_ROAD, true);
        AppendState(menu, TEXT_MUTE, ID_BRENNET_MUTE, true);
    }
    menu.AppendMenu(MF_SEPARATOR);
    if (s.nPlugins == 1)
        AppendState(menu, TEXT_EDITOR_WINDOW, ID_BRENNET_EDITOR_WINDOW);
    AppendState(menu, TEXT_COPY, ID_BRENNET_COPY);
    if (s.nMax > 0)
        AppendState(menu, TEXT_COLLAPSE, ID_BRENNET_MIN_SELECT);
    if (s.nMin > 0)
        AppendState(menu, TEXT_EXPAND, ID_BRENNET_MAX_SELECT);
    menu.AppendMenu(MF_SEPARATOR);
}

void CBrennet::SetLinePopupMenu(CMenu& menu)
{
    AppendState(menu, TEXT_DELETE, ID_BRENNET_DELETE);
}

void CBrennet::SetViewPopupMenu(CMenu& menu)
{
    AppendState(menu, TEXT_UNDO, ID_BRENNET_UNDO, m_pUnRedo == nullptr || !m_pUnRedo->UndoEnable());
    AppendState(menu, TEXT_REDO, ID_BRENNET_REDO, m_pUnRedo == nullptr || !m_pUnRedo->RedoEnable());
    AppendState(menu, TEXT_SELECT_ALL, ID_BRENNET_SELECT_ALL, m_pPlugInList->GetCount() == 0);
    AppendState(menu, TEXT_PASTE, ID_BRENNET_PASTE, m_CopyList.GetCount() == 0);
}

void CBrennet::AppendBoxEntries(CMenu& menu, CSmpEffect* pEffect, int nPlugins)
{
    SetPopupMenu(menu, &m_State);
    AppendState(menu, TEXT_DELETE, ID_BRENNET_DELETE);
    if (nPlugins == 1)
        AppendState(menu, TEXT_RENAME, ID_BRENNET_RENAME, pEffect != nullptr && IsNamedByItself(pEffect->m_nUniqueID));
}

void CBrennet::BuildPopupMenu(CPoint windowPoint, CMenu& menu)
{
    menu.CreatePopupMenu();
    const CPoint point = m_pTransform->LogToPhy(windowPoint);
    if (Selection().GetCount() > 0 && IsPointAtSelectObj(point))
    {
        CheckPluginState(m_State);
        if (m_State.nPlugins > 0)
            AppendBoxEntries(menu, m_State.pLastPlugin, m_State.nPlugins);
        else
            SetLinePopupMenu(menu);
        return;
    }
    Selection().CancleSelect();
    Refresh();
    if (CSmpEffect* pEffect = IsRClickOnVst(point))
    {
        CheckPluginState(m_State);
        AppendBoxEntries(menu, pEffect, 1);
    }
    else if (IsRClickOnLine(point))
        SetLinePopupMenu(menu);
    else
        SetViewPopupMenu(menu);
}

void CBrennet::SetNotePopupMenu(CMenu& menu)
{
    AppendState(menu, TEXT_EDIT_NOTE, ID_BRENNET_EDIT_NOTE);
    AppendState(menu, TEXT_DELETE, ID_BRENNET_DELETE_NOTE);
}

void CBrennet::ShowNoteMenu(CPoint windowPoint)
{
    CMenu menu;
    menu.CreatePopupMenu();
    SetNotePopupMenu(menu);
    TrackMenu(menu, windowPoint);
}

void CBrennet::ShowPopupMenu(CPoint windowPoint)
{
    CMenu menu;
    BuildPopupMenu(windowPoint, menu);
    TrackMenu(menu, windowPoint);
}

void CBrennet::TrackMenu(CMenu& menu, CPoint windowPoint)
{
    CPoint screen = windowPoint;
    if (m_hWnd != nullptr)
        ::ClientToScreen(m_hWnd, &screen);
    const UINT nCommand = s_pfnTrackMenu(menu.GetSafeHmenu(), screen, m_hWnd);
    if (nCommand != 0 && m_hWnd != nullptr)
        ::PostMessage(m_hWnd, WM_COMMAND, nCommand, 0);
}

// ---- selection commands

void CBrennet::OnEditSelectAll()
{
    m_pTessel->OnSelectAll();
    Refresh();
}

void CBrennet::OnEditCancelSelect()
{
    m_pTessel->OnCancelSelect();
    Refresh();
}

void CBrennet::OnEditDelete()
{
    DeletePending();
    if (Selection().GetCount() > 0 || m_pTessel->m_pDrawTextObject->GetSelectCount() > 0)
        m_pTessel->OnSymDel();
}

// ---- state commands

// The removed links (when any) and the state changes go in as one step.
void CBrennet::RecordStates(SOBJ_DATA& lines, SOBJ_DATA& updates, OP_TYPE op)
{
    m_pUnRedo->SetSameDo(1);
    if (lines.m_LineList.GetCount() > 0)
        m_pUnRedo->Add(&lines, OP_DELETE);
    if (updates.m_PluginUpdateList.GetCount() > 0)
        m_pUnRedo->Add(&updates, op);
    m_pUnRedo->SetSameDo(0);
}

void CBrennet::DealPlugStateUnRedoData(int bDisconnect)
{
    SOBJ_DATA lines, updates;
    lines.m_nKind = SOBJ_LINES;
    updates.m_nKind = SOBJ_UPDATE;
    for (CSmpEffect* pEffect : SelectedEffects())
    {
        if ((pEffect->m_bDisconnected != 0) != (bDisconnect != 0))
            continue;
        if (bDisconnect)
            AddLinks(*pEffect, lines.m_LineList);
        SPluginUpdate update = StateUpdate(*pEffect);
        update.m_nOldDisconnect = bDisconnect ? 0 : 1;
        TakeNewState(update, *pEffect);
        updates.m_PluginUpdateList.Add(update);
    }
    if (updates.m_PluginUpdateList.GetCount() > 0)
        RecordStates(lines, updates, OP_STATE);
}

int CBrennet::SetDisConnectState(int bDisconnect)
{
    SOBJ_DATA lines, updates;
    lines.m_nKind = SOBJ_LINES;
    updates.m_nKind = SOBJ_UPDATE;
    int nResult = 0;
    for (int i = 0; i < Selection().GetCount(); ++i)
    {
        CSmpEffect* pEffect = SelectedEffect(i);
        if (pEffect == nullptr || IsOldFormatOn502(*pEffect) || (pEffect->m_bDisconnected != 0) == (bDisconnect != 0))
            continue;
        SPluginUpdate update = StateUpdate(*pEffect);
        if (!bDisconnect && pEffect->IsOutOfRamIfCaclThis())
            continue;
        pEffect->CalcDataCount(!bDisconnect);
        pEffect->m_bDisconnected = bDisconnect;
        const int nAnswer = g_DspManager.CanConnect(pEffect, bDisconnect ? 0 : 1);
        if (bDisconnect && nAnswer == 0)
        {
            RestoreState(*pEffect, update);
            pEffect->CalcDataCount(true);   // a refused disconnect keeps its resources booked
            continue;
        }
        if (bDisconnect)
            AddLinks(*pEffect, lines.m_LineList);
        TakeNewState(update, *pEffect);
        updates.m_PluginUpdateList.Add(update);
        nResult += bDisconnect ? nAnswer : 1;
    }
    if (nResult != 0)
    {
        RecordStates(lines, updates, OP_STATE);
        g_DspManager.UpdateEx(false, false);
    }
    return nResult;
}

// Each selected effect the rule accepts gets the change; the compiler's answer keeps it (and
// counts) or takes it back. The kept changes are one step.
template <class ACCEPTS, class APPLY> int CBrennet::ChangeStates(ACCEPTS accepts, APPLY apply)
{
    SOBJ_DATA none, updates;
    updates.m_nKind = SOBJ_UPDATE;
    int nResult = 0;
    for (int i = 0; i < Selection().GetCount(); ++i)
    {
        CSmpEffect* pEffect = SelectedEffect(i);
        if (pEffect == nullptr || !accepts(*pEffect))
            continue;
        SPluginUpdate update = StateUpdate(*pEffect);
        const int nAnswer = apply(*pEffect);
        if (nAnswer == 0)
        {
            RestoreState(*pEffect, update);   // the compiler did not take it: the box says so
            continue;
        }
        TakeNewState(update, *pEffect);
        updates.m_PluginUpdateList.Add(update);
        nResult += nAnswer;
    }
    if (nResult != 0)
    {
        RecordStates(none, updates, OP_STATE);
        g_DspManager.UpdateEx(false, false);
    }
    return nResult;
}

int CBrennet::SetSideRoadState(int bBypass)
{
    return ChangeStates(
        [](const CSmpEffect& e) { return e.m_nPortKind == KIND_THROUGH && !e.m_bMute && !e.m_bDisconnected; },
        [&](CSmpEffect& e) {
            e.m_bBypass = bBypass;
            return g_DspManager.SidePass(&e, bBypass);
        });
}

int CBrennet::SetMuteState(int bMute)
{
    return ChangeStates(
        [&](const CSmpEffect& e) { return e.m_nPortKind != KIND_SINK && !e.m_bDisconnected && (bMute || e.m_bMute); },
        [&](CSmpEffect& e) {
            e.m_bBypass = 0;
            e.m_bMute = bMute;
            return g_DspManager.Mute(&e, bMute);
        });
}

void CBrennet::OnEditDisconnect()
{
    std::vector<int> wasConnected;
    for (int i = 0; i < Selection().GetCount(); ++i)
        if (CSmpEffect* pEffect = SelectedEffect(i))
            if (!pEffect->m_bDisconnected)
                wasConnected.push_back(pEffect->m_nPlugInID);
    if (SetDisConnectState(1) == 0)
        return;
    // Links go only from the effects that this command disconnected.
    std::vector<int> disconnected;
    for (int nID : wasConnected)
        if (const CSmpEffect* pEffect = m_pPlugInList->GetPlugInByID(nID))
            if (pEffect->m_bDisconnected)
                disconnected.push_back(nID);
    RemoveSelectedLinks(&disconnected);
    Refresh();
    RefreshPluginView(nullptr);
}

void CBrennet::DeleteSelectListSChannel()
{
    RemoveSelectedLinks(nullptr);
}

void CBrennet::RemoveSelectedLinks(const std::vector<int>* pOnly)
{
    for (int i = Selection().GetCount() - 1; i >= 0; --i)
    {
        const CSelObj sel = Selection()[i];
        CSmpEffect* pEffect = SelectedEffect(i);
        if (sel.m_nType == CSelObj::TYPE_LINK)
            Selection().RemoveAt(i);
        else if (pEffect != nullptr &&
                 (pOnly == nullptr || std::find(pOnly->begin(), pOnly->end(), sel.m_nPlugInID) != pOnly->end()))
        {
            for (int j = 0; j < m_pPlugInList->GetCount(); ++j)
                if (CSmpEffect* pOther = m_pPlugInList->GetAt(j))
                    DeleteLinkSChannel(*pOther, sel.m_nPlugInID);
            pEffect->m_ChannelList.RemoveAll();
        }
    }
}

void CBrennet::DeleteLinkSChannel(CSmpEffect& effect, int nID)
{
    for (int i = effect.m_ChannelList.GetCount() - 1; i >= 0; --i)
        if (effect.m_ChannelList[i].m_nPeerID == nID)
            effect.m_ChannelList.RemoveAt(i);
}

static void AfterStateCommand(CBrennet& facade, int nResult)
{
    if (nResult != 0)
        facade.RefreshPluginView(nullptr);
}

void CBrennet::OnEditReconnect() { AfterStateCommand(*this, SetDisConnectState(0)); Refresh(); }
void CBrennet::OnEditSideRoad() { AfterStateCommand(*this, SetSideRoadState(1)); Refresh(); }
void CBrennet::OnEditNoSideRoad() { AfterStateCommand(*this, SetSideRoadState(0)); Refresh(); }
void CBrennet::OnEditMute() { AfterStateCommand(*this, SetMuteState(1)); Refresh(); }
void CBrennet::OnEditRespeak() { AfterStateCommand(*this, SetMuteState(0)); Refresh(); }

// ---- alignment and layout

std::vector<CSmpEffect*> CBrennet::SelectedEffects() const
{
    std::vector<CSmpEffect*> effects;
    for (int i = 0; i < Selection().GetCount(); ++i)
        if (CSmpEffect* pEffect = SelectedEffect(i))
            effects.push_back(pEffect);
    return effects;
}

std::vector<CSmpEffect*> CBrennet::AllEffects() const
{
    std::vector<CSmpEffect*> effects;
    for (int i = 0; i < m_pPlugInList->GetCount(); ++i)
        if (CSmpEffect* pEffect = m_pPlugInList->GetAt(i))
            effects.push_back(pEffect);
    return effects;
}

CBrennet::SNotedPositions CBrennet::NotePositions(const std::vector<CSmpEffect*>& effects)
{
    SNotedPositions noted;
    for (const CSmpEffect* e : effects)
    {
        noted.oldPos.push_back(CPoint(e->m_x, e->m_y));
        noted.ids.push_back(e->m_nPlugInID);
    }
    return noted;
}

bool CBrennet::AnyMoved(const SNotedPositions& noted) const
{
    for (size_t i = 0; i < noted.ids.size(); ++i)
    {
        const CSmpEffect* pEffect = m_pPlugInList->GetPlugInByID(noted.ids[i]);
        if (pEffect != nullptr && CPoint(pEffect->m_x, pEffect->m_y) != noted.oldPos[i])
            return true;
    }
    return false;
}

void CBrennet::RecordPositions(const SNotedPositions& noted, int nKind)
{
    SOBJ_DATA record;
    record.m_nKind = nKind;
    for (size_t i = 0; i < noted.ids.size(); ++i)
    {
        const CSmpEffect* pEffect = m_pPlugInList->GetPlugInByID(noted.ids[i]);
        if (pEffect == nullptr)
            continue;
        SPluginUpdate update;
        update.m_nPlugInID = noted.ids[i];
        update.m_nOldX = noted.oldPos[i].x;
        update.m_nOldY = noted.oldPos[i].y;
        update.m_nNewX = pEffect->m_x;
        update.m_nNewY = pEffect->m_y;
        record.m_PluginUpdateList.Add(update);
    }
    m_pUnRedo->SetSameDo(1);
    m_pUnRedo->Add(&record, OP_UPDATE);
    m_pUnRedo->SetSameDo(0);
}

void CBrennet::AlignSelection(bool bLeft)
{
    const std::vector<CSmpEffect*> effects = SelectedEffects();
    if (effects.size() < 2)
        return;
    int nEdge = bLeft ? effects[0]->m_x : effects[0]->m_y;
    for (CSmpEffect* e : effects)
        nEdge = std::min(nEdge, bLeft ? e->m_x : e->m_y);
    const SNotedPositions noted = NotePositions(effects);
    for (CSmpEffect* e : effects)
        (bLeft ? e->m_x : e->m_y) = nEdge;
    RecordPositions(noted, SOBJ_UPDATE);
    Refresh();
}

void CBrennet::SpreadSelection(bool bHorizontal)
{
    std::vector<CSmpEffect*> effects = SelectedEffects();
    if (effects.size() < 2)
        return;
    std::stable_sort(effects.begin(), effects.end(), [&](const CSmpEffect* a, const CSmpEffect* b) {
        return bHorizontal ? a->m_x < b->m_x : a->m_y < b->m_y;
    });
    int nStart = bHorizontal ? effects[0]->m_x : effects[0]->m_y;
    bHorizontal ? m_pTessel->ModigyVstOffset_X(nStart) : m_pTessel->ModigyVstOffset_Y(nStart);
    const SNotedPositions noted = NotePositions(effects);
    for (size_t i = 0; i < effects.size(); ++i)
    {
        CSmpEffect* e = effects[i];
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
    RecordPositions(noted, SOBJ_UPDATE);
    Refresh();
}

void CBrennet::OnPluginOnLeft() { AlignSelection(true); }
void CBrennet::OnPluginOnTop() { AlignSelection(false); }
void CBrennet::OnPluginLevelEq() { SpreadSelection(true); }
void CBrennet::OnPluginVerEq() { SpreadSelection(false); }

void CBrennet::OnAutoAlign()
{
    if (!m_bDrawGrid)
        return;
    const std::vector<CSmpEffect*> effects = AllEffects();
    const SNotedPositions noted = NotePositions(effects);
    for (CSmpEffect* e : effects)
    {
        CPoint at(e->m_x, e->m_y);
        m_pTessel->ModigyVstOffset(at);
        e->m_x = at.x;
        e->m_y = at.y;
    }
    if (AnyMoved(noted))
        RecordPositions(noted, SOBJ_MOVE);
    Refresh();
}

void CBrennet::OnWholeAdjustPostion()
{
    const std::vector<CSmpEffect*> effects = AllEffects();
    if (effects.size() < 2)
        return;
    const SNotedPositions noted = NotePositions(effects);
    CPluginLayout(m_pPlugInList, m_hWnd).Layout();
    if (AnyMoved(noted))
        RecordPositions(noted, SOBJ_MOVE);
    if (m_hWnd != nullptr)
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

// ---- renaming

// The last selected effect; a selection of links names none.
CSmpEffect* CBrennet::EffectToRename() const
{
    for (int i = Selection().GetCount() - 1; i >= 0; --i)
        if (CSmpEffect* pEffect = SelectedEffect(i))
            return pEffect;
    return nullptr;
}

void CBrennet::OnEditReName()
{
    ModifyVstName();
    Refresh();
}

void CBrennet::ModifyVstName()
{
    CSmpEffect* pEffect = EffectToRename();
    if (pEffect == nullptr || IsMicrophone(pEffect->m_nUniqueID))
        return;
    CUIInputDlg dlg;
    dlg.SetDlgTitle(HardGraph::Text(TEXT_RENAME));
    dlg.SetLimitText(NAME_CHARS);
    dlg.SetText(HardGraph::FromAnsi(pEffect->m_szName, sizeof(pEffect->m_szName)));
    if (dlg.DoModal(m_pView) != IDOK)
        return;
    SPluginUpdate update;
    HardGraph::ToAnsi(dlg.GetText(), update.m_szNewName, sizeof(update.m_szNewName));
    if (strcmp(update.m_szNewName, pEffect->m_szName) == 0)
        return;
    update.m_nPlugInID = pEffect->m_nPlugInID;
    update.m_bNameChanged = 1;
    memcpy(update.m_szOldName, pEffect->m_szName, sizeof(update.m_szOldName));
    update.m_szOldName[sizeof(update.m_szOldName) - 1] = 0;
    SOBJ_DATA record;
    record.m_nKind = SOBJ_UPDATE;
    record.m_PluginUpdateList.Add(update);
    m_pUnRedo->SetSameDo(1);
    m_pUnRedo->Add(&record, OP_UPDATE);
    m_pUnRedo->SetSameDo(0);
    memcpy(pEffect->m_szName, update.m_szNewName, sizeof(pEffect->m_szName));
    NotifyUndoState();
}

// ---- clipboard

void CBrennet::OnEditCopy()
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
            if (!IsVstInSelectList(end.m_nPeerID))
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

void CBrennet::OnEditPaste()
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
        if (copy.m_nPlugInID < 0 || copy.m_nPlugInID >= COPY_ID_LIMIT ||
            CDrawHardPlugIn::IsRefusedSecondOutput(m_pPlugInList, HardGraph::FromAnsi(copy.m_szPath, SPlugin::PATH_SIZE)))
            continue;
        CSmpEffect* pEffect = m_pDealEntry->LoadPlugin(copy.m_szPath);
        if (pEffect == nullptr)
            continue;
        pasted[copy.m_nPlugInID] = pEffect;
        m_CopyIdMap[copy.m_nPlugInID] = pEffect->m_nPlugInID;
    }
    bool bSource = false, bSink = false;
    for (int i = 0; i < nCopies; ++i)
    {
        SPlugin copy = m_CopyList[i];
        CSmpEffect* pEffect = copy.m_nPlugInID >= 0 && copy.m_nPlugInID < COPY_ID_LIMIT ? pasted[copy.m_nPlugInID] : nullptr;
        if (pEffect == nullptr)
            continue;
        copy.PasteData(pEffect);
        Selection().Add(CSelObj::Effect(pEffect->m_nPlugInID));
        for (int j = 0; !pEffect->m_bDisconnected && j < (int)copy.m_LineList.GetCount(); ++j)
        {
            const SLINE& line = copy.m_LineList[j];
            CSmpEffect* pPeer = line.nPeerID >= 0 && line.nPeerID < COPY_ID_LIMIT ? pasted[line.nPeerID] : nullptr;
            if (pPeer != nullptr && !pPeer->m_bDisconnected)
                pEffect->m_ChannelList.Add(SChannelAttr(line.nDirection, line.nPin, pPeer->m_nPlugInID, line.nPeerPin));
        }
        const int nIn = (int)pEffect->m_InputPins.GetCount(), nOut = (int)pEffect->m_OutputPins.GetCount();
        bSource = bSource || (nIn == 0 && nOut > 0);
        bSink = bSink || (nIn > 0 && nOut == 0);
        SPlugin undo;
        undo.CopyPlugin(pEffect);
        record.m_PluginList.Add(undo);
    }
    if (record.m_PluginList.GetCount() > 0)
        m_pUnRedo->Add(&record, OP_ADD);
    m_pUnRedo->SetSameDo(0);
    m_pPlugInList->EndEdit();
    if (bSource && bSink)
        g_DspManager.UpdateEx(true, true);
    Refresh();
}
