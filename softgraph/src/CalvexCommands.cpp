// The facade's own commands: the canvas menu's microphone entry, the state rules with their undo
// records, deletion with processing halted, and the bracket in which links change.
#include "Calvex.h"
#include <algorithm>
#include <vector>
#include "EngineEdit.h"
#include "GraphHelpers.h"

namespace
{
enum
{
    TEXT_ENGINE_BUSY = 564,   // processing could not be halted: engine 0's block outlasted the wait
    TEXT_CAPTION = 1,
    TEXT_MIC_TO_TYPE_1 = 531,
    TEXT_MIC_TO_TYPE_3 = 532,
    MIC_TYPE_1 = 1,
    MIC_TYPE_2 = 2,
    MIC_TYPE_3 = 3,
};
} // namespace

CTestHook<CCalvex::PFN_TRACK_MENU> CCalvex::s_pfnTrackMenu(&CGraphFacade::TrackAtCursor);

namespace
{
// Processing halted and the level bars kept out for the scope.
class CEngineLinkEdit : public CGraphFacade::CLinkEdit
{
public:
    explicit CEngineLinkEdit(SonaferDealEntry* pEngine) : m_Edit(pEngine) {}
    bool CanEdit() const override { return m_Edit.CanEdit(); }

private:
    CEngineEdit m_Edit;
};
} // namespace

std::unique_ptr<CGraphFacade::CLinkEdit> CCalvex::OpenLinkEdit()
{
    return std::unique_ptr<CLinkEdit>(new CEngineLinkEdit(m_pDealEntry));
}

// ---- the selection's states

// The ASIO nodes alone cannot be deleted.
int CCalvex::OnUpdateEditDelete(CCmdUI* p)
{
    CheckPluginState(m_State);
    return Answer(p, m_pTessel->m_pDrawTextObject->GetSelectCount() > 0 || m_State.nPlugins > 0 || m_State.nLines > 0);
}

// ---- menus

// The view answers with the card's microphone type and handles the entry's command.
void CCalvex::AppendCanvasEntries(CMenu& menu)
{
    const LRESULT nType = m_hWnd != nullptr ? ::SendMessage(m_hWnd, WM_GET_MIC_TYPE, 0, 0) : 0;
    if (nType == MIC_TYPE_1)
        AppendState(menu, TEXT_MIC_TO_TYPE_3, ID_CALVEX_MIC_TYPE_3);
    else if (nType >= MIC_TYPE_2 && nType <= MIC_TYPE_3)
        AppendState(menu, TEXT_MIC_TO_TYPE_1, ID_CALVEX_MIC_TYPE_1);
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
    const std::unique_ptr<CLinkEdit> edit = OpenLinkEdit();
    if (!edit->CanEdit())
    {
        TellLinksBusy();
        return;
    }
    m_pPlugInList->BeginEdit();
    m_pTessel->OnSymDel();
    m_pPlugInList->EndEdit();
}

// ---- state commands: flags and undo records only; the engine reads the flags block by block

// A disconnected effect is neither muted nor bypassed; there is no resource check.
int CCalvex::SetDisConnectState(int bDisconnect)
{
    return ChangeStates([&](const CSmpEffect& e) { return (e.m_bDisconnected != 0) != (bDisconnect != 0); },
                        [&](CSmpEffect& e) {
                            e.m_bMute = 0;
                            e.m_bBypass = 0;
                            e.m_bDisconnected = bDisconnect;
                            return 1;
                        },
                        bDisconnect != 0);
}

int CCalvex::SetSideRoadState(int bBypass)
{
    return ChangeStates(
        [&](const CSmpEffect& e) { return !e.m_bDisconnected && !e.m_bMute && (e.m_bBypass != 0) != (bBypass != 0); },
        [&](CSmpEffect& e) {
            e.m_bBypass = bBypass;
            return 1;
        });
}

int CCalvex::SetMuteState(int bMute)
{
    return ChangeStates(
        [&](const CSmpEffect& e) { return !e.m_bDisconnected && (e.m_bMute != 0) != (bMute != 0); },
        [&](CSmpEffect& e) {
            e.m_bMute = bMute;
            e.m_bBypass = 0;
            return 1;
        });
}

void CCalvex::TellLinksBusy()
{
    TellEngineBusy(m_hWnd);
}

void CCalvex::TellEngineBusy(HWND hOwner)
{
    s_pfnMessageBox(hOwner, Text(TEXT_ENGINE_BUSY), Text(TEXT_CAPTION), MB_ICONWARNING);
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

