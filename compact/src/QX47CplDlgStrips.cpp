// The compact main dialog's channel strips, effect sliders and level meters.
#include "QX47CplDlg.h"

#include <algorithm>

#include "CplDlgIds.h"
#include "CplEffectValues.h"
#include "DeviceManager.h"
#include "IEffector.h"
#include "ParamSave.h"
#include "SEffectorSet.h"

LRESULT CQX47CplDlg::OnSliderNotify(WPARAM wParam, LPARAM)
{
    const UINT nID = UINT(wParam);
    if (nID >= CplDlgId::CHANNEL_SLIDER && nID < CplDlgId::CHANNEL_SLIDER + CCplDlgLayout::CHANNELS) {
        const int c = nID - CplDlgId::CHANNEL_SLIDER;
        OnChannelSlider(c, m_strips[c].GetVolume());
    } else if (nID >= CplDlgId::EFFECT_SLIDER && nID < CplDlgId::EFFECT_SLIDER + CCplDlgLayout::EFFECT_SLIDERS) {
        OnEffectSlider(nID - CplDlgId::EFFECT_SLIDER, Slider(nID).GetPos());
    } else if (nID == CplDlgId::STRENGTH_SLIDER) {
        OnEffectSlider(CCplEffectValues::TYPE_STRENGTH, Slider(nID).GetPos());
    }
    return 0;
}

void CQX47CplDlg::OnChannelSlider(int nChannel, int nPos)
{
    CCplChannelStrip& strip = m_strips[nChannel];
    strip.ShowVolumeText(nPos);
    if (strip.IsMuteChecked()) {
        strip.SetMuted(FALSE);
        SetTip(strip.Mute(), CCplChannelStrip::MuteTip(FALSE));
    }
    // A moved fader means the user wants to hear the channel: it is unmuted before its volume.
    SetChannelMute(m_pSet, nChannel, 0);
    SetChannelVolume(m_pSet, nChannel, nPos);
}

void CQX47CplDlg::OnEffectSlider(int nType, int nPos)
{
    if (nType < CCplDlgLayout::EFFECT_SLIDERS)
        Label(CplDlgId::EFFECT_VALUE + nType).Show(CCplEffectValues::SliderText(nType, nPos));
    SetEffectParamChecked(m_pSet, nType, CCplEffectValues::SliderValue(nType, nPos));
}

void CQX47CplDlg::OnChannelMute(UINT nID)
{
    const int c = nID - CplDlgId::CHANNEL_MUTE;
    CCplChannelStrip& strip = m_strips[c];
    const BOOL bMuted = strip.IsMuteChecked();
    const bool bKX = m_pSet && m_pSet->nSide == SEffectorSet::SIDE_KX;
    if (bKX) {
        // One KX mute change at a time: the card is still taking the previous one.
        if (m_nPendingMute) {
            strip.SetMuted(!bMuted);
            return;
        }
        m_nPendingMute = c + 1;
    }
    strip.ShowMutedLook(bMuted);
    SetTip(strip.Mute(), CCplChannelStrip::MuteTip(bMuted));
    IEffector* pEngine = Current();
    if (pEngine && pEngine->SetMute(c, bMuted) && m_pSet->pParamSave)
        m_pSet->pParamSave->SaveMute(bMuted, c);
    if (bKX)
        SetTimer(CplDlgTimer::MUTE_SETTLE, 300, NULL);
}

void CQX47CplDlg::SettleMute()
{
    // The mute's relink hands its transfer to the sender, which starts it only after its own
    // short delay: a transfer still waiting to begin counts as running, or the next mute would
    // be let through before the first one reached the card.
    if (m_pSet && m_pSet->pDeviceManager && !m_pSet->pDeviceManager->m_RealTimeSender.IsIdle())
        return;
    KillTimer(CplDlgTimer::MUTE_SETTLE);
    if (m_nPendingMute) {
        const int c = m_nPendingMute - 1;
        const int nStored = GetSavedMute(m_pSet, c);
        if (nStored != -1) {
            m_strips[c].SetMuted(nStored > 0);
            SetTip(m_strips[c].Mute(), CCplChannelStrip::MuteTip(nStored > 0));
        }
    }
    m_nPendingMute = 0;
}

LRESULT CQX47CplDlg::OnWaveNotify(WPARAM wParam, LPARAM lParam)
{
    const int levels[2] = {int(wParam), int(lParam)};
    for (int i = 0; i < 2; ++i) {
        const int nLevel = std::min<int>(levels[i], CCplDlgLayout::METER_MAX);
        m_nMeter[i] = std::max(std::max(0, m_nMeter[i] - CCplDlgLayout::METER_DECAY), nLevel);
        CBitmapSlider& bar = Slider(i == 0 ? CplDlgId::LEVEL_LEFT : CplDlgId::LEVEL_RIGHT);
        bar.SetPos(m_nMeter[i]);
    }
    return 0;
}

void CQX47CplDlg::SetTip(CWnd& control, LPCWSTR pszTip)
{
    if (m_tips.GetSafeHwnd())
        m_tips.UpdateTipText(pszTip, &control);
}
