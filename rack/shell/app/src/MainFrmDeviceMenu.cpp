// The main window's part of the card connection: which card the rack talks to (the last one
// found at start, after a resume or an unplug; the one the user picks in the device menu) and
// the device button's text, which always follows the connection. The card itself is reached
// through the frame's CMainFrmDevice.
#include "MainFrmDlg.h"

#include <Language.h>
#include <UIButton.h>
#include <UIManager.h>
#include <UIMessageBox.h>
#include <ViewEx.h>

#include "MainFrmHost.h"
#include "UIMainFrmBuilder.h"

namespace {

const int kTextCaption = 1;
const int kTextNoCard = 68;
const int kTextDisconnect = 84;
const int kTextConnectFailed = 261;
const int kTextNotConnected = 262;
const int kDeviceInfoButton = 25;

} // namespace

bool CMainFrmDlg::HasConnectedCard() const
{
    return m_device.HasCard();
}

void CMainFrmDlg::ShowDeviceText(const CString& strText)
{
    if (!m_pDeviceButton)
        return;
    m_pDeviceButton->SetText(strText);
    m_pDeviceButton->Invalidate();
}

void CMainFrmDlg::ShowConnectedOr(int nTextID)
{
    ShowDeviceText(HasConnectedCard() ? m_device.CardText() : CString(Text(nTextID)));
}

HWND CMainFrmDlg::GetCompactDialog()
{
    return CMainFrmHost::StandInWindow();
}

void CMainFrmDlg::SetLastSavedProject(LPCWSTR pszPath)
{
    CMainFrmHost::SetLastSavedProject(pszPath);
}

bool CMainFrmDlg::IsKxViewCurrent() const
{
    return m_pCurView != NULL && m_pCurView == m_pKxView;
}

void CMainFrmDlg::ConnectFoundDevice()
{
    if (m_device.HasManager())
        ConnectFoundDevice(m_device.Detect());
}

void CMainFrmDlg::ConnectFoundDevice(int nCount)
{
    if (!m_device.HasManager())
        return;
    if (nCount <= 0) {
        ShowDeviceText(Text(kTextNoCard));
        return;
    }
    if (HasConnectedCard())
        return;
    m_device.ConnectDetected(nCount - 1, IsKxViewCurrent());
    ShowConnectedOr(kTextConnectFailed);
}

void CMainFrmDlg::DetectDeviceAndReport()
{
    if (!m_pDeviceButton || !m_device.HasManager())
        return;
    m_device.Detect();
    ShowConnectedOr(kTextNotConnected);
}

void CMainFrmDlg::ConnectArrivedDevice(LPCWSTR pszPath)
{
    if (m_device.ConnectArrived(pszPath, IsKxViewCurrent()))
        ShowConnectedOr(kTextNotConnected);
}

void CMainFrmDlg::ShowDeviceMenu()
{
    if (!m_device.HasManager())
        return;
    const int nCount = m_device.Detect();
    if (nCount <= 0) {
        ShowDeviceText(Text(kTextNoCard));
        ::MessageBeep(MB_ICONEXCLAMATION);
        UIMsgBox(NULL, Text(kTextNoCard), Text(kTextCaption), MB_OK);
        return;
    }
    CMenu menu;
    if (!menu.CreatePopupMenu())
        return;
    for (int i = 0; i < nCount; ++i) {
        const UINT nChecked = m_device.IsConnectedTo(i) ? MF_CHECKED : MF_UNCHECKED;
        menu.AppendMenu(MF_STRING | nChecked, ID_DEVICE_MENU_FIRST + i, m_device.DetectedText(i));
    }
    // A transfer must not lose its card half-way.
    const UINT nGrey = HasConnectedCard() && !IsSending() ? MF_ENABLED : MF_GRAYED;
    menu.AppendMenu(MF_STRING | nGrey, ID_DEVICE_MENU_FIRST + DEVICE_MENU_DISCONNECT, Text(kTextDisconnect));
    CPoint pt;
    ::GetCursorPos(&pt);
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, pt.x, pt.y, this);
}

void CMainFrmDlg::OnDeviceMenuCommand(int n)
{
    if (!m_device.HasManager())
        return;
    if (n == DEVICE_MENU_DISCONNECT) {
        if (m_device.IsConnected())
            m_device.Disconnect();
        ShowDeviceText(Text(kTextNotConnected));
        if (CUIControl* pInfo = UiManager()->FindControlById(kDeviceInfoButton)) {
            pInfo->SetText(L"");
            pInfo->Invalidate();
        }
        return;
    }
    if (n < 0 || n >= m_device.DetectedCount() || m_device.IsConnectedTo(n))
        return;
    m_device.SwitchToDetected(n);
    if (!HasConnectedCard()) {
        ShowDeviceText(Text(kTextConnectFailed));
        return;
    }
    ShowDeviceText(m_device.CardText());
    // The new card gets the effects the KX side shows.
    m_device.SendAllEffects();
}
