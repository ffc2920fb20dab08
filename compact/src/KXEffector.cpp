#include "KXEffector.h"

#include <Sonafer.h>

namespace
{
// Effect parameter types 0..9 (ducking, bass, treble, effect volume, reverb, pitch, and four
// auto-tune values that the KX side has no effect for), in the effects' own units.
const SEffectParamRow kKxParams[IEffector::PARAM_TYPE_COUNT] = {
    {7, 2, {{3, 1000.0f, 0.0f}, {5, 1000.0f, 0.0f}}},
    {8, 1, {{0, 200.0f, -100.0f}}},
    {8, 1, {{1, 200.0f, -100.0f}}},
    {0, 1, {{1, 480.0f, -480.0f}}},
    {9, 2, {{2, 60.0f, 0.0f}, {3, -60.0f, 60.0f}}},
    {10, 1, {{1, 2500.0f, -1250.0f}}},
    {-1, 0, {}},
    {-1, 0, {}},
    {-1, 0, {}},
    {-1, 0, {}},
};

const SEffectorSide kKxSide = {
    0, 1, L"KXDef", L".hpj", kKxParams,
    1.0f,                           // a gain's parameter 0 is the volume itself
    1, 1, {{27, 0.0f, 1.0f}},       // bypass: only while active
    {42, 43}, 36, {0, 0.0f, 1.0f},  // hear myself, stereo mix, vocal cut
    1,
};

// The channel mutes: monitor and recording through parameter 5 of their gain, music and
// microphone through the node's mute flag.
const int kMuteParam = 5;
bool MutesByParam(int nChannel) { return nChannel == IEffector::CHANNEL_LISTEN || nChannel == IEffector::CHANNEL_REC; }

const int kMusicGain[4] = {0, 0, 0, 1};
const int kRecordGain[4] = {3, 0, 3, 1};
const int kMonitorGain[4] = {2, 0, 2, 1};
} // namespace

CKXEffector::CKXEffector(ICplShell* pShell, HWND hTimerWnd) : CEffectorBase(kKxSide, pShell, hTimerWnd) {}

int CKXEffector::LoadMode(int nMode, LPCWSTR pszPath)
{
    return m_Slots.Open(nMode, pszPath, false) ? BindGraph() : 0;
}

int CKXEffector::BindGraph()
{
    CPlugInList* pGraph = m_Slots.Graph();
    if (pGraph == nullptr)
        return 0;
    // In list order: a later match overwrites an earlier one.
    for (int i = 0; i < pGraph->GetCount(); ++i)
        if (CSmpEffect* pNode = pGraph->GetAt(i))
            BindNode(pNode);
    return 1;
}

void CKXEffector::BindNode(CSmpEffect* pNode)
{
    switch (pNode->m_nUniqueID)
    {
    case ID_MIXER: m_Slots.Bind(0, pNode, true); break;
    case ID_MIC_GAIN: m_Slots.Bind(1, pNode, false); break;
    case ID_MUSIC_GAIN:
        if (ParamsMatch(pNode, kMusicGain))
            m_Slots.Bind(2, pNode, false);
        break;
    case ID_CHANNEL_GAIN:
        if (ParamsMatch(pNode, kRecordGain))
            m_Slots.Bind(3, pNode, false);
        else if (ParamsMatch(pNode, kMonitorGain))
            m_Slots.Bind(4, pNode, false);
        break;
    case ID_VOCAL_CUT: m_Slots.Bind(6, pNode, true); break;
    case ID_DUCKING: m_Slots.Bind(7, pNode, true); break;
    case ID_EQUALISER: m_Slots.Bind(8, pNode, true); break;
    case ID_REVERB:
    case ID_REVERB2: m_Slots.Bind(9, pNode, true); break;
    case ID_PITCH: m_Slots.Bind(10, pNode, true); break;
    default: break;
    }
}

bool CKXEffector::ParamsMatch(CSmpEffect* pNode, const int (&want)[4])
{
    for (int i = 0; i < 4; ++i)
        if (!CEffectorSlots::HasParam(pNode, i + 1) || ((int)pNode->EffGetParameter(i + 1) & 0xFF) != want[i])
            return false;
    return true;
}

int CKXEffector::SetMute(int nChannel, BOOL bMute)
{
    if (!MutesByParam(nChannel))
        return SetMuteFlag(nChannel, bMute);
    return Changed(m_Slots.SetParam(kChannelSlots[nChannel], kMuteParam, bMute ? 1.0f : 0.0f));
}

int CKXEffector::GetMute(int nChannel)
{
    if (!MutesByParam(nChannel))
        return GetMuteFlag(nChannel);
    return m_Slots.ParamIs(kChannelSlots[nChannel], kMuteParam, 1.0f) ? 1 : 0;
}
