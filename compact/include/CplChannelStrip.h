#pragma once
// One channel strip of the compact main dialog (monitor, music, recording or microphone): its
// label, mute switch, volume slider (0..100) and value text. The strip shows what the dialog
// tells it; the dialog drives the engine.
//
// Ownership: the four controls are the strip's members, children of the dialog; the skin
// module, the dialog's background DC and the font are borrowed. UI thread only.
#include <QxMfc.h>

#include "BitmapSlider.h"
#include "SkinButton.h"
#include "CplLabel.h"

class CCplChannelStrip
{
public:
    CCplChannelStrip();

    // Creates the strip's controls at channel c's places; the slider's muted track is loaded
    // here and its failure shown ("m_ImageMuteChannel图片Load失败！").
    void Create(CWnd* pParent, int nChannel, HMODULE hSkin, CDC* pParentBk, CFont* pFont);

    // Position and value text, position clamped to 0..100.
    void SetVolume(int nPos);
    // The text follows a moved slider.
    void ShowVolumeText(int nPos);
    int GetVolume() const { return m_slider.GetPos(); }
    // The switch's check and the slider's muted track.
    void SetMuted(BOOL bMuted);
    // The slider's muted track alone (the switch was clicked).
    void ShowMutedLook(BOOL bMuted);
    BOOL IsMuteChecked() const;
    // An engine without the channel gains: the slider drawn inactive, the switch disabled.
    void SetActive(BOOL bActive);

    static LPCWSTR MuteTip(BOOL bMuted) { return bMuted ? L"取消静音" : L"设置静音"; }

    CSkinButton& Mute() { return m_mute; }
    CBitmapSlider& Slider() { return m_slider; }

private:
    int m_nChannel;
    CCplLabel m_label;
    CSkinButton m_mute;
    CBitmapSlider m_slider;
    CCplLabel m_value;
};
