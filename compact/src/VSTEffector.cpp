/*
 * Opens a mode's effect project and assigns the nodes of its graph to numbered slots. The graph is
 * walked once after a successful open, each node being offered to the slots it may fill. Mixer,
 * equaliser and similar effects are told by unique ID alone, but gains share one ID, so their
 * wiring to the ASIO input or output picks the slot.
 */
#include "VSTEffector.h"

#include <Sonafer.h>

namespace
{
// Effect parameter types 0..9 on the plug-ins' 0..1 scale.
const SEffectParamRow kVstParams[IEffector::PARAM_TYPE_COUNT] = {
    {7, 2, {{2, 1.0f, 0.0f}, {4, 1.0f, 0.0f}}},
    {8, 1, {{2, 1.0f, 0.0f}}},
    {8, 1, {{3, 1.0f, 0.0f}}},
    {5, 1, {{0, 1.0f, 0.0f}}},
    {9, 2, {{12, 1.0f, 0.0f}, {10, -1.0f, 1.0f}}},
    {10, 1, {{0, 1.0f, 0.0f}}},
    {11, 1, {{1, 1.0f, 0.0f}}},
    {11, 1, {{2, 1.0f, 0.0f}}},
    {11, 1, {{10, 1.0f, 0.0f}}},
    {11, 1, {{61, 1.0f, 0.0f}}},
};

const SEffectorSide kVstSide = {
    1, 0, L"VSTDef", L".spj", kVstParams,
    100.0f,                                        // a gain's parameter 0 is volume / 100
    0, 2, {{20, 0.0f, 1.0f}, {21, 1.0f, 0.0f}},    // bypass: any mode but music
    {32, 33}, 28, {1, 1.0f, 0.0f},                 // hear myself, stereo mix, vocal cut
    0,
};
} // namespace

CVSTEffector::CVSTEffector(ICplShell* pShell) : CEffectorBase(kVstSide, pShell, nullptr) {}

int CVSTEffector::LoadMode(int nMode, LPCWSTR pszPath)
{
    return m_Slots.Open(nMode, pszPath, true) ? BindGraph() : 0;
}

int CVSTEffector::BindGraph()
{
    CPlugInList* pGraph = m_Slots.Graph();
    // No graph gives 0, as a failed open does in LoadMode; a graph where nothing matched still
    // gives 1.
    if (pGraph == nullptr)
        return 0;
    for (int i = 0; i < pGraph->GetCount(); ++i)
        if (CSmpEffect* pNode = pGraph->GetAt(i))
            BindNode(pGraph, pNode);
    return 1;
}

void CVSTEffector::BindNode(CPlugInList* pGraph, CSmpEffect* pNode)
{
    if (pNode->m_nPlugInID == CSmpEffect::ASIO_OUTPUT_ID)
    {
        BindOutputFeeds(pGraph, pNode);
        return;
    }
    switch (pNode->m_nUniqueID)
    {
    case ID_MIXER:
        m_Slots.Bind(0, pNode, true);
        m_Slots.Bind(5, pNode, true);
        break;
    case ID_GAIN:
        // Source pins 2 and 3 mean slot 1, pins 4 and 5 slot 2; a gain wired otherwise can still
        // be found from the output.
        if (IsFedBy(pNode, CSmpEffect::ASIO_INPUT_ID, 2))
            m_Slots.Bind(1, pNode, true);
        else if (IsFedBy(pNode, CSmpEffect::ASIO_INPUT_ID, 4))
            m_Slots.Bind(2, pNode, true);
        break;
    case ID_VOCAL_CUT: m_Slots.Bind(6, pNode, true); break;
    case ID_DUCKING: m_Slots.Bind(7, pNode, true); break;
    case ID_EQUALISER: m_Slots.Bind(8, pNode, true); break;
    case ID_REVERB: m_Slots.Bind(9, pNode, true); break;
    case ID_PITCH: m_Slots.Bind(10, pNode, true); break;
    case ID_AUTOTUNE: m_Slots.Bind(11, pNode, true); break;
    default: break;
    }
}

void CVSTEffector::BindOutputFeeds(CPlugInList* pGraph, CSmpEffect* pOutput)
{
    // With several output nodes the first match keeps the slot.
    if (!m_Slots.IsBound(4))
        if (CSmpEffect* pGain = GainFeeding(pGraph, pOutput, 0))
            m_Slots.Bind(4, pGain, true);
    if (!m_Slots.IsBound(3))
        if (CSmpEffect* pGain = GainFeeding(pGraph, pOutput, 2))
            m_Slots.Bind(3, pGain, true);
}

CSmpEffect* CVSTEffector::GainFeeding(CPlugInList* pGraph, CSmpEffect* pNode, int nFirstPin)
{
    const PluginIDPin& first = pNode->m_ChannelList.m_InputPinTable[nFirstPin];
    const PluginIDPin& second = pNode->m_ChannelList.m_InputPinTable[nFirstPin + 1];
    // Both channels must come straight from one source, its pin 0 into nFirstPin and its pin 1
    // into the next; a swapped pair or two sources give null.
    if (first.IsEmpty() || first.nID != second.nID || first.nPin != 0 || second.nPin != 1)
        return nullptr;
    CSmpEffect* pSource = pGraph->GetPlugInByID(first.nID);
    return pSource != nullptr && pSource->m_nUniqueID == ID_GAIN ? pSource : nullptr;
}

// Checks the node's input pins 0 and 1 in order: nFirstPin 2 accepts source pins 2 and 3, not 3
// and 2.
bool CVSTEffector::IsFedBy(CSmpEffect* pNode, int nSourceID, int nFirstPin)
{
    const PluginIDPin& first = pNode->m_ChannelList.m_InputPinTable[0];
    const PluginIDPin& second = pNode->m_ChannelList.m_InputPinTable[1];
    return first.nID == nSourceID && second.nID == nSourceID && first.nPin == nFirstPin && second.nPin == nFirstPin + 1;
}

int CVSTEffector::SetMute(int nChannel, BOOL bMute) { return SetMuteFlag(nChannel, bMute); }

int CVSTEffector::GetMute(int nChannel) { return GetMuteFlag(nChannel); }
