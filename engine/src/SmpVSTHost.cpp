#include "SmpVSTHost.h"
#include "SpecAsioHost.h"
#include "SmpEffect.h"
#include "LinkDeal.h"
#include "AudioBlock.h"
#include <stdlib.h>
#include <string.h>

CSmpVSTHost::CSmpVSTHost(CAsioManage* pAsioManage, int nKind)
    : CVSTHost(nKind), m_pAsioManage(pAsioManage), m_pDspContext(nullptr), m_nBlockChannels(0),
      m_bRunOrderPrepared(0), m_nBlockNodes(-1)
{
    memset(m_pResultBuffers, 0, sizeof(m_pResultBuffers));
    RegisterAsGraphHost();
}

CSmpVSTHost::~CSmpVSTHost() = default;

CEffect* CSmpVSTHost::CreateEffect()
{
    return new CSmpEffect(this, m_pDspContext);
}

CSpecAsioHost* CSmpVSTHost::AsioHost() const
{
    return m_pAsioManage != nullptr ? m_pAsioManage->m_pAsioHost : nullptr;
}

int CSmpVSTHost::UsedOutputs() const
{
    CSpecAsioHost* pHost = AsioHost();
    if (pHost == nullptr || !pHost->IsLoaded())
        return 0;
    return (int)pHost->m_lOutputBuffers;
}

CSmpEffect* CSmpVSTHost::NodeByID(int nID) const
{
    const CPlugInList& list = m_PlugInList;
    for (int i = 0; i < list.GetCount(); ++i)
        if (list.m_Array[i] != nullptr && list.m_Array[i]->m_nPlugInID == nID)
            return list.m_Array[i];
    return nullptr;
}

bool CSmpVSTHost::IsAsioValid()
{
    CSpecAsioHost* pHost = AsioHost();
    double dRate = 0.0;
    return pHost != nullptr && pHost->IsLoaded() && pHost->GetSampleRate(dRate);
}

// --- The processing order ------------------------------------------------------------------------

int CSmpVSTHost::RebuildLink()
{
    if (m_pLinkDeal == nullptr)
        return 0;
    m_pLinkDeal->BuildLink(&m_PlugInList);
    return 1;
}

void CSmpVSTHost::CopyRunOrder()
{
    if (m_pLinkDeal != nullptr)
        m_pLinkDeal->m_RunIndexList.Copy(m_pLinkDeal->m_IndexList);
}

void CSmpVSTHost::PrepareRunOrder()
{
    RebuildLink();
    CopyRunOrder();
    m_bRunOrderPrepared.store(1);
}

int CSmpVSTHost::JudgeIsInLinkListByEffID(int nID)
{
    if (m_pLinkDeal == nullptr)
        return 0;
    const CIntDataList& run = m_pLinkDeal->m_RunIndexList;
    for (INT_PTR i = 0; i < run.GetCount(); ++i)
    {
        CSmpEffect* pNode = m_PlugInList.GetAt(run[i]);
        if (pNode != nullptr && pNode->m_nPlugInID == nID)
            return 1;
    }
    return 0;
}

// The first entry of the link index in an ASIO node's link-to-channel list names the channel.
static int ChannelOfLink(const CSmpEffect* pNode, const CRecordList<SLinkASIOChannel>& list, int nLinkIndex)
{
    if (pNode == nullptr)
        return -1;
    for (INT_PTR i = 0; i < list.GetCount(); ++i)
        if (list[i].nLinkIndex == nLinkIndex)
            return list[i].nAsioChannel;
    return -1;
}

int CSmpVSTHost::GetInAsioChannelByLinkIndex(int nLinkIndex)
{
    return InAsioChannel(nLinkIndex, false);
}

int CSmpVSTHost::GetOutAsioChannelByLinkIndex(int nLinkIndex)
{
    return OutAsioChannel(nLinkIndex, false);
}

// --- Look-ups within a block ---------------------------------------------------------------------

void CSmpVSTHost::TakeNodeIDs()
{
    const int nCount = m_PlugInList.GetCount();
    if (nCount > BLOCK_NODES)
    {
        m_nBlockNodes = -1;
        return;
    }
    CSmpEffect* const* ppNodes = m_PlugInList.m_Array.GetData();
    for (int i = 0; i < nCount; ++i)
    {
        m_pBlockNodes[i] = ppNodes[i];
        m_BlockIDs[i] = ppNodes[i] != nullptr ? ppNodes[i]->m_nPlugInID : 0;
    }
    m_nBlockNodes = nCount;
}

CSmpEffect* CSmpVSTHost::FindNode(int nID, bool bTaken) const
{
    if (!bTaken || m_nBlockNodes < 0)
        return NodeByID(nID);
    for (int i = 0; i < m_nBlockNodes; ++i)
        if (m_BlockIDs[i] == nID && m_pBlockNodes[i] != nullptr)
            return m_pBlockNodes[i];
    return nullptr;
}

int CSmpVSTHost::InAsioChannel(int nLinkIndex, bool bTaken) const
{
    CSmpEffect* pNode = FindNode(CSmpEffect::ASIO_INPUT_ID, bTaken);
    return pNode ? ChannelOfLink(pNode, pNode->m_InLinkAsioList, nLinkIndex) : -1;
}

int CSmpVSTHost::OutAsioChannel(int nLinkIndex, bool bTaken) const
{
    CSmpEffect* pNode = FindNode(CSmpEffect::ASIO_OUTPUT_ID, bTaken);
    return pNode ? ChannelOfLink(pNode, pNode->m_OutLinkAsioList, nLinkIndex) : -1;
}

int CSmpVSTHost::IsInRun(int nID, bool bTaken)
{
    if (!bTaken || m_nBlockNodes < 0)
        return JudgeIsInLinkListByEffID(nID);
    if (m_pLinkDeal == nullptr)
        return 0;
    const CIntDataList& run = m_pLinkDeal->m_RunIndexList;
    for (INT_PTR i = 0; i < run.GetCount(); ++i)
    {
        const int nIndex = run[i];
        if (nIndex >= 0 && nIndex < m_nBlockNodes && m_BlockIDs[nIndex] == nID && m_pBlockNodes[nIndex] != nullptr)
            return 1;
    }
    return 0;
}

// --- One block -----------------------------------------------------------------------------------

void CSmpVSTHost::OnSamples(float** ppBuffers, int n, int c, unsigned long, std::atomic<int>* pRebuild,
                            int bEffectsStopped)
{
    if (n > m_lBlockSize)
        n = (int)m_lBlockSize;
    if (n < 0)
        n = 0;
    m_nBlockChannels = c;
    m_TimeInfo.nanoSeconds = (double)GetTickCount() * 1000000.0;
    CalcTimeInfo();
    int nProcessed = 0;
    if (!bEffectsStopped)
        OnSamplesEx(ppBuffers, n, nProcessed, pRebuild);
    CSpecAsioHost* pHost = AsioHost();
    const int nOutputs = UsedOutputs();
    // Nothing processed: every output plays silence rather than the input or a stale block.
    const bool bResult = nProcessed > 0 && ResultBuffers(ppBuffers, true) != 0;
    if (pHost != nullptr && pHost->IsLoaded())
    {
        for (int j = 0; j < nOutputs; ++j)
            pHost->SetOutputSource(j, bResult ? m_pResultBuffers[j] : nullptr);
        pHost->WriteOutputs();
    }
    m_TimeInfo.flags &= ~kVstTransportChanged;
    m_TimeInfo.samplePos += n;
}

void CSmpVSTHost::OnSamplesEx(float** ppBuffers, int n, int& nProcessed, std::atomic<int>* pRebuild)
{
    m_PlugInList.m_nUpdate = 0;
    if (pRebuild != nullptr && pRebuild->load() != 0)
    {
        if (CSpecAsioHost* pHost = AsioHost())
            pHost->SilenceAllOutputs();
        if (m_bRunOrderPrepared.exchange(0) == 0)
        {
            RebuildLink();
            CopyRunOrder();
        }
        pRebuild->store(0);
    }
    if (m_pLinkDeal == nullptr)
        return;
    TakeNodeIDs();
    const CIntDataList& run = m_pLinkDeal->m_RunIndexList;
    const INT_PTR nCount = run.GetCount();
    for (INT_PTR i = 0; i < nCount; ++i)
    {
        CSmpEffect* pNode = m_PlugInList.GetAt(run[i]);
        if (pNode == nullptr || pNode->m_nPlugInID == CSmpEffect::ASIO_INPUT_ID ||
            pNode->m_nPlugInID == CSmpEffect::ASIO_OUTPUT_ID || pNode->m_pEffect == nullptr)
            continue;
        RunNode(ppBuffers, pNode, n, 1, true);
        ++nProcessed;
    }
}

// Inputs are copied, not mixed: of several links into one pin the last in link order wins. A pin
// that no link fills is silent; filled pins are not zeroed first (the copy covers the block).
void CSmpVSTHost::GatherInputs(float** ppBuffers, CSmpEffect* pNode, int n, bool bTaken)
{
    uint32_t filled = 0;
    const int nInputs = pNode->m_pEffect->numInputs < pNode->m_nInputBufferCount ? pNode->m_pEffect->numInputs
                                                                                  : pNode->m_nInputBufferCount;
    const CChannelList& links = pNode->m_ChannelList;
    for (int i = 0; i < links.GetCount(); ++i)
    {
        const SChannelAttr& link = links.m_Links.GetData()[i];
        if (link.m_nDirection != 0 || link.m_nPin < 0 || link.m_nPin >= nInputs)
            continue;
        const float* pSource = nullptr;
        if (link.m_nPeerID == CSmpEffect::ASIO_INPUT_ID)
        {
            const int nChannel = InAsioChannel(link.m_nPeerPin, bTaken);
            if (nChannel >= 0 && nChannel < m_nBlockChannels && nChannel < MAX_OUTPUTS && ppBuffers != nullptr)
                pSource = ppBuffers[nChannel];
        }
        else if (CSmpEffect* pPeer = FindNode(link.m_nPeerID, bTaken))
            pSource = pPeer->GetOutputBuffer(link.m_nPeerPin);
        if (pSource != nullptr)
        {
            CAudioBlock::Copy(pNode->m_ppInputBuffers[link.m_nPin], pSource, n);
            filled |= 1u << (link.m_nPin & 31);
        }
    }
    for (int i = 0; i < nInputs; ++i)
        if (i >= 32 || !(filled & (1u << i)))
            CAudioBlock::Zero(pNode->m_ppInputBuffers[i], n);
}

void CSmpVSTHost::PassThruOneEffect(float** ppBuffers, CSmpEffect* pNode, int n, int bReplacing)
{
    RunNode(ppBuffers, pNode, n, bReplacing, false);
}

void CSmpVSTHost::RunNode(float** ppBuffers, CSmpEffect* pNode, int n, int bReplacing, bool bTaken)
{
    if (pNode == nullptr || pNode->m_pEffect == nullptr)
        return;
    pNode->EnterCritical();
    if (pNode->m_bMute)
        ClearEffBuffers(pNode, n);
    else
    {
        GatherInputs(ppBuffers, pNode, n, bTaken);
        if (pNode->m_bBypass)
        {
            const int nIn = pNode->m_nInputBufferCount, nOut = pNode->m_nOutputBufferCount;
            for (int i = 0; i < nIn && i < nOut; ++i)
                if (pNode->m_ppInputBuffers[i] != nullptr)
                    CAudioBlock::Copy(pNode->m_ppOutputBuffers[i], pNode->m_ppInputBuffers[i], n);
            pNode->LeaveCritical();
            return;
        }
    }
    if (bReplacing && (pNode->m_pEffect->flags & CAN_REPLACING))
        pNode->EffProcessReplacing(n);
    else
    {
        for (int i = 0; i < pNode->m_nOutputBufferCount; ++i)
            CAudioBlock::Zero(pNode->m_ppOutputBuffers[i], n);
        pNode->EffProcess(n);
    }
    pNode->LeaveCritical();
}

void CSmpVSTHost::ClearEffBuffers(CSmpEffect* pNode, int n)
{
    if (pNode == nullptr || pNode->m_pEffect == nullptr || pNode->m_ppInputBuffers == nullptr)
        return;
    const int nInputs = pNode->m_pEffect->numInputs < pNode->m_nInputBufferCount ? pNode->m_pEffect->numInputs
                                                                                  : pNode->m_nInputBufferCount;
    for (int i = 0; i < nInputs; ++i)
        CAudioBlock::Zero(pNode->m_ppInputBuffers[i], n);
}

int CSmpVSTHost::GetRusltBuffer(float** ppBuffers, int)
{
    return ResultBuffers(ppBuffers, false);
}

int CSmpVSTHost::ResultBuffers(float** ppBuffers, bool bTaken)
{
    const int nOutputs = UsedOutputs();
    for (int j = 0; j < nOutputs; ++j)
        m_pResultBuffers[j] = nullptr;
    CSmpEffect* pOut = FindNode(CSmpEffect::ASIO_OUTPUT_ID, bTaken);
    if (pOut == nullptr)
        return 0;
    int bAny = 0;
    const CChannelList& links = pOut->m_ChannelList;
    for (int k = 0; k <= links.m_nMaxInputPin && k < CChannelList::MAX_PINS; ++k)
    {
        const PluginIDPin& source = links.m_InputPinTable[k];
        if (source.nID == 0 || source.nID == CSmpEffect::ASIO_OUTPUT_ID)
            continue;
        const int j = OutAsioChannel(k, bTaken);
        if (j < 0 || j >= nOutputs)
            continue;
        if (source.nID == CSmpEffect::ASIO_INPUT_ID)
        {
            const int i = InAsioChannel(source.nPin, bTaken);
            if (i >= 0 && i < m_nBlockChannels && i < MAX_OUTPUTS && ppBuffers != nullptr)
            {
                m_pResultBuffers[j] = ppBuffers[i];
                bAny = 1;
            }
        }
        else if (IsInRun(source.nID, bTaken))
        {
            CSmpEffect* pNode = FindNode(source.nID, bTaken);
            m_pResultBuffers[j] = pNode != nullptr ? pNode->GetOutputBuffer(source.nPin) : nullptr;
            bAny = 1;
        }
    }
    return bAny;
}

// --- Other processing entries --------------------------------------------------------------------

// Caller holds the node's section.
static void RunOnPresentInputs(CSmpEffect* pNode, int n, bool bReplacing)
{
    for (int i = 0; i < pNode->m_nOutputBufferCount; ++i)
        CAudioBlock::Zero(pNode->m_ppOutputBuffers[i], n);
    if (bReplacing)
        pNode->EffProcessReplacing(n);
    else
        pNode->EffProcess(n);
}

void CSmpVSTHost::PassThruEffect(CSmpEffect* pNode, float**, int n, int, bool bReplacing)
{
    if (pNode == nullptr || pNode->m_pEffect == nullptr)
        return;
    pNode->EnterCritical();
    RunOnPresentInputs(pNode, n, bReplacing);
    pNode->LeaveCritical();
}

void CSmpVSTHost::PassThroughEffect(CSmpEffect* pNode, float** ppBuffers, int n, bool bReplacing)
{
    if (pNode == nullptr || pNode->m_pEffect == nullptr)
        return;
    pNode->EnterCritical();
    int nInputLinks = 0;
    for (int i = 0; i < pNode->m_ChannelList.GetCount(); ++i)
    {
        if (pNode->m_ChannelList[i].m_nDirection != 0)
            continue;
        ++nInputLinks;
        if (i < pNode->m_pEffect->numInputs && i < pNode->m_nInputBufferCount && ppBuffers != nullptr &&
            ppBuffers[i] != nullptr)
            memcpy(pNode->m_ppInputBuffers[i], ppBuffers[i], (size_t)n * sizeof(float));
    }
    if (nInputLinks > 0)
    {
        RunOnPresentInputs(pNode, n, bReplacing);
    }
    pNode->LeaveCritical();
}

void CSmpVSTHost::OnMidiIn(DWORD) {}

VstEvents* CSmpVSTHost::CreateMIDISubset(VstEvents* pEvents, uint16_t wChannelMask)
{
    if (pEvents == nullptr || pEvents->numEvents <= 0)
        return nullptr;
    int nKept = 0;
    auto keep = [wChannelMask](const VstEvent* e) {
        if (e == nullptr)
            return false;
        if (e->type == 6)
            return true;
        const VstMidiEvent* m = (const VstMidiEvent*)e;
        return e->type == kVstMidiType && ((wChannelMask >> (m->midiData[0] & 0x0F)) & 1) != 0;
    };
    for (int i = 0; i < pEvents->numEvents; ++i)
        nKept += keep(pEvents->events[i]) ? 1 : 0;
    if (nKept == 0)
        return nullptr;
    const size_t cb = sizeof(VstEvents) + (size_t)(nKept > 2 ? nKept - 2 : 0) * sizeof(VstEvent*);
    VstEvents* pSubset = (VstEvents*)calloc(1, cb);
    if (pSubset == nullptr)
        return nullptr;
    for (int i = 0; i < pEvents->numEvents; ++i)
        if (keep(pEvents->events[i]))
            pSubset->events[pSubset->numEvents++] = pEvents->events[i];
    return pSubset;
}

// --- Host callbacks ------------------------------------------------------------------------------

bool CSmpVSTHost::OnSetParameterAutomated(int nEffect, long index, float value)
{
    if (nEffect != LOADING_INDEX && (nEffect < 0 || nEffect >= m_PlugInList.GetCount()))
        return false;
    CSmpEffect* pNode = dynamic_cast<CSmpEffect*>(GetAt(nEffect));
    if (pNode == nullptr)
        return false;
    pNode->OnSetParameterAutomated(index, value);
    // The plug-in wrote the new value into its own record; the node's copy is what gets compiled.
    if (pNode->m_nKind != 0)
        pNode->RefreshKxRecordValues();
    if (pNode->m_nKind != 0 && fnSetParamNotify != nullptr)
        fnSetParamNotify(pNode, (int)index, value);
    return false;
}

bool CSmpVSTHost::OnCanDo(const char* text)
{
    static const char* const kMore[] = {"openFileSelector", "closeFileSelector", "shellCategory", "supplyIdle"};
    if (text != nullptr)
        for (const char* s : kMore)
            if (strcmp(text, s) == 0)
                return true;
    return CVSTHost::OnCanDo(text);
}

long CSmpVSTHost::OnGetAutomationState(int) { return 4; }
long CSmpVSTHost::OnIdle(int) { return 0; }
bool CSmpVSTHost::OnProcessEvents(int, VstEvents*) { return true; }

bool CSmpVSTHost::OnCloseFileSelector(int, VstFileSelect* select)
{
    if (select == nullptr)
        return false;
    if (select->reserved == 1)
        free(select->returnPath);
    select->returnPath = nullptr;
    select->reserved = 0;
    return false;
}
