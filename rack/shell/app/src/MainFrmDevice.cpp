// The main window's part of the card connection: which card the rack talks to (the last one
// found at start, after a resume or an unplug; the one the user picks in the device menu) and
// the device button's text, which always follows the connection.
#include "MainFrmDlg.h"

#include <DeviceManager.h>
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

CString CardText(const DevDesc& card)
{
    CString strText;
    strText.Format(L"%s[%s]", card.szName, card.szInstance);
    return strText;
}

} // namespace

bool CMainFrmDlg::HasConnectedCard() const
{
    // The texts go by the connected card's record, which a disconnect clears.
    return m_pDeviceManager && m_pDeviceManager->m_CurDevice.wVID != 0 && m_pDeviceManager->m_CurDevice.wPID != 0;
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
    ShowDeviceText(HasConnectedCard() ? CardText(m_pDeviceManager->m_CurDevice) : CString(Text(nTextID)));
}

HWND CMainFrmDlg::GetCompactDialog()
{
    return CMainFrmHost::StandInWindow();
}

void CMainFrmDlg::SetLastSavedProject(LPCWSTR pszPath)
{
    CMainFrmHost::SetLastSavedProject(pszPath);
}

void CMainFrmDlg::ConnectFoundDevice()
{
    if (m_pDeviceManager)
        ConnectFoundDevice(m_pDeviceManager->DetectDevice());
}

void CMainFrmDlg::ConnectFoundDevice(int nCount)
{
    if (!m_pDeviceManager)
        return;
    if (nCount <= 0) {
        ShowDeviceText(Text(kTextNoCard));
        return;
    }
    if (HasConnectedCard())
        return;
    const DevDesc last = m_pDeviceManager->m_DetectedDevices[nCount - 1];
    m_pDeviceManager->ConnectDevice(last, m_pCurView != NULL && m_pCurView == m_pKxView);
    ShowConnectedOr(kTextConnectFailed);
}

void CMainFrmDlg::DetectDeviceAndReport()
{
    if (!m_pDeviceButton || !m_pDeviceManager)
        return;
    m_pDeviceManager->DetectDevice();
    ShowConnectedOr(kTextNotConnected);
}

void CMainFrmDlg::ConnectArrivedDevice(LPCWSTR pszPath)
{
    if (!m_pDeviceManager || !pszPath)
        return;
    const CDeviceList& found = m_pDeviceManager->m_DetectedDevices;
    for (int i = 0; i < found.GetCount(); ++i) {
        if (found[i].IsSamePath(pszPath)) {
            const DevDesc arrived = found[i];
            m_pDeviceManager->ConnectDevice(arrived, m_pCurView != NULL && m_pCurView == m_pKxView);
            ShowConnectedOr(kTextNotConnected);
            return;
        }
    }
}

void CMainFrmDlg::ShowDeviceMenu()
{
    if (!m_pDeviceManager)
        return;
    const int nCount = m_pDeviceManager->DetectDevice();
    if (nCount <= 0) {
        ShowDeviceText(Text(kTextNoCard));
        ::MessageBeep(MB_ICONEXCLAMATION);
        UIMsgBox(NULL, Text(kTextNoCard), Text(kTextCaption), MB_OK);
        return;
    }
    CMenu menu;
    if (!menu.CreatePopupMenu())
        return;
    const DevDesc& current = m_pDeviceManager->m_CurDevice;
    for (int i = 0; i < nCount; ++i) {
        const DevDesc& card = m_pDeviceManager->m_DetectedDevices[i];
        const UINT nChecked = HasConnectedCard() && card.IsSamePath(current) ? MF_CHECKED : MF_UNCHECKED;
        menu.AppendMenu(MF_STRING | nChecked, ID_DEVICE_MENU_FIRST + i, CardText(card));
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
    if (!m_pDeviceManager)
        return;
    if (n == DEVICE_MENU_DISCONNECT) {
        if (m_pDeviceManager->IsConnectDevice())
            m_pDeviceManager->DisconnectDevice();
        ShowDeviceText(Text(kTextNotConnected));
        if (CUIControl* pInfo = UiManager()->FindControlById(kDeviceInfoButton)) {
            pInfo->SetText(L"");
            pInfo->Invalidate();
        }
        return;
    }
    if (n < 0 || n >= m_pDeviceManager->m_DetectedDevices.GetCount())
        return;
    const DevDesc chosen = m_pDeviceManager->m_DetectedDevices[n];
    if (HasConnectedCard() && chosen.IsSamePath(m_pDeviceManager->m_CurDevice))
        return;
    m_pDeviceManager->DisconnectDevice();
    m_pDeviceManager->ConnectDevice(chosen, 1);
    if (!HasConnectedCard()) {
        ShowDeviceText(Text(kTextConnectFailed));
        return;
    }
    ShowDeviceText(CardText(m_pDeviceManager->m_CurDevice));
    // The new card gets the effects the KX side shows.
    DspContext* pContext = m_pDeviceManager->m_pDspContext;
    if (pContext && pContext->m_RegisterList.GetCount() > 0) {
        m_pDeviceManager->m_RealTimeSender.SendAllNextTime();
        m_pDeviceManager->m_RealTimeSender.Send(pContext, 1);
    }
}
