// The compact main dialog's commands that arrive outside the message map, the messages other
// parts of the program send it, and its timers.
#include "QX47CplDlg.h"

#include "CplDlgIds.h"
#include "CplEffectValues.h"
#include "DeviceManager.h"
#include "ICplDialogHost.h"
#include "SEffectorSet.h"

BOOL CQX47CplDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT nID = LOWORD(wParam);
    if ((nID >= CplDlgId::KEY_FIRST && nID <= CplDlgId::KEY_LAST) ||
        (nID >= CplDlgId::SCALE_FIRST && nID <= CplDlgId::SCALE_LAST)) {
        OnChoice(nID);
        return TRUE;
    }
    switch (nID) {
    case CplDlgId::MINIMISE:
        ShowWindow(SW_MINIMIZE);
        return TRUE;
    case CplDlgId::CLOSE:
        ShowWindow(SW_HIDE);
        return TRUE;
    case CplDlgId::MIC_DYNAMIC:
    case CplDlgId::MIC_PHANTOMLESS:
        OnMicType(nID == CplDlgId::MIC_DYNAMIC ? 1 : 3);
        return TRUE;
    default:
        return CDialogEx::OnCommand(wParam, lParam);
    }
}

void CQX47CplDlg::OnMicMenu()
{
    ShowChoiceMenu(CplDlgId::MIC_TYPE, CplDlgId::MIC_DYNAMIC, 2, &CCplEffectValues::MicMenuName, 1);
}

void CQX47CplDlg::OnMicType(int nType)
{
    const bool bSaved = m_pSet && m_pSet->pDeviceManager && m_pSet->pDeviceManager->SaveMicTypeToDevice(nType, 0);
    m_nMicType = bSaved ? nType : -1;
    ShowCaption(CplDlgId::MIC_TYPE, CCplEffectValues::MicTypeName(m_nMicType));
}

LRESULT CQX47CplDlg::OnSimpleRefresh(WPARAM wParam, LPARAM lParam)
{
    if (wParam != 1)
        return 0;
    if (lParam == 2) {
        ShowByDevice(FALSE);
    } else if (lParam == 1) {
        ShowByDevice(TRUE);
        ShowMicType();
    }
    return 0;
}

void CQX47CplDlg::OnTimer(UINT_PTR nIDEvent)
{
    switch (nIDEvent) {
    case CplDlgTimer::KX_RELINK:
        KillTimer(nIDEvent);
        if (m_pHost)
            m_pHost->RelinkKxView();
        break;
    case CplDlgTimer::HIDE_FRAME:
        KillTimer(nIDEvent);
        if (m_pHost)
            m_pHost->HideRackFrame();
        break;
    case CplDlgTimer::MUTE_SETTLE:
        SettleMute();
        break;
    default:
        CDialogEx::OnTimer(nIDEvent);
        break;
    }
}
