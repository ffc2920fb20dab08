#include "RunPlan.h"
#include "AudioBlock.h"
#include "PlugInList.h"
#include "ProcessingScope.h"
#include "SmpEffect.h"
#include <algorithm>
#include <new>
#include <string.h>

namespace
{
const int kCanReplacing = 0x10;

bool IsAsioNode(const CSmpEffect* pNode)
{
    return pNode->m_nPlugInID == CSmpEffect::ASIO_INPUT_ID || pNode->m_nPlugInID == CSmpEffect::ASIO_OUTPUT_ID;
}

// The input pins that both the plug-in and the node's buffers have.
int FedPins(const CSmpEffect* pNode)
{
    const int nInputs = pNode->m_pEffect->numInputs < pNode->m_nInputBufferCount ? pNode->m_pEffect->numInputs
                                                                                  : pNode->m_nInputBufferCount;
    return nInputs > 0 ? nInputs : 0;
}
}

int CRunPlan::ChannelOfLink(const CRecordList<SLinkASIOChannel>& list, int nLinkIndex)
{
    for (INT_PTR i = 0; i < list.GetCount(); ++i)
        if (list[i].nLinkIndex == nLinkIndex)
            return list[i].nAsioChannel;
    return -1;
}

CRunPlan* CRunPlan::Build(CPlugInList& list, CSmpEffect* const* ppOrder, int nOrder)
{
    CRunPlan* pPlan = new (std::nothrow) CRunPlan;
    if (pPlan == nullptr)
        return nullptr;
    try
    {
        const CSmpEffect* pInput = list.GetPlugInByID(CSmpEffect::ASIO_INPUT_ID);
        const CSmpEffect* pOutput = list.GetPlugInByID(CSmpEffect::ASIO_OUTPUT_ID);
        for (int i = 0; i < nOrder; ++i)
            if (ppOrder[i] != nullptr && !IsAsioNode(ppOrder[i]) && ppOrder[i]->m_pEffect != nullptr)
                pPlan->AddStep(list, ppOrder[i], pInput);
        if (pOutput != nullptr)
            pPlan->AddOutputs(list, pInput, pOutput);
        pPlan->LendSoleSources();
        return pPlan;
    }
    catch (...)
    {
        delete pPlan;
        return nullptr;
    }
}

// Each input link in link order; sources that cannot exist (no such channel, node or pin) are
// left out, as a block would skip them.
void CRunPlan::AddStep(CPlugInList& list, CSmpEffect* pNode, const CSmpEffect* pInputNode)
{
    SStep step = {pNode, (int)m_Inputs.size(), 0, (int)m_Filled.size(), FedPins(pNode), false,
                  (pNode->m_pEffect->flags & kCanReplacing) != 0, (int)m_Slots.size(),
                  pNode->m_nInputBufferCount > 0 ? pNode->m_nInputBufferCount : 0, 0, 0};
    const CChannelList& links = pNode->m_ChannelList;
    for (int i = 0; i < links.GetCount(); ++i)
    {
        const SChannelAttr& link = links[i];
        if (link.m_nDirection != 0 || link.m_nPin < 0 || link.m_nPin >= step.nPins)
            continue;
        SInput input = {link.m_nPin, -1, nullptr};
        if (link.m_nPeerID == CSmpEffect::ASIO_INPUT_ID)
            input.nChannel = pInputNode != nullptr ? ChannelOfLink(pInputNode->m_InLinkAsioList, link.m_nPeerPin) : -1;
        else if (CSmpEffect* pPeer = list.GetPlugInByID(link.m_nPeerID))
            input.pSource = pPeer->GetOutputBuffer(link.m_nPeerPin);
        if ((input.nChannel >= 0 && input.nChannel < MAX_CHANNELS) || input.pSource != nullptr)
            m_Inputs.push_back(input);
    }
    step.nInputs = (int)m_Inputs.size() - step.nFirstInput;
    m_Filled.resize(m_Filled.size() + (size_t)step.nPins);
    for (int i = 0; i < step.nSlots; ++i)
        m_Slots.push_back(pNode->m_ppInputBuffers[i]);
    m_Steps.push_back(step);
}

// Which pins can read their source in place: counts every reader of each node output buffer and
// driver channel, then takes the copies that would be the only reader of their source out of the
// block's work.
void CRunPlan::LendSoleSources()
{
    int channelReaders[MAX_CHANNELS] = {};
    for (const SInput& input : m_Inputs)
        if (input.nChannel >= 0)
            ++channelReaders[input.nChannel];
    for (const SOutput& output : m_Outputs)
        if (output.nInputChannel >= 0)
            ++channelReaders[output.nInputChannel];
    std::vector<std::pair<const float*, int>> readers;
    auto count = [&readers](const float* pSource) {
        if (pSource == nullptr)
            return;
        for (auto& reader : readers)
            if (reader.first == pSource)
            {
                ++reader.second;
                return;
            }
        readers.emplace_back(pSource, 1);
    };
    for (const SInput& input : m_Inputs)
        count(input.pSource);
    for (const SOutput& output : m_Outputs)
        count(output.pSource);
    std::vector<SInput> kept;
    for (SStep& step : m_Steps)
    {
        std::vector<int> linksPerPin((size_t)step.nPins);
        for (int i = step.nFirstInput; i < step.nFirstInput + step.nInputs; ++i)
            ++linksPerPin[(size_t)m_Inputs[(size_t)i].nPin];
        const int nFirstKept = (int)kept.size();
        step.nFirstLent = (int)m_LentChannels.size();
        for (int i = step.nFirstInput; i < step.nFirstInput + step.nInputs; ++i)
        {
            const SInput& input = m_Inputs[(size_t)i];
            if (LendsTo(step, input, linksPerPin, readers))
                m_Slots[(size_t)(step.nFirstSlot + input.nPin)] = (float*)input.pSource;
            else if (input.nChannel >= 0 && linksPerPin[(size_t)input.nPin] == 1 &&
                     channelReaders[input.nChannel] == 1 && input.nPin < step.nSlots)
                m_LentChannels.push_back({input.nPin, input.nChannel});
            else
                kept.push_back(input);
        }
        step.nLent = (int)m_LentChannels.size() - step.nFirstLent;
        step.nFirstInput = nFirstKept;
        step.nInputs = (int)kept.size() - nFirstKept;
        step.bAllFed = AllFed(step, kept);
    }
    m_Inputs.swap(kept);
}

// A node's output buffer is there in every block (copied or lent), a lent channel is handled by
// LendChannels, and a copied driver channel is there only when the block has it.
bool CRunPlan::AllFed(const SStep& step, const std::vector<SInput>& inputs) const
{
    std::vector<unsigned char> fed((size_t)step.nPins);
    for (int i = step.nFirstInput; i < step.nFirstInput + step.nInputs; ++i)
        if (inputs[(size_t)i].pSource != nullptr)
            fed[(size_t)inputs[(size_t)i].nPin] = 1;
    for (int i = step.nFirstLent; i < step.nFirstLent + step.nLent; ++i)
        fed[(size_t)m_LentChannels[(size_t)i].nPin] = 1;
    for (int i = 0; i < step.nPins && i < step.nSlots; ++i)
        if (m_Slots[(size_t)(step.nFirstSlot + i)] != step.pNode->m_ppInputBuffers[i])
            fed[(size_t)i] = 1;
    return std::find(fed.begin(), fed.end(), 0) == fed.end();
}

// A node's own output is never lent to its input: the plug-in would then work in place.
bool CRunPlan::LendsTo(const SStep& step, const SInput& input, const std::vector<int>& linksPerPin,
                       const std::vector<std::pair<const float*, int>>& readers) const
{
    if (input.pSource == nullptr || linksPerPin[(size_t)input.nPin] != 1)
        return false;
    for (int i = 0; i < step.pNode->m_nOutputBufferCount; ++i)
        if (step.pNode->m_ppOutputBuffers[i] == input.pSource)
            return false;
    for (const auto& reader : readers)
        if (reader.first == input.pSource)
            return reader.second == 1;
    return false;
}

float** CRunPlan::Inputs(const SStep& step)
{
    return step.nSlots > 0 ? &m_Slots[(size_t)step.nFirstSlot] : step.pNode->m_ppInputBuffers;
}

bool CRunPlan::Runs(int nID) const
{
    for (const SStep& step : m_Steps)
        if (step.pNode->m_nPlugInID == nID)
            return true;
    return false;
}

// The output node's pins in order, so that of two pins on one channel the higher one wins. A
// node that this plan does not run feeds nothing.
void CRunPlan::AddOutputs(CPlugInList& list, const CSmpEffect* pInputNode, const CSmpEffect* pOutputNode)
{
    const CChannelList& links = pOutputNode->m_ChannelList;
    for (int k = 0; k <= links.m_nMaxInputPin && k < CChannelList::MAX_PINS; ++k)
    {
        const PluginIDPin& source = links.m_InputPinTable[k];
        if (source.nID == 0 || source.nID == CSmpEffect::ASIO_OUTPUT_ID)
            continue;
        SOutput output = {ChannelOfLink(pOutputNode->m_OutLinkAsioList, k), -1, nullptr};
        if (output.nChannel < 0 || output.nChannel >= MAX_CHANNELS)
            continue;
        if (source.nID == CSmpEffect::ASIO_INPUT_ID)
        {
            output.nInputChannel =
                pInputNode != nullptr ? ChannelOfLink(pInputNode->m_InLinkAsioList, source.nPin) : -1;
            if (output.nInputChannel >= 0 && output.nInputChannel < MAX_CHANNELS)
                m_Outputs.push_back(output);
        }
        else if (Runs(source.nID))
        {
            CSmpEffect* pNode = list.GetPlugInByID(source.nID);
            output.pSource = pNode != nullptr ? pNode->GetOutputBuffer(source.nPin) : nullptr;
            m_Outputs.push_back(output);
        }
    }
}

// --- The block's side ------------------------------------------------------------------------------

void CRunPlan::Run(float** ppBuffers, int nChannels, int n, bool bReplacing, ERunner eRunner, bool bCopiesAsked)
{
    CProcessingScope scope;
    m_bCopiesAsked = bCopiesAsked;
    for (const SStep& step : m_Steps)
    {
        if (eRunner == IN_BLOCK)
        {
            // A node held by another thread keeps its buffers as they are for this block.
            const CSmpEffect::EBlockTurn eTurn = step.pNode->EnterBlockTurn();
            if (eTurn != CSmpEffect::TURN_HELD)
                RunStep(step, ppBuffers, nChannels, n, bReplacing);
            step.pNode->LeaveBlockTurn(eTurn);
        }
        else
        {
            step.pNode->EnterCritical();
            RunStep(step, ppBuffers, nChannels, n, bReplacing);
            step.pNode->LeaveCritical();
        }
    }
}

// The caller holds the node's process lock. Kept small, with the rarer cases out of line, so
// that the block's loop over the nodes takes it in whole: a node's turn then costs no calls of
// its own around the plug-in's.
inline void CRunPlan::RunStep(const SStep& step, float** ppBuffers, int nChannels, int n, bool bReplacing)
{
    CSmpEffect* pNode = step.pNode;
    if (pNode->m_pEffect == nullptr)
        return;
    const bool bReplace = bReplacing && step.bCanReplace;
    if (pNode->m_bMute)
    {
        RunMuted(step, n, bReplace);
        return;
    }
    if (step.nLent > 0 || step.nInputs > 0 || !step.bAllFed)
        GatherInputs(step, ppBuffers, nChannels, n);
    if (pNode->m_bBypass)
        Bypass(pNode, Inputs(step), n);
    else
        Process(pNode, Inputs(step), n, bReplace);
}

void CRunPlan::RunMuted(const SStep& step, int n, bool bReplace)
{
    CSmpEffect* pNode = step.pNode;
    for (int i = 0; i < step.nPins; ++i)
        CAudioBlock::Zero(pNode->m_ppInputBuffers[i], n);
    Process(pNode, pNode->m_ppInputBuffers, n, bReplace);
}

const float* CRunPlan::Source(const SInput& input, float** ppBuffers, int nChannels)
{
    if (input.nChannel < 0)
        return input.pSource;
    return input.nChannel < nChannels && ppBuffers != nullptr ? ppBuffers[input.nChannel] : nullptr;
}

// A lent channel that this block does not have leaves its pin on the node's own buffer, silent.
void CRunPlan::LendChannels(const SStep& step, float** ppBuffers, int nChannels, int n)
{
    const SLentChannel* pLent = m_LentChannels.data() + step.nFirstLent;
    float** ppSlots = &m_Slots[(size_t)step.nFirstSlot];
    for (int i = 0; i < step.nLent; ++i, ++pLent)
    {
        float* pChannel = pLent->nChannel < nChannels && ppBuffers != nullptr ? ppBuffers[pLent->nChannel] : nullptr;
        float* pOwn = step.pNode->m_ppInputBuffers[pLent->nPin];
        ppSlots[pLent->nPin] = pChannel != nullptr ? pChannel : pOwn;
        if (pChannel == nullptr)
            CAudioBlock::Zero(pOwn, n);
    }
}

// A node whose every pin is fed by another node needs no record of which pins this block filled.
void CRunPlan::GatherInputs(const SStep& step, float** ppBuffers, int nChannels, int n)
{
    CSmpEffect* pNode = step.pNode;
    if (step.nLent > 0)
        LendChannels(step, ppBuffers, nChannels, n);
    const SInput* pInput = m_Inputs.data() + step.nFirstInput;
    unsigned char* pFilled = step.bAllFed ? nullptr : m_Filled.data() + step.nFirstPin;
    if (pFilled != nullptr)
        memset(pFilled, 0, (size_t)step.nPins);
    for (int i = 0; i < step.nInputs; ++i, ++pInput)
    {
        const float* pSource = Source(*pInput, ppBuffers, nChannels);
        if (pSource == nullptr)
            continue;
        CAudioBlock::Copy(pNode->m_ppInputBuffers[pInput->nPin], pSource, n);
        if (pFilled != nullptr)
            pFilled[pInput->nPin] = 1;
    }
    float* const* ppLent = &m_Slots[(size_t)step.nFirstSlot];
    for (int i = 0; pFilled != nullptr && i < step.nPins; ++i)
        if (!pFilled[i] && ppLent[i] == pNode->m_ppInputBuffers[i])
            CAudioBlock::Zero(pNode->m_ppInputBuffers[i], n);
}

// Outputs without an input of their own play silence: keeping them would replay the last block
// the plug-in made before the bypass, once per block.
void CRunPlan::Bypass(CSmpEffect* pNode, float** ppInputs, int n)
{
    for (int i = 0; i < pNode->m_nOutputBufferCount; ++i)
    {
        if (i < pNode->m_nInputBufferCount && ppInputs[i] != nullptr)
            CAudioBlock::Copy(pNode->m_ppOutputBuffers[i], ppInputs[i], n);
        else
            CAudioBlock::Zero(pNode->m_ppOutputBuffers[i], n);
    }
}

void CRunPlan::Process(CSmpEffect* pNode, float** ppInputs, int n, bool bReplace) const
{
    if (bReplace)
        pNode->ProcessReplacingInBlock(ppInputs, n, m_bCopiesAsked);
    else
        ProcessAccumulating(pNode, ppInputs, n);
}

// The accumulating call adds to its outputs: they start the block silent.
void CRunPlan::ProcessAccumulating(CSmpEffect* pNode, float** ppInputs, int n)
{
    for (int i = 0; i < pNode->m_nOutputBufferCount; ++i)
        CAudioBlock::Zero(pNode->m_ppOutputBuffers[i], n);
    pNode->EffProcess(ppInputs, pNode->m_ppOutputBuffers, n);
}

int CRunPlan::ResultBuffers(float** ppBuffers, int nChannels, int nOutputs, float** ppResult) const
{
    for (int j = 0; j < nOutputs; ++j)
        ppResult[j] = nullptr;
    int bAny = 0;
    for (const SOutput& output : m_Outputs)
    {
        if (output.nChannel >= nOutputs)
            continue;
        if (output.nInputChannel < 0)
            ppResult[output.nChannel] = (float*)output.pSource;
        else if (output.nInputChannel < nChannels && ppBuffers != nullptr)
            ppResult[output.nChannel] = ppBuffers[output.nInputChannel];
        else
            continue;
        bAny = 1;
    }
    return bAny;
}
