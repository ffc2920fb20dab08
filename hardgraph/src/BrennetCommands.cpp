// The facade's own commands: the device disconnect, the state rules with their undo records and
// relinking, deletion, and what renaming, loading and paste leave to the hardware graph.
#include "Brennet.h"
#include <DeviceManager.h>
#include <KxMicrocode.h>
#include "GraphHelpers.h"

namespace
{
enum
{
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

// A program of the old format (0) does not run on the DSP 502.
bool IsOldFormatOn502(const CSmpEffect& effect)
{
    return g_DspManager.m_DspType == DSP_TYPE_502 && effect.m_pKxRecord != nullptr &&
           effect.m_pKxRecord->format == KX_FORMAT_SMALL;
}
} // namespace

CTestHook<CBrennet::PFN_TRACK_MENU> CBrennet::s_pfnTrackMenu(&CGraphFacade::TrackAtCursor);

void CBrennet::OnCommand(UINT wParam, long lParam)
{
    CGraphFacade::OnCommand(wParam, lParam);
}

int CBrennet::OnEditorCommand(UINT nID)
{
    if (nID != ID_BRENNET_DISCONNECT_DEVICE)
        return 0;
    if (m_pDeviceManager != nullptr)
        m_pDeviceManager->DisconnectDevice();
    return 1;
}

// ---- the selection's states

int CBrennet::OnUpdateEditDelete(CCmdUI* p)
{
    return Answer(p, Selection().GetCount() > 0 || m_pTessel->m_pDrawTextObject->GetSelectCount() > 0);
}

// ---- menus

// ---- selection commands

void CBrennet::OnEditDelete()
{
    DeletePending();
    if (Selection().GetCount() > 0 || m_pTessel->m_pDrawTextObject->GetSelectCount() > 0)
        m_pTessel->OnSymDel();
}

// ---- state commands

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
            GraphKit::AddRemovedLinks(*pEffect, lines.m_LineList);
        SPluginUpdate update = GraphKit::StateUpdate(*pEffect);
        update.m_nOldDisconnect = bDisconnect ? 0 : 1;
        GraphKit::TakeNewState(update, *pEffect);
        updates.m_PluginUpdateList.Add(update);
    }
    if (updates.m_PluginUpdateList.GetCount() > 0)
        RecordStates(lines, updates, OP_STATE);
}

// A disconnect frees the effect's resources unless the compiler refuses it; allowing the
// connection again needs room for them.
int CBrennet::SetDisConnectState(int bDisconnect)
{
    return ChangeStates(
        [&](const CSmpEffect& e) { return !IsOldFormatOn502(e) && (e.m_bDisconnected != 0) != (bDisconnect != 0); },
        [&](CSmpEffect& e) {
            if (!bDisconnect && e.IsOutOfRamIfCaclThis())
                return 0;
            e.CalcDataCount(!bDisconnect);
            e.m_bDisconnected = bDisconnect;
            const int nAnswer = g_DspManager.CanConnect(&e, bDisconnect ? 0 : 1);
            if (!bDisconnect)
                return 1;
            if (nAnswer == 0)
            {
                e.m_bDisconnected = 0;
                e.CalcDataCount(true);   // a refused disconnect keeps its resources booked
            }
            return nAnswer;
        },
        bDisconnect != 0);
}

// A state change that the compiler took is relinked and sent (the changes only).
void CBrennet::AfterStateChange()
{
    g_DspManager.UpdateEx(false, false);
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

// ---- renaming

// The microphone effects show the card's microphone mode as their name.
bool CBrennet::IsRenameRefused(const CSmpEffect& effect) const
{
    return IsMicrophone(effect.m_nUniqueID);
}

bool CBrennet::IsRenameGreyed(const CSmpEffect& effect) const
{
    return IsNamedByItself(effect.m_nUniqueID);
}

// ---- clipboard

// Pasted effects play once a source and a sink are among them: relinked and sent whole.
void CBrennet::AfterSourceAndSinkPasted()
{
    g_DspManager.UpdateEx(true, true);
}
