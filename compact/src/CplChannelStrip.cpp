/*
 * Builds and drives the controls of one channel: label, mute box, volume slider and value text.
 * Create has to run first, since it makes the windows the other methods act on. Places come from
 * CCplDlgLayout, and each control's ID is a base plus the channel number, so the bases must lie at
 * least the channel count apart.
 */
#include "CplChannelStrip.h"

#include <algorithm>

#include "CplDlgIds.h"
#include "CplDlgLayout.h"

CCplChannelStrip::CCplChannelStrip()
    : m_nChannel(0)
{
}

void CCplChannelStrip::Create(CWnd* pParent, int nChannel, HMODULE hSkin, CDC* pParentBk, CFont* pFont)
{
    m_nChannel = nChannel;
    m_label.Create(pParent, CplDlgId::CHANNEL_LABEL + nChannel, CCplDlgLayout::ChannelLabel(nChannel),
                   CCplDlgLayout::ChannelName(nChannel), DT_LEFT, pFont, pParentBk, 0xB9861A);
    m_label.m_crHot = 0x534A45;

    const CPoint ptMute = CCplDlgLayout::ChannelMute(nChannel);
    m_mute.Create(L"", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, CRect(ptMute, CSize(18, 18)), pParent,
                  CplDlgId::CHANNEL_MUTE + nChannel);
    m_mute.SetImagesEx(hSkin, L"Mute_N", L"Mute_H", L"Mute_D", NULL, L"Mute_D_H");
    m_mute.m_nKind = CSkinButton::KIND_CHECK;
    m_mute.m_pParentBkDC = pParentBk;

    const CPoint ptSlider = CCplDlgLayout::ChannelSlider(nChannel);
    m_slider.Create(L"", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(ptSlider, CSize(190, 16)), pParent,
                    CplDlgId::CHANNEL_SLIDER + nChannel);
    m_slider.m_pParentBkDC = pParentBk;
    m_slider.m_nMin = 0;
    m_slider.m_nMax = 100;
    m_slider.LoadChannelImages(hSkin, L"Channel_BK", L"Channel_Active", NULL);
    m_slider.LoadThumbImages(hSkin);
    // This picture is loaded apart from the others; if it fails, the user is told and the strip is
    // still completed.
    if (!m_slider.m_imgMuteChannel.LoadFromResource(hSkin, L"Channel_Mute"))
        AfxMessageBox(L"m_ImageMuteChannel图片Load失败！");
    // Agrees with the "50" that the value text is created with.
    m_slider.SetPos(50);

    m_value.Create(pParent, CplDlgId::CHANNEL_VALUE + nChannel, CCplDlgLayout::ChannelValue(nChannel), L"50",
                   DT_CENTER, pFont, pParentBk, RGB(220, 222, 228));
}

void CCplChannelStrip::SetVolume(int nPos)
{
    // Kept to the range set in Create: -5 becomes 0 and 130 becomes 100.
    m_slider.SetPos(std::min(100, std::max(0, nPos)));
}

void CCplChannelStrip::ShowVolumeText(int nPos)
{
    CString str;
    str.Format(L"%d", nPos);
    m_value.Show(str);
}

void CCplChannelStrip::SetMuted(BOOL bMuted)
{
    // Sets box and slider together. ShowMutedLook alone suits a click, where BS_AUTOCHECKBOX has
    // already changed the box.
    m_mute.SetCheck(bMuted ? BST_CHECKED : BST_UNCHECKED);
    ShowMutedLook(bMuted);
}

void CCplChannelStrip::ShowMutedLook(BOOL bMuted)
{
    m_slider.m_bMuted = bMuted;
    m_slider.Invalidate(FALSE);
}

BOOL CCplChannelStrip::IsMuteChecked() const
{
    return m_mute.GetCheck() == BST_CHECKED;
}

void CCplChannelStrip::SetActive(BOOL bActive)
{
    // Only the slider's flag changes, so it needs a repaint; the mute box is disabled as a window.
    m_slider.m_bEnable = bActive;
    m_slider.Invalidate(FALSE);
    m_mute.EnableWindow(bActive);
}
