#include "SmpVSTHost.h"
#include "SpecAsioHost.h"
#include "SmpEffect.h"
#include "LinkDeal.h"
#include "RunPlan.h"
#include "AudioBlock.h"
#include <stddef.h>
#include <stdlib.h>
#include <string.h>

CSmpVSTHost::CSmpVSTHost(CAsioManage* pAsioManage, int nKind)
    : CVSTHost(nKind), m_pAsioManage(pAsioManage), m_pDspContext(nullptr), m_nBlockChannels(0), m_pPlan(nullptr),
      m_pPlanInUse(nullptr), m_nBlockSequence(0), m_bTimeDue(0), m_bCopiesAsked(0)
{
    memset(m_pResultBuffers, 0, sizeof(m_pResultBuffers));
    RegisterAsGraphHost();
}

// The engine ends its blocks before its hosts go, so no plan is in use here.
CSmpVSTHost::~CSmpVSTHost()
{
    // The nodes may outlive this part of the host (the plug-in list goes with the base).
    for (int i = 0; i < m_PlugInList.GetCount(); ++i)
        if (m_PlugInList.m_Array[i] != nullptr)
        {
            m_PlugInList.m_Array[i]->m_pBlockSequence = nullptr;
            m_PlugInList.m_Array[i]->m_pCopiesAsked = nullptr;
        }
    delete m_pPlan.exchange(nullptr);
    for (INT_PTR i = 0; i < m_LeftPlans.GetSize(); ++i)
        delete m_LeftPlans[i];
    m_LeftPlans.RemoveAll();
}

CEffect* CSmpVSTHost::CreateEffect()
{
    CSmpEffect* pNode = new CSmpEffect(this, m_pDspContext);
    RunsNode(pNode);
    return pNode;
}

void CSmpVSTHost::RunsNode(CSmpEffect* pNode)
{
    pNode->m_pBlockSequence = &m_nBlockSequence;
    pNode->m_pCopiesAsked = &m_bCopiesAsked;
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

// --- The processing order and the run plan --------------------------------------------------------

int CSmpVSTHost::RebuildLink()
{
    if (m_pLinkDeal == nullptr)
        return 0;
    m_pLinkDeal->BuildLink(&m_PlugInList);
    return 1;
}

void CSmpVSTHost::TakeOrder()
{
    RebuildLink();
    m_RunNodes.RemoveAll();
    if (m_pLinkDeal == nullptr)
        return;
    const CSmPluginList& order = m_pLinkDeal->m_OrderList;
    for (INT_PTR i = 0; i < order.GetCount(); ++i)
        m_RunNodes.Add(order[i]);
}

// Nodes are recognised by address and never followed before they are found in the list, so a node
// that left the graph is dropped unread. (A new node that happens to get a dropped node's address
// joins the order early; it is a node of the graph all the same.)
void CSmpVSTHost::KeepOrder()
{
    for (INT_PTR i = m_RunNodes.GetSize() - 1; i >= 0; --i)
    {
        bool bInList = false;
        for (int j = 0; j < m_PlugInList.GetCount() && !bInList; ++j)
            bInList = m_PlugInList.m_Array[j] == m_RunNodes[i];
        if (!bInList)
            m_RunNodes.RemoveAt(i);
    }
}

void CSmpVSTHost::PublishRunPlan(int bRebuild)
{
    if (bRebuild)
        TakeOrder();
    else
        KeepOrder();
    // A node put into the list by other means than this host's loads is run all the same.
    for (INT_PTR i = 0; i < m_RunNodes.GetSize(); ++i)
        if (m_RunNodes[i] != nullptr)
            RunsNode(m_RunNodes[i]);
    if (m_pLinkDeal != nullptr)
    {
        m_pLinkDeal->m_RunIndexList.RemoveAll();
        // Every run node is in the list: the order is built from it and KeepOrder dropped the rest.
        for (INT_PTR i = 0; i < m_RunNodes.GetSize(); ++i)
            m_pLinkDeal->m_RunIndexList.Add(m_PlugInList.GetIndexByObj(m_RunNodes[i]));
    }
    // A plan that cannot be made runs nothing rather than an older one that may name nodes gone.
    Publish(CRunPlan::Build(m_PlugInList, m_RunNodes.GetData(), (int)m_RunNodes.GetSize()));
}

void CSmpVSTHost::Publish(CRunPlan* pPlan)
{
    CRunPlan* pOld = m_pPlan.exchange(pPlan);
    if (pOld != nullptr)
        m_LeftPlans.Add(pOld);
    FreeLeftPlans();
}

// A replaced plan goes once the block in progress is not reading it; a block that starts after
// the exchange takes the new one (EnterPlan), so a plan once left is never taken up again.
void CSmpVSTHost::FreeLeftPlans()
{
    for (INT_PTR i = m_LeftPlans.GetSize() - 1; i >= 0; --i)
    {
        if (m_pPlanInUse.load() == m_LeftPlans[i])
            continue;
        delete m_LeftPlans[i];
        m_LeftPlans.RemoveAt(i);
    }
}

// The in-use mark is set before the plan is read and checked against the published plan after:
// either the UI thread sees the mark and keeps the plan, or this block sees the new plan.
CRunPlan* CSmpVSTHost::EnterPlan()
{
    CRunPlan* pPlan = m_pPlan.load();
    for (;;)
    {
        m_pPlanInUse.store(pPlan);
        CRunPlan* pNow = m_pPlan.load();
        if (pNow == pPlan)
            return pPlan;
        pPlan = pNow;
    }
}

// A release store: the UI thread that still sees the plan marked keeps it one round longer.
void CSmpVSTHost::LeavePlan()
{
    m_pPlanInUse.store(nullptr, std::memory_order_release);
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

int CSmpVSTHost::GetInAsioChannelByLinkIndex(int nLinkIndex)
{
    CSmpEffect* pNode = NodeByID(CSmpEffect::ASIO_INPUT_ID);
    return pNode ? CRunPlan::ChannelOfLink(pNode->m_InLinkAsioList, nLinkIndex) : -1;
}

int CSmpVSTHost::GetOutAsioChannelByLinkIndex(int nLinkIndex)
{
    CSmpEffect* pNode = NodeByID(CSmpEffect::ASIO_OUTPUT_ID);
    return pNode ? CRunPlan::ChannelOfLink(pNode->m_OutLinkAsioList, nLinkIndex) : -1;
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
    m_bTimeDue.store(1, std::memory_order_release);
    const int nOutputs = UsedOutputs();
    // Nothing processed: every output plays silence rather than the input or a stale block.
    bool bResult = false;
    if (!bEffectsStopped)
    {
        CRunPlan* pPlan = EnterPlan();
        int nProcessed = 0;
        RunPlan(pPlan, ppBuffers, n, nProcessed, pRebuild);
        bResult = nProcessed > 0 && pPlan->ResultBuffers(ppBuffers, c, nOutputs, m_pResultBuffers) != 0;
        LeavePlan();
    }
    CSpecAsioHost* pHost = AsioHost();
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
    CRunPlan* pPlan = EnterPlan();
    RunPlan(pPlan, ppBuffers, n, nProcessed, pRebuild);
    LeavePlan();
}

// The rebuild flag asks only for silence now: the order was computed when the plan was made.
void CSmpVSTHost::RunPlan(CRunPlan* pPlan, float** ppBuffers, int n, int& nProcessed, std::atomic<int>* pRebuild)
{
    // A flag alone, publishing nothing: a plain store, not a locked one.
    m_PlugInList.m_nUpdate.store(0, std::memory_order_relaxed);
    if (pRebuild != nullptr && pRebuild->load() != 0)
    {
        if (CSpecAsioHost* pHost = AsioHost())
            pHost->SilenceAllOutputs();
        pRebuild->store(0);
    }
    if (pPlan == nullptr)
        return;
    // Odd while the plan runs: a node's lock taken outside the block waits for it (EnterCritical),
    // and the block tries a node's section only while someone outside holds it, leaving the node
    // out when it is taken. One block at a time writes the sequence, so its end is a plain
    // release store.
    const unsigned nSequence = m_nBlockSequence.fetch_add(1) + 1;
    // A display that asks after this exchange is seen by the next block.
    const bool bCopiesAsked =
        m_bCopiesAsked.load(std::memory_order_relaxed) != 0 && m_bCopiesAsked.exchange(0, std::memory_order_acquire) != 0;
    pPlan->Run(ppBuffers, m_nBlockChannels, n, true, CRunPlan::IN_BLOCK, bCopiesAsked);
    m_nBlockSequence.store(nSequence + 1, std::memory_order_release);
    nProcessed += pPlan->GetStepCount();
}

// Outside a block: a plan of this one node, from its links as they are now.
void CSmpVSTHost::PassThruOneEffect(float** ppBuffers, CSmpEffect* pNode, int n, int bReplacing)
{
    CRunPlan* pPlan = pNode != nullptr ? CRunPlan::Build(m_PlugInList, &pNode, 1) : nullptr;
    if (pPlan != nullptr && pPlan->GetStepCount() == 1)
        pPlan->Run(ppBuffers, m_nBlockChannels, n, bReplacing != 0, CRunPlan::OUTSIDE_BLOCK, true);
    delete pPlan;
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

// Outside a block: the outputs' sources by the graph as it is now and the nodes of the last order.
int CSmpVSTHost::GetRusltBuffer(float** ppBuffers, int)
{
    for (int j = 0; j < MAX_OUTPUTS; ++j)
        m_pResultBuffers[j] = nullptr;
    KeepOrder();
    CRunPlan* pPlan = CRunPlan::Build(m_PlugInList, m_RunNodes.GetData(), (int)m_RunNodes.GetSize());
    const int bAny =
        pPlan != nullptr ? pPlan->ResultBuffers(ppBuffers, m_nBlockChannels, UsedOutputs(), m_pResultBuffers) : 0;
    delete pPlan;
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
    // An event of any type is taken by the channel in its first MIDI byte; that byte lies within
    // the 32 bytes every event has.
    static_assert(offsetof(VstMidiEvent, midiData) < sizeof(VstEvent), "the MIDI byte is in every event");
    auto keep = [wChannelMask](const VstEvent* e) {
        if (e == nullptr)
            return false;
        if (e->type == 6)
            return true;
        const VstMidiEvent* m = (const VstMidiEvent*)e;
        return ((wChannelMask >> (m->midiData[0] & 0x0F)) & 1) != 0;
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
    if (pNode->m_nKind != 0 && fnSetParamNotify != nullptr)
        fnSetParamNotify(pNode, (int)index, value);
    return false;
}

// The block's time information is worked out when a plug-in asks for it, not by every block:
// most plug-ins never ask, and those that do ask from inside the block, where the record then
// holds the block's position (the block advances it only when it ends). One fill per block.
VstTimeInfo* CSmpVSTHost::OnGetTime(int nEffect, long lMask)
{
    if (m_bTimeDue.exchange(0, std::memory_order_acquire) != 0)
    {
        m_TimeInfo.nanoSeconds = (double)GetTickCount() * 1000000.0;
        CalcTimeInfo();
    }
    return CVSTHost::OnGetTime(nEffect, lMask);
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
