/*
 * Decides which KX effects may run on the DSP 502 and keeps the shared count of used program lines
 * in step with them. A loading effect passes the version checks, gets its record attached and is
 * accepted only in the full format. Binding the pins then adds the cost of its delay lines, and
 * releasing the effect takes the same amount back. PrecompileAll goes over a graph that already
 * exists, patches routing effects and cuts old-format ones out, links included.
 */
#include "C502Precompiler.h"
#include "C502ConfigContext.h"
#include "CompilerMessage.h"

namespace
{
// The unchecked cast holds because the adapter creates this class together with a
// C502ConfigContext.
const C502ConfigContext* Config(IConfigContext* p) { return static_cast<const C502ConfigContext*>(p); }
}

int C502Precompiler::ConstantRows() const { return m_pConfig != nullptr ? Config(m_pConfig)->ConstantCount() : 0; }
int C502Precompiler::IoEntries() const { return m_pConfig != nullptr ? Config(m_pConfig)->IoEntryCount() : 0; }

int C502Precompiler::OnPluginLoaded(CSmpEffect* pEffect)
{
    if (pEffect == nullptr)
        return 0;
    if (!CheckVersion(pEffect, UID_MIC_ROUTING, 20, L"V2.0") || !CheckVersion(pEffect, UID_ROUTING_A, 12, L"V1.2") ||
        !CheckVersion(pEffect, UID_ROUTING_B, 12, L"V1.2"))
        return 0;
    if (!AttachRecord(pEffect))
        return 0;
    if (pEffect->m_pKxRecord->format != KX_FORMAT_FULL)
    {
        // The 502 cannot run the old format: always said to a user who adds one, once per bulk edit.
        if (IsEditFinished())
            CCompilerMessage::Show(m_pContext, Text(417));
        else
            ShowNoticeOnce(417);
        return 0;
    }
    return AcceptRecord(pEffect);
}

void C502Precompiler::OnPinsBound(CSmpEffect* pEffect)
{
    // Every delay write register costs the five lines of its delay-line sequence.
    uint16_t nWrites = 0;
    for (int i = 0; i < pEffect->m_wRegisterCount; ++i)
        if (pEffect->m_pKxRecord->Register(i)->type == KX_REG_TRAM_WRITE)
            ++nWrites;
    // Kept on the effect so that OnReleased takes back exactly what is added here: three write
    // registers add 15 lines now and remove 15 later.
    pEffect->m_wDelayWriteCount = nWrites;
    if (m_pContext != nullptr)
        m_pContext->m_UsedCount.m_nISRAM = (uint16_t)(m_pContext->m_UsedCount.m_nISRAM + DELAY_SEQUENCE_LINES * nWrites);
}

void C502Precompiler::OnReleased(CSmpEffect* pEffect)
{
    if (m_pContext != nullptr)
        m_pContext->m_UsedCount.m_nISRAM =
            (uint16_t)(m_pContext->m_UsedCount.m_nISRAM - DELAY_SEQUENCE_LINES * pEffect->m_wDelayWriteCount);
    // Zeroed so that a second release subtracts nothing.
    pEffect->m_wDelayWriteCount = 0;
}

void C502Precompiler::CutOldFormatEffect(CSmpEffect* pEffect)
{
    pEffect->m_bDisconnected = 1;
    pEffect->m_bMute = pEffect->m_bBypass = 0;
    pEffect->m_pKxRecord->state = KX_STATE_DISCONNECTED;
    pEffect->CalcDataCount(false);
    CPlugInList* pList = m_pContext->m_pPlugInList;
    for (int i = 0; i < pEffect->m_ChannelList.GetCount(); ++i)
    {
        const SChannelAttr& link = pEffect->m_ChannelList[i];
        // The peer holds the mirror image of the link, with the direction flipped and the pins
        // swapped: output pin 2 to the peer's input pin 0 is stored there as input pin 0 from pin
        // 2. A peer that cannot be found has nothing to remove.
        CSmpEffect* pPeer = pList->GetPlugInByID(link.m_nPeerID);
        if (pPeer != nullptr)
            pPeer->m_ChannelList.RemoveByObj(
                SChannelAttr(1 - link.m_nDirection, link.m_nPeerPin, pEffect->m_nPlugInID, link.m_nPin));
    }
    // Emptied only after the loop, which still reads the links from this list.
    pEffect->m_ChannelList.RemoveAll();
}

int C502Precompiler::PrecompileAll()
{
    if (m_pContext == nullptr || m_pContext->m_pPlugInList == nullptr)
        return 0;
    CPlugInList* pList = m_pContext->m_pPlugInList;
    bool bOldFormatMet = false;
    for (int i = 0; i < pList->GetCount(); ++i)
    {
        CSmpEffect* pEffect = pList->GetAt(i);
        if (pEffect == nullptr || pEffect->m_pKxRecord == nullptr)
            continue;
        if (pEffect->m_pKxRecord->format == KX_FORMAT_FULL)
            RoutingPatch(pEffect);
        else if (pEffect->m_pKxRecord->format == KX_FORMAT_SMALL)
        {
            // Set for effects cut in an earlier run too, so the window is told each time as long
            // as one is in the graph.
            bOldFormatMet = true;
            if (!pEffect->m_bDisconnected)
                CutOldFormatEffect(pEffect);
        }
    }
    if (bOldFormatMet && m_pContext->m_hNotifyWnd != nullptr)
        SendMessageW(m_pContext->m_hNotifyWnd, WM_DEVICE_STATUS, DS_LINKS_CUT, 0);
    return 1;
}
