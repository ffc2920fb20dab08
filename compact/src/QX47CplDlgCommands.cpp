// The compact main dialog's commands that arrive outside the message map, the messages other
// parts of the program send it, and its timers.
#include "QX47CplDlg.h"

#include "CplDlgIds.h"
#include "CplEffectValues.h"
#include "DeviceManager.h"
#include "ICplDialogHost.h"
#include "ICplShell.h"
#include "SonaferDealEntry.h"
#include "UIMessageBox.h"
#include <Language.h>
#include "RecordCommands.h"
#include "SEffectorSet.h"

BOOL CQX47CplDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // A wait for the card's sender answers the messages sent meanwhile: a command that another
    // program sends then (an exit among them) runs after that wait, not inside it.
    if (m_pSet && m_pSet->nSenderWaits > 0) {
        PostMessage(WM_COMMAND, wParam, lParam);
        return TRUE;
    }
    const UINT nID = LOWORD(wParam);
    if ((nID >= CplDlgId::KEY_FIRST && nID <= CplDlgId::KEY_LAST) ||
        (nID >= CplDlgId::SCALE_FIRST && nID <= CplDlgId::SCALE_LAST)) {
        OnChoice(nID);
        return TRUE;
    }
    switch (nID) {
    case CplDlgId::MINIMISE:
        ShowWindow(SW_MINIMIZE);
        HideEffectList();
        return TRUE;
    case CplDlgId::CLOSE:
        ShowWindow(SW_HIDE);
        HideEffectList();
        return TRUE;
    case CplDlgId::EFFECT_LIST:
        ToggleEffectList();
        return TRUE;
    case CplDlgId::MAIN_MENU:
        OnMainMenu();
        return TRUE;
    case CplDlgId::FACTORY_RESET:
        OnFactoryReset();
        return TRUE;
    case CplDlgId::FIRMWARE:
        OnFirmware();
        return TRUE;
    case CplDlgId::CHECK_UPDATE:
        OnCheckUpdate();
        return TRUE;
    case CplDlgId::MANUAL:
        ShowManual(CCplManuals::MANUAL);
        return TRUE;
    case CplDlgId::AUDIO_KNOWLEDGE:
        ShowManual(CCplManuals::AUDIO_KNOWLEDGE);
        return TRUE;
    case CplDlgId::ABOUT:
        OnAbout();
        return TRUE;
    case CplDlgId::SHOW:
        ToggleShow(TRUE);
        return TRUE;
    case CplDlgId::AUTOSTART:
        OnAutostart();
        return TRUE;
    case CplDlgId::EXIT:
        ExitProgram();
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

void CQX47CplDlg::ExitProgram()
{
    // The update switches the card's mode and connection itself; ending under it would cut an
    // image short.
    if (ExitWaitsForFirmware()) {
        TellExitWaitsForFirmware();
        return;
    }
    const int nState = m_pRecord ? m_pRecord->GetState() : CRecordCommands::STATE_NONE;
    if (!m_bExitAfterFirmware && m_pRecord && m_pRecord->ExitNeedsConfirmation()) {
        LPCWSTR pszAsk = nState == CRecordCommands::STATE_SAVING ? L"正在保存录音文件，你确定要退出吗？"
                                                                 : L"正在录音或录音没有保存，你确定要退出吗？";
        if (UIMsgBox(NULL, pszAsk, L"提示", MB_OKCANCEL) != IDOK)
            return;
    }
    if (CloseFirmwareBoxForExit())
        return;
    ShowWindow(SW_HIDE);
    // The tray shows the icon gone only once the hidden window has settled.
    Sleep(50);
    RemoveTrayIcon();
    KillTimer(CplDlgTimer::FIRMWARE_CLEANUP);
    if (m_pRecord)
        m_pRecord->Stop();
    // A block still running after the engine's wait is stuck in a plug-in: the driver's stop could
    // wait for that very block, so the driver is left to the engine's own end, within its bounds.
    SonaferDealEntry* pEngine0 = m_pSet && m_pSet->pShell ? m_pSet->pShell->GetEngine(0) : NULL;
    if (pEngine0 && pEngine0->IsAsioLoaded() && pEngine0->StopEffect()) {
        pEngine0->StopAsio();
        pEngine0->UnloadAsioDriver();
    }
    if (m_pSet && m_pSet->pDeviceManager) {
        m_pSet->pDeviceManager->SwitchRackMode(1, 0, 2);
        m_pSet->pDeviceManager->DisconnectDevice();
    }
    if (m_pHost)
        m_pHost->ReleaseInstanceMutex();
    if (m_pRecord)
        m_pRecord->DeleteRecording();
    DestroyWindow();
}

LRESULT CQX47CplDlg::OnUseEffect(WPARAM wParam, LPARAM lParam)
{
    if (m_strChosenProject.IsEmpty() || GetFileAttributesW(m_strChosenProject) == INVALID_FILE_ATTRIBUTES)
        return 0;
    const int bLoaded = LoadEffectorMode(m_strChosenProject, int(lParam), m_pSet, wParam == 1);
    RefreshFromEngine();
    if (!bLoaded) {
        const CLanguage& language = CLanguage::GetInstance();
        UIMsgBox(m_hWnd, language.GetString(166), language.GetString(1), MB_OK);
    }
    return 0;
}

LRESULT CQX47CplDlg::OnSimpleRefresh(WPARAM wParam, LPARAM lParam)
{
    if (wParam == 2)
        LoadAdUrl();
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
    case CplDlgTimer::CLOCK:
        if (m_pRecord)
            m_pRecord->OnClockTick();
        break;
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
    case CplDlgTimer::FIRMWARE_CLEANUP:
        OnFirmwareCleanup();
        break;
    case CplDlgTimer::MUTE_SETTLE:
        SettleMute();
        break;
    default:
        CDialogEx::OnTimer(nIDEvent);
        break;
    }
}
