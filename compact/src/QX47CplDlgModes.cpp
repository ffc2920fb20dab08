// The compact main dialog's sides and modes, its effect switches and menus, and how it mirrors
// the current engine.
#include "QX47CplDlg.h"

#include "CplDlgIds.h"
#include "CplEffectValues.h"
#include "IEffector.h"
#include "ParamSave.h"
#include "SEffectorSet.h"
#include "SkinMenu.h"

// Mirrors the current engine and its store in the dialog's controls, and carries clicks on those
// controls back to both. RefreshFromEngine is the full pull; the side, mode and restore handlers
// end with it because they can replace the engine or its parameters. The handlers for a single
// value ask the engine first and store the value only when the engine took it. The shared state is
// m_pSet, whose pCurrent is null while a mode loads and stays null when the load fails, so a
// handler must call Current() again after a load and test it.
IEffector* CQX47CplDlg::Current() const
{
    return m_pSet ? m_pSet->pCurrent : NULL;
}

void CQX47CplDlg::SetCheck(UINT nID, BOOL bCheck)
{
    // Folds any nonzero BOOL into BST_CHECKED; passed on raw, a 2 would mean BST_INDETERMINATE to
    // the button.
    Button(nID).SetCheck(bCheck ? BST_CHECKED : BST_UNCHECKED);
}

void CQX47CplDlg::RefreshFromEngine()
{
    // The guard covers the helpers too: RefreshSides and RefreshStrips use m_pSet without testing
    // it.
    if (!m_pSet)
        return;
    RefreshSides();
    FollowSingMode();
    RefreshStrips();
    IEffector* pEngine = Current();
    // Whether the ducking button can be pressed depends on the engine having the feature; whether
    // it is checked is set later, by RefreshActivity.
    Button(CplDlgId::DUCKING).EnableWindow(pEngine && pEngine->HasDucking());
    RefreshEffects();
    RefreshActivity();
    RefreshSwitches();
    Label(CplDlgId::CURRENT_EFFECT).Show(CString(L"当前音效：") + (pEngine ? pEngine->GetModeName() : L""));
}

void CQX47CplDlg::RefreshSides()
{
    const int nSide = m_pSet->nSide;
    const BOOL bAnySide = nSide != SEffectorSet::SIDE_NONE;
    SetCheck(CplDlgId::SIDE_VST, nSide == SEffectorSet::SIDE_VST);
    SetCheck(CplDlgId::SIDE_KX, nSide == SEffectorSet::SIDE_KX);
    Button(CplDlgId::SIDE_VST).EnableWindow(bAnySide);
    Button(CplDlgId::SIDE_KX).EnableWindow(bAnySide);
    // With no engine loaded, MODE_NONE stands in for the mode, while nSide may still name a side.
    const int nMode = Current() ? Current()->GetMode() : IEffector::MODE_NONE;
    for (const CCplDlgLayout::SMode& mode : CCplDlgLayout::kModes) {
        Button(mode.nID).EnableWindow(bAnySide && mode.nSide == nSide);
        // The side is compared along with the number, so a button of the other side that shares
        // the mode number stays unchecked.
        SetCheck(mode.nID, mode.nSide == nSide && mode.nMode == nMode);
    }
}

void CQX47CplDlg::RefreshStrips()
{
    IEffector* pEngine = Current();
    CParamSave* pStore = m_pSet->pParamSave;
    for (int c = 0; c < CCplDlgLayout::CHANNELS; ++c) {
        CCplChannelStrip& strip = m_strips[c];
        if (pEngine && pStore) {
            // A stored 0 is applied to the engine, but the fader keeps where it was.
            const int nVolume = pStore->GetVolume(c);
            if (nVolume >= 1) {
                strip.SetVolume(nVolume);
                strip.ShowVolumeText(nVolume);
            }
            if (pStore->GetMute(c) >= 1) {
                strip.SetMuted(TRUE);
                SetTip(strip.Mute(), CCplChannelStrip::MuteTip(TRUE));
            }
        }
        // Runs without an engine or a store as well, so a failed load switches the strips off
        // instead of leaving them usable.
        strip.SetActive(pEngine && pEngine->HasVolumeChannels());
    }
}

void CQX47CplDlg::RefreshEffects()
{
    IEffector* pEngine = Current();
    if (!pEngine)
        return;
    for (int nType = 0; nType < IEffector::PARAM_TYPE_COUNT; ++nType) {
        float fValue = 0;
        // A parameter the engine does not report leaves its control at the last value shown.
        if (pEngine->GetEffectParam(nType, &fValue))
            ShowEffectValue(nType, fValue);
    }
}

void CQX47CplDlg::ShowEffectValue(int nType, float fValue)
{
    if (nType < CCplDlgLayout::EFFECT_SLIDERS) {
        // The type doubles as an offset from the first control ID: type 2 uses EFFECT_SLIDER + 2
        // and EFFECT_VALUE + 2. Both ID ranges must therefore stay consecutive and in the order of
        // the types.
        Slider(CplDlgId::EFFECT_SLIDER + nType).SetPos(CCplEffectValues::PosOfValue(nType, fValue));
        Label(CplDlgId::EFFECT_VALUE + nType).Show(CCplEffectValues::TextOfValue(nType, fValue));
    } else if (nType == CCplEffectValues::TYPE_SCALE) {
        ShowCaption(CplDlgId::SCALE, CCplEffectValues::ScaleName(CCplEffectValues::ScaleIndex(fValue)));
    } else if (nType == CCplEffectValues::TYPE_KEY) {
        ShowCaption(CplDlgId::KEY, CCplEffectValues::KeyName(CCplEffectValues::KeyIndex(fValue)));
    } else if (nType == CCplEffectValues::TYPE_VOICE) {
        // Exactly 0 is female and any other value male, which matches the 0.0 and 0.25 that
        // OnVoice writes.
        SetCheck(CplDlgId::FEMALE, fValue == 0.0f);
        SetCheck(CplDlgId::MALE, fValue != 0.0f);
    } else if (nType == CCplEffectValues::TYPE_STRENGTH) {
        Slider(CplDlgId::STRENGTH_SLIDER).SetPos(CCplEffectValues::PosOfValue(nType, fValue));
    }
}

void CQX47CplDlg::RefreshActivity()
{
    IEffector* pEngine = Current();
    for (int nType = 0; nType < IEffector::PARAM_TYPE_COUNT; ++nType) {
        // Without an engine each parameter counts as inactive, so its controls are disabled
        // although RefreshEffects left their values alone.
        const BOOL bActive = pEngine && pEngine->IsParamActive(nType);
        SetParamActive(nType, bActive);
        // Type 0 is the slider that ducking governs, so its active state also serves as the
        // ducking button's check.
        if (nType == 0)
            SetCheck(CplDlgId::DUCKING, bActive);
    }
}

void CQX47CplDlg::SetParamActive(int nType, BOOL bActive)
{
    if (nType < CCplDlgLayout::EFFECT_SLIDERS || nType == CCplEffectValues::TYPE_STRENGTH) {
        CBitmapSlider& slider =
            Slider(nType == CCplEffectValues::TYPE_STRENGTH ? UINT(CplDlgId::STRENGTH_SLIDER) : CplDlgId::EFFECT_SLIDER + nType);
        // The slider has a flag of its own beside the window's enabled state; both are set to the
        // same value, then it is repainted.
        slider.m_bEnable = bActive;
        slider.EnableWindow(bActive);
        slider.Invalidate(FALSE);
    } else if (nType == CCplEffectValues::TYPE_SCALE) {
        Button(CplDlgId::SCALE).EnableWindow(bActive);
    } else if (nType == CCplEffectValues::TYPE_KEY) {
        Button(CplDlgId::KEY).EnableWindow(bActive);
    } else if (nType == CCplEffectValues::TYPE_VOICE) {
        Button(CplDlgId::MALE).EnableWindow(bActive);
        Button(CplDlgId::FEMALE).EnableWindow(bActive);
    }
}

void CQX47CplDlg::RefreshSwitches()
{
    IEffector* pEngine = Current();
    struct SSwitch { UINT nID; BOOL bEnabled; BOOL bChecked; };
    // Each row pairs whether a switch can be used with whether it is on. Vocal cut shows as on
    // only while available; the other rows show the engine's value even when the button is
    // disabled. No engine gives disabled and unchecked throughout.
    const SSwitch switches[] = {
        {CplDlgId::STEREO_MIX, pEngine && pEngine->IsStereoMixAvailable(), pEngine && pEngine->GetStereoMix()},
        {CplDlgId::VOCAL_CUT, pEngine && pEngine->IsVocalCutAvailable(),
         pEngine && pEngine->IsVocalCutAvailable() && pEngine->GetVocalCut()},
        {CplDlgId::HEAR_MYSELF, pEngine && pEngine->IsHearMyselfAvailable(), pEngine && pEngine->GetHearMyself()},
        {CplDlgId::BYPASS, pEngine && pEngine->IsEffectActive(), pEngine && pEngine->GetBypassEffect()},
    };
    for (const SSwitch& sw : switches) {
        Button(sw.nID).EnableWindow(sw.bEnabled);
        SetCheck(sw.nID, sw.bChecked);
    }
}

void CQX47CplDlg::OnSide(UINT nID)
{
    SwitchEffectorSide(nID == CplDlgId::SIDE_KX ? 1 : 0, m_pSet);
    // Refreshes whatever the outcome: if the new side's mode fails to load, nSide keeps the old
    // side, and the buttons go back to it with no current engine.
    RefreshFromEngine();
}

void CQX47CplDlg::OnMode(UINT nID)
{
    const CCplDlgLayout::SMode* pMode = CCplDlgLayout::ModeOf(nID);
    if (!pMode || !m_pSet)
        return;
    // Done before the load, which may wait for the sender while windows go on painting, so the old
    // mode does not stay checked meanwhile.
    for (const CCplDlgLayout::SMode& other : CCplDlgLayout::kModes)
        if (other.nSide == pMode->nSide && other.nID != nID)
            SetCheck(other.nID, FALSE);
    IEffector* pEngine = Current();
    // A click on the mode already loaded on this side skips the reload, and with it the wait for
    // the sender.
    if (!pEngine || pEngine->GetMode() != pMode->nMode || m_pSet->nSide != pMode->nSide)
        LoadEffectorMode(NULL, pMode->nMode, m_pSet, pMode->nSide == SEffectorSet::SIDE_VST);
    RefreshFromEngine();
}

void CQX47CplDlg::OnDucking()
{
    IEffector* pEngine = Current();
    CBitmapSlider& slider = Slider(CplDlgId::EFFECT_SLIDER);
    if (!pEngine || !pEngine->HasDucking()) {
        Button(CplDlgId::DUCKING).EnableWindow(FALSE);
        slider.m_bEnable = FALSE;
        slider.Invalidate(FALSE);
        return;
    }
    const BOOL bOn = Button(CplDlgId::DUCKING).GetCheck() == BST_CHECKED;
    if (pEngine->SetDucking(bOn)) {
        // The store and the slider follow only after the engine has accepted the change.
        m_pSet->pParamSave->SaveShanbi(bOn);
        slider.m_bEnable = bOn;
        slider.EnableWindow(bOn);
        slider.Invalidate(FALSE);
    }
}

void CQX47CplDlg::OnSwitch(UINT nID)
{
    IEffector* pEngine = Current();
    if (!pEngine)
        return;
    const BOOL bOn = Button(nID).GetCheck() == BST_CHECKED;
    CParamSave* pStore = m_pSet->pParamSave;
    switch (nID) {
    case CplDlgId::BYPASS:
        // As in the other cases, a change the engine refuses is not stored.
        if (pEngine->SetBypassEffect(bOn))
            pStore->SaveBypassEffect(bOn);
        break;
    case CplDlgId::STEREO_MIX:
        if (pEngine->SetStereoMix(bOn))
            pStore->SaveStereoMix(bOn);
        break;
    case CplDlgId::VOCAL_CUT:
        if (pEngine->SetVocalCut(bOn))
            pStore->SaveVocalCut(bOn);
        break;
    case CplDlgId::HEAR_MYSELF:
        if (pEngine->SetHearMyself(bOn))
            pStore->SaveHearMyself(bOn);
        break;
    }
}

void CQX47CplDlg::OnVoice(UINT nID)
{
    const UINT nOther = nID == CplDlgId::MALE ? UINT(CplDlgId::FEMALE) : UINT(CplDlgId::MALE);
    // The two voice buttons exclude each other by hand here, before any early return.
    SetCheck(nOther, FALSE);
    IEffector* pEngine = Current();
    if (Button(nID).GetCheck() != BST_CHECKED || !pEngine || !pEngine->IsParamActive(CCplEffectValues::TYPE_VOICE))
        return;
    const float fValue = nID == CplDlgId::MALE ? 0.25f : 0.0f;
    if (pEngine->SetEffectParam(CCplEffectValues::TYPE_VOICE, fValue))
        m_pSet->pParamSave->SaveEffectParam(fValue, CCplEffectValues::TYPE_VOICE);
}

void CQX47CplDlg::OnKeyMenu()
{
    ShowChoiceMenu(CplDlgId::KEY, CplDlgId::KEY_FIRST, CCplEffectValues::KEY_COUNT, &CCplEffectValues::KeyName);
}

void CQX47CplDlg::OnScaleMenu()
{
    ShowChoiceMenu(CplDlgId::SCALE, CplDlgId::SCALE_FIRST, CCplEffectValues::SCALE_COUNT, &CCplEffectValues::ScaleName);
}

bool CQX47CplDlg::PrepareMenu(CSkinMenu& menu)
{
    if (!menu.CreatePopup())
        return false;
    menu.SetRightBkImage(NULL, m_hSkin);
    menu.SetSelectedImage(NULL, m_hSkin);
    menu.SetSeparatorImage(NULL, m_hSkin);
    menu.SetCheckImage(m_hSkin);
    menu.m_crText = 0xB9A997;
    menu.m_crSelectedText = 0xFFFFFF;
    menu.m_crSeparator = 0x887B70;
    // The menu only borrows the handle; the font still belongs to m_fonts.
    menu.m_hFont = static_cast<HFONT>(m_fonts[CCplDlgLayout::FONT_14].GetSafeHandle());
    return true;
}

void CQX47CplDlg::ShowChoiceMenu(UINT nButton, UINT nFirstID, int nCount, LPCWSTR (*pfnName)(int), int nLeftOffset)
{
    CSkinMenu menu;
    if (!PrepareMenu(menu))
        return;
    // Item IDs count up from nFirstID, so the third name gets nFirstID + 2, and OnChoice subtracts
    // the base to get index 2 back.
    for (int i = 0; i < nCount; ++i)
        menu.AppendString(nFirstID + i, pfnName(i));
    CRect rc;
    Button(nButton).GetWindowRect(&rc);
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_TOPALIGN, rc.left + nLeftOffset, rc.bottom, this);
    // The items must last until the menu has closed, so they are released after the tracking call.
    menu.DestroyItems();
}

void CQX47CplDlg::OnChoice(UINT nID)
{
    // An ID outside the key range is taken as a scale, so only IDs of these two menus may be
    // routed here.
    const bool bKey = nID >= CplDlgId::KEY_FIRST && nID <= CplDlgId::KEY_LAST;
    const int nIndex = bKey ? nID - CplDlgId::KEY_FIRST : nID - CplDlgId::SCALE_FIRST;
    ShowCaption(bKey ? CplDlgId::KEY : CplDlgId::SCALE, bKey ? CCplEffectValues::KeyName(nIndex) : CCplEffectValues::ScaleName(nIndex));
    // This call itself checks the set, the engine and whether the parameter is active, and saves
    // only an accepted value, so no guard is needed here.
    SetEffectParamChecked(m_pSet, bKey ? CCplEffectValues::TYPE_KEY : CCplEffectValues::TYPE_SCALE,
                          bKey ? CCplEffectValues::KeyValue(nIndex) : CCplEffectValues::ScaleValue(nIndex));
}

void CQX47CplDlg::OnRestore()
{
    IEffector* pEngine = Current();
    // The stored section is deleted only once the engine has restored its parameters; a refusal
    // keeps the saved values.
    if (pEngine && pEngine->RestoreParams() && m_pSet->pParamSave)
        m_pSet->pParamSave->DeleteProjectSection();
    RefreshFromEngine();
}
