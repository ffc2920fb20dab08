/*
 * Turns volume, switch and mute requests into parameter writes or node flags on the effects bound
 * in m_Slots. Parameter indexes, on and off values and the volume scale come from m_Side, so the
 * same code serves sides with different tables. Setters pass their result through Changed, which
 * also restarts the relink timer after a write. While the slot concerned is unbound, setters
 * return 0 and getters report off or -1.
 */
#include "EffectorBase.h"

#include <Sonafer.h>

// Indexed by channel, giving the slot of that channel's gain: channel 0 is served by slot 4,
// channel 3 by slot 1.
const int CEffectorBase::kChannelSlots[CHANNEL_COUNT] = {4, 2, 3, 1};

CEffectorBase::CEffectorBase(const SEffectorSide& side, ICplShell* pShell, HWND hTimerWnd)
    : m_Slots(pShell, side.nEngine, side.pszDefFolder, side.pszExtension), m_Side(side), m_hTimerWnd(hTimerWnd)
{
}

int CEffectorBase::Changed(int bWritten)
{
    // Restarting the timer on each write pushes the relink back, so a burst of changes, such as a
    // dragged slider, leads to one tick after the last of them.
    if (bWritten && m_hTimerWnd != nullptr && IsWindow(m_hTimerWnd))
    {
        KillTimer(m_hTimerWnd, TIMER_KX_RELINK);
        SetTimer(m_hTimerWnd, TIMER_KX_RELINK, TIMER_KX_RELINK_MS, nullptr);
    }
    return bWritten ? 1 : 0;
}

int CEffectorBase::RestoreParams()
{
    m_Slots.Restore();
    return Changed(1);
}

int CEffectorBase::SetBypassEffect(BOOL bOn)
{
    const bool bAllowed = m_Side.bBypassNeedsActive ? m_Slots.IsEffectActive() : m_Slots.m_nMode != 0;
    if (!bAllowed)
        return 0;
    SParamValue values[2];
    for (int i = 0; i < m_Side.nBypassWrites; ++i)
        values[i] = {m_Side.Bypass[i].nIndex, bOn ? m_Side.Bypass[i].fOn : m_Side.Bypass[i].fOff};
    return Changed(m_Slots.SetParams(0, values, m_Side.nBypassWrites));
}

int CEffectorBase::GetBypassEffect()
{
    const bool bAllowed = m_Side.bBypassNeedsActive ? m_Slots.IsEffectActive() : m_Slots.m_nMode != 0;
    if (!bAllowed || !m_Slots.IsBound(0))
        return 0;
    // On is reported only if each of the side's bypass parameters holds exactly its on value; a
    // half-set pair reads as off.
    for (int i = 0; i < m_Side.nBypassWrites; ++i)
        if (!m_Slots.ParamIs(0, m_Side.Bypass[i].nIndex, m_Side.Bypass[i].fOn))
            return 0;
    return 1;
}

int CEffectorBase::HasVolumeChannels()
{
    for (int nSlot : kChannelSlots)
        if (!m_Slots.IsBound(nSlot))
            return 0;
    return 1;
}

int CEffectorBase::SetVolume(int nChannel, int nValue)
{
    if (nChannel < 0 || nChannel >= CHANNEL_COUNT)
        return 0;
    // With a scale of 100, a volume of 53 is written as 0.53; with a scale of 1 it is written as
    // 53.
    return Changed(m_Slots.SetParam(kChannelSlots[nChannel], 0, (float)nValue / m_Side.fVolumeScale));
}

int CEffectorBase::GetVolume(int nChannel)
{
    float p = 0.0f;
    if (nChannel < 0 || nChannel >= CHANNEL_COUNT || !m_Slots.GetParam(kChannelSlots[nChannel], 0, &p))
        return -1;
    if (p <= 0.0f || m_Side.fVolumeScale == 1.0f)
        return (int)p;
    // A scaled volume is rounded, not truncated: 0.53f * 100 lies just below 53, and a volume must
    // read back as it was set.
    return (int)(p * m_Side.fVolumeScale + 0.5f);
}

int CEffectorBase::SetDucking(BOOL bOn)
{
    CSmpEffect* p = m_Slots.Node(7);
    if (p == nullptr)
        return 0;
    // Ducking is switched through the node's bypass flag, which is its inverse: on clears the
    // flag.
    p->m_bBypass = bOn ? 0 : 1;
    return Changed(1);
}

int CEffectorBase::SetEffectParam(int nType, float fValue)
{
    return Changed(m_Slots.SetEffectParam(m_Side.pParams, nType, fValue));
}

int CEffectorBase::SetHearMyself(BOOL bOn)
{
    const float f = bOn ? 1.0f : 0.0f;
    const SParamValue values[2] = {{m_Side.nHearIndex[0], f}, {m_Side.nHearIndex[1], f}};
    // Both values go in one call, so if either index is missing neither is written.
    return Changed(m_Slots.SetParams(0, values, 2));
}

int CEffectorBase::GetHearMyself()
{
    float f = 0.0f;
    return m_Slots.ParamIs(0, m_Side.nHearIndex[0], 1.0f) || (m_Slots.GetParam(0, m_Side.nHearIndex[1], &f) && f != 0.0f)
               ? 1
               : 0;
}

int CEffectorBase::SetSwitch(int nSlot, const SSwitchParam& param, BOOL bOn)
{
    return Changed(m_Slots.SetParam(nSlot, param.nIndex, bOn ? param.fOn : param.fOff));
}

int CEffectorBase::SetVocalCut(BOOL bOn) { return SetSwitch(6, m_Side.VocalCut, bOn); }

int CEffectorBase::GetVocalCut()
{
    float f = 0.0f;
    // Anything other than the exact off value counts as on, provided the node is neither bypassed
    // nor muted.
    return m_Slots.IsAudible(6) && m_Slots.GetParam(6, m_Side.VocalCut.nIndex, &f) && f != m_Side.VocalCut.fOff ? 1 : 0;
}

int CEffectorBase::SetStereoMix(BOOL bOn) { return SetSwitch(0, {m_Side.nStereoIndex, 1.0f, 0.0f}, bOn); }

int CEffectorBase::GetStereoMix()
{
    float f = 0.0f;
    return m_Slots.GetParam(0, m_Side.nStereoIndex, &f) && f != 0.0f ? 1 : 0;
}

int CEffectorBase::IsAvailable(int nSlot) const
{
    return (m_Side.bAvailableNeedsConnected ? m_Slots.IsClean(nSlot) : m_Slots.IsAudible(nSlot)) ? 1 : 0;
}

int CEffectorBase::SetMuteFlag(int nChannel, BOOL bMute)
{
    CSmpEffect* p = nChannel >= 0 && nChannel < CHANNEL_COUNT ? m_Slots.Node(kChannelSlots[nChannel]) : nullptr;
    if (p == nullptr)
        return 0;
    p->m_bMute = bMute ? 1 : 0;
    return Changed(1);
}

int CEffectorBase::GetMuteFlag(int nChannel) const
{
    const CSmpEffect* p = nChannel >= 0 && nChannel < CHANNEL_COUNT ? m_Slots.Node(kChannelSlots[nChannel]) : nullptr;
    return p != nullptr && p->m_bMute ? 1 : 0;
}
