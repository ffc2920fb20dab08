// The compact main dialog's firmware update: the kit's update dialog over the card the program
// keeps connected, with the dialog's controls put away meanwhile and the KX mode brought back
// afterwards; the managers are kept until they are idle and deleted by timer 2130.
#include "QX47CplDlg.h"

#include <FirmwareUpgradeManager.h>
#include <UIMessageBox.h>
#include <UIMsgBoxDlg.h>

#include "CplDlgIds.h"
#include "CplFirmwareDevice.h"
#include "CplFirmwareManagers.h"
#include "CplFirmwareUpgradeDlg.h"
#include "ICplDialogHost.h"
#include "IEffector.h"
#include "KXEffector.h"
#include "SEffectorSet.h"

namespace
{
const UINT kCleanupMs = 1000;
// The card the rack frame connects again settles before the mode goes to it.
const DWORD kSettleMs = 300;
const wchar_t kFirmwareRunsText[] = L"正在升级固件，请在固件升级结束后再退出！";
} // namespace

void CQX47CplDlg::OnFirmware()
{
    if (!IsCardConnected(m_pSet)) {
        UIMsgBox(m_hWnd, L"未连接设备！", L"提示", MB_OK);
        return;
    }
    CCplFirmwareManagers* pKept = m_pHost ? m_pHost->GetFirmwareManagers() : NULL;
    if (!pKept)
        return;
    if (pKept->GetCount() > 0) {
        UIMsgBox(m_hWnd, L"您的操作过于频繁，请稍后重试！", L"提示", MB_OK);
        return;
    }
    CCplFirmwareDevice* pDevice = new CCplFirmwareDevice(m_pSet->pDeviceManager);
    CFirmwareUpgradeManager* pManager = new CFirmwareUpgradeManager;
    pManager->InitTask(pDevice, CString(m_pHost->GetProgramFolder()) + L"\\upgrade.dat");

    OnSide(CplDlgId::SIDE_KX);
    const int nMode = m_pSet->pKX ? m_pSet->pKX->GetMode() : IEffector::MODE_NONE;
    ShowByDevice(FALSE);
    HideEffectList();
    bool bLeftWriting = false;
    {
        CCplFirmwareUpgradeDlg dlg(pManager, m_hSkin, NULL, this);
        m_pFirmwareDlg = &dlg;
        // The update's dialog is made for what comes under it: the card's restarts, which its
        // worker connects again, and the program's exit, which ends it and waits for the write.
        const CModalLoop::COpenBoxes open;
        dlg.DoModal();
        m_pFirmwareDlg = nullptr;
        // Only the program's quit ends the box during a write: the write goes on, and the
        // program's end waits for it.
        bLeftWriting = dlg.IsWriting();
    }
    pManager->SetTargetWindow(NULL);
    if (bLeftWriting || m_bExitAfterFirmware) {
        pKept->Add(pManager, pDevice);
        if (m_bExitAfterFirmware)
            PostMessage(WM_COMMAND, CplDlgId::EXIT);
        return;
    }
    if (!IsCardConnected(m_pSet))
        m_pHost->ConnectFoundDevice();
    Sleep(kSettleMs);
    if (IsCardConnected(m_pSet)) {
        ShowByDevice(TRUE);
        if (nMode != IEffector::MODE_NONE)
            LoadEffectorMode(NULL, nMode, m_pSet, 0);
        RefreshFromEngine();
        ShowMicType();
    }
    pKept->Add(pManager, pDevice);
    SetTimer(CplDlgTimer::FIRMWARE_CLEANUP, kCleanupMs, NULL);
}

bool CQX47CplDlg::ExitWaitsForFirmware()
{
    if (!m_pFirmwareDlg || !m_pFirmwareDlg->IsWriting())
        return false;
    if (m_pFirmwareDlg->GetSafeHwnd())
        m_pFirmwareDlg->SetForegroundWindow();
    return true;
}

// The box with nothing being written (a check, a fetch, "already current", a failure) goes first;
// the exit follows once OnFirmware has come back from it.
bool CQX47CplDlg::CloseFirmwareBoxForExit()
{
    if (!m_pFirmwareDlg)
        return false;
    m_bExitAfterFirmware = true;
    if (m_pFirmwareDlg->GetSafeHwnd())
        m_pFirmwareDlg->SendMessage(WM_CLOSE);
    return true;
}

// The user's exit is not simply dropped: the box says why, over the update's dialog. Asked again
// once the update is over, the program ends.
void CQX47CplDlg::TellExitWaitsForFirmware()
{
    const HWND hFirmware = m_pFirmwareDlg ? m_pFirmwareDlg->GetSafeHwnd() : NULL;
    ShowSkinMsgBox(kFirmwareRunsText, hFirmware ? hFirmware : m_hWnd);
}

void CQX47CplDlg::OnFirmwareCleanup()
{
    CCplFirmwareManagers* pKept = m_pHost ? m_pHost->GetFirmwareManagers() : NULL;
    if (!pKept || pKept->DeleteIdle() == 0)
        KillTimer(CplDlgTimer::FIRMWARE_CLEANUP);
}
