// The facade's commands: the dispatcher, the context menu, the state commands with their undo
// records and relinking, deletion, renaming, and paste.
#include "Brennet.h"
#include <DeviceManager.h>
#include <KxMicrocode.h>
#include <algorithm>
#include <vector>
#include "GraphHelpers.h"

namespace
{
enum
{
    TEXT_DELETE = 70,
    TEXT_RENAME = 71,
    KIND_SOURCE = 0,
    KIND_THROUGH = 1,
    KIND_SINK = 2,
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

void RestoreState(CSmpEffect& effect, const SPluginUpdate& update)
{
    effect.m_bBypass = update.m_nOldBypass;
    effect.m_bDisconnected = update.m_nOldDisconnect;
    effect.m_bMute = update.m_nOldMute;
}

// A program of the old format (0) does not run on the DSP 502.
bool IsOldFormatOn502(const CSmpEffect& effect)
{
    return g_DspManager.m_DspType == DSP_TYPE_502 && effect.m_pKxRecord != nullptr &&
           effect.m_pKxRecord->format == KX_FORMAT_SMALL;
}
} // namespace

CBrennet::PFN_TRACK_MENU CBrennet::s_pfnTrackMenu = &CGraphFacade::TrackAtCursor;

UINT CBrennet::TrackMenuCommand(HMENU hMenu, CPoint ptScreen, HWND hOwner)
{
    return s_pfnTrackMenu(hMenu, ptScreen, hOwner);
}

int CBrennet::OpenPluginWindow(CSmpEffect* pEffect)
{
    return s_pfnOpenWindow != nullptr ? s_pfnOpenWindow(pEffect, m_hWnd, m_pUnRedo) : 0;
}

void CBrennet::OnCommand(UINT wParam, long)
{
    switch (LOWORD(wParam))
    {
    case ID_BRENNET_COPY: OnEditCopy(); return;
    case ID_BRENNET_PASTE: OnEditPaste(); return;
    case ID_BRENNET_RENAME: OnEditReName(); return;
    case ID_BRENNET_EDIT_NOTE: EditNoteAtRButton(); return;
    case ID_BRENNET_DELETE_NOTE: DeleteSelectedNotes(); return;
    case ID_BRENNET_EDITOR_WINDOW: OpenLastSelectedWindow(); return;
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

int CBrennet::OnUpdateEditDelete(CCmdUI* p)
{
    return Answer(p, Selection().GetCount() > 0 || m_pTessel->m_pDrawTextObject->GetSelectCount() > 0);
}

// ---- menus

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

// ---- selection commands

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
    for (int i = 0; i < Selection().GetCount(); ++i)
    {
        CSmpEffect* pEffect = SelectedEffect(i);
        if (pEffect == nullptr || (pEffect->m_bDisconnected != 0) != (bDisconnect != 0))
            continue;
        if (bDisconnect)
            AddLinks(*pEffect, lines.m_LineList);
        SPluginUpdate update = GraphKit::StateUpdate(*pEffect);
        update.m_nOldDisconnect = bDisconnect ? 0 : 1;
        GraphKit::TakeNewState(update, *pEffect);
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
        SPluginUpdate update = GraphKit::StateUpdate(*pEffect);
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
        GraphKit::TakeNewState(update, *pEffect);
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
        SPluginUpdate update = GraphKit::StateUpdate(*pEffect);
        const int nAnswer = apply(*pEffect);
        if (nAnswer == 0)
        {
            RestoreState(*pEffect, update);   // the compiler did not take it: the box says so
            continue;
        }
        GraphKit::TakeNewState(update, *pEffect);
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

// ---- alignment


// ---- renaming

// The microphone effects show the card's microphone mode as their name.
bool CBrennet::IsRenameRefused(const CSmpEffect& effect) const
{
    return IsMicrophone(effect.m_nUniqueID);
}

// ---- clipboard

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
            CDrawHardPlugIn::IsRefusedSecondOutput(m_pPlugInList, GraphKit::FromAnsi(copy.m_szPath, SPlugin::PATH_SIZE)))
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
