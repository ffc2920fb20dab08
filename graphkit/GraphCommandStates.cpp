/*
 * Works out from the current selection, plug-in list and undo object whether a command is on, and
 * hands the result through Answer to the menu item and the caller. CheckPluginState does the
 * detailed count by state; simpler questions go through GetSelectPlugCount or the lists
 * themselves. AnyInState leaves its counts in the facade's m_State, where they stay until the next
 * count overwrites them.
 */
#include "GraphCommandStates.h"
#include "GraphFacade.h"
#include "GraphHelpers.h"

namespace
{
enum
{
    KIND_THROUGH = 1,
    KIND_SINK = 2,
};
} // namespace

CGraphCommandStates::CGraphCommandStates(CGraphFacade& facade) : m_Facade(facade) {}

int CGraphCommandStates::Answer(CCmdUI* pCmdUI, bool bOn)
{
    if (pCmdUI != nullptr)
        pCmdUI->Enable(bOn);
    return bOn ? 1 : 0;
}

void CGraphCommandStates::CheckPluginState(PluginState& state)
{
    CSelObjList& selection = m_Facade.Selection();
    // Starts from fresh counts, otherwise a second call with the same state would add to the
    // first.
    state = PluginState();
    for (int i = 0; i < selection.GetCount(); ++i)
    {
        if (selection[i].m_nType == CSelObj::TYPE_LINK)
        {
            ++state.nLines;
            continue;
        }
        CSmpEffect* pEffect = m_Facade.SelectedEffect(i);
        if (pEffect == nullptr)
            continue;
        if (GraphKit::IsAsioNode(pEffect->m_nPlugInID))
        {
            ++state.nNodes;
            continue;
        }
        ++state.nPlugins;
        // The last plug-in in selection order wins, while GetOnePluginFromSelList gives the first.
        state.pLastPlugin = pEffect;
        if (pEffect->m_bDisconnected)
            ++state.nDisconnect;
        else
        {
            ++state.nConnect;
            // A connected, unmuted, bypassed effect of kind KIND_THROUGH adds to nConnect, nNoMute
            // and nSidePass. Once muted it adds to nMute and to neither bypass count;
            // disconnected, it adds to no mute or bypass count at all.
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

int CGraphCommandStates::GetSelectPlugCount()
{
    int n = 0;
    for (int i = 0; i < m_Facade.Selection().GetCount(); ++i)
        n += m_Facade.SelectedPlugin(i) != nullptr;
    return n;
}

// The ASIO nodes are effects of the list but no plug-ins: the first selected plug-in is named.
CSmpEffect* CGraphCommandStates::GetOnePluginFromSelList()
{
    for (int i = 0; i < m_Facade.Selection().GetCount(); ++i)
        if (CSmpEffect* pPlugin = m_Facade.SelectedPlugin(i))
            return pPlugin;
    return nullptr;
}

int CGraphCommandStates::AnyInState(CCmdUI* pCmdUI, int PluginState::*pnCount)
{
    CheckPluginState(m_Facade.m_State);
    return Answer(pCmdUI, m_Facade.m_State.*pnCount > 0);
}

int CGraphCommandStates::OnUpdateEditCancelSelect(CCmdUI* p) { return Answer(p, m_Facade.Selection().GetCount() > 0); }

int CGraphCommandStates::OnUpdateArrange(CCmdUI* p) { return Answer(p, GetSelectPlugCount() > 1); }

int CGraphCommandStates::OnUpdateMenuSnapShots(CCmdUI* p) { return Answer(p, GetSelectPlugCount() == 1); }

int CGraphCommandStates::OnUpdateEditUndo(CCmdUI* p)
{
    return Answer(p, m_Facade.m_pUnRedo != nullptr && m_Facade.m_pUnRedo->UndoEnable());
}

int CGraphCommandStates::OnUpdateEditRedo(CCmdUI* p)
{
    return Answer(p, m_Facade.m_pUnRedo != nullptr && m_Facade.m_pUnRedo->RedoEnable());
}

// Everything is every plug-in and every link (each link has an end in two channel lists). The
// ASIO nodes are left out of the count: select all takes them, a selection that has every plug-in
// and link is everything without them too.
int CGraphCommandStates::OnUpdateEditSelectAll(CCmdUI* p)
{
    CPlugInList* pList = m_Facade.m_pPlugInList;
    int nAll = 0, nNodes = 0, nEnds = 0;
    for (int i = 0; i < pList->GetCount(); ++i)
        if (const CSmpEffect* pEffect = pList->GetAt(i))
        {
            ++nAll;
            nNodes += GraphKit::IsAsioNode(pEffect->m_nPlugInID);
            // The nodes' ends count too: a link between a plug-in and a node has one end in each
            // list, and the halving below needs both.
            nEnds += pEffect->m_ChannelList.GetCount();
        }
    CSelObjList& selection = m_Facade.Selection();
    int nSelected = 0;
    for (int i = 0; i < selection.GetCount(); ++i)
    {
        const CSelObj& sel = selection[i];
        nSelected += sel.m_nType != CSelObj::TYPE_EFFECT || !GraphKit::IsAsioNode(sel.m_nPlugInID);
    }
    // Two plug-ins, two nodes and three links give 4 - 2 + 6 / 2 = 5. With both plug-ins and the
    // three links selected the command is off, whether or not the nodes are selected; with one
    // link fewer it is on. An empty graph keeps it off.
    return Answer(p, nAll > 0 && nSelected != nAll - nNodes + nEnds / 2);
}
