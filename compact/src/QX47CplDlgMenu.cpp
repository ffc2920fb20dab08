// The compact main dialog's main menu: the card's factory settings, the firmware update, the
// manuals, the update check and the about box.
#include "QX47CplDlg.h"

#include <UIMessageBox.h>

#include "CplDlgIds.h"
#include "DeviceManager.h"
#include "ICplDialogHost.h"
#include "IEffector.h"
#include "SEffectorSet.h"
#include "SkinAboutDlg.h"
#include "SkinMenu.h"
#include "UIMsgBoxDlg.h"
#include "UpdaterLaunch.h"
#include <EffectSender.h>
#include <Language.h>

namespace
{
const DWORD kResetSettleMs = 200;
// Language texts: the caption, a transfer that is still running, a card that took no command.
enum { TEXT_CAPTION = 1, TEXT_DEVICE_BUSY = 297, TEXT_SEND_FAILED = 429 };
} // namespace

void CQX47CplDlg::OnMainMenu()
{
    CSkinMenu menu;
    if (!PrepareMenu(menu))
        return;
    menu.AppendString(CplDlgId::FACTORY_RESET, L"恢复硬件出厂设置");
    menu.AppendString(CplDlgId::FIRMWARE, L"固件升级");
    menu.AppendSeparator();
    menu.AppendString(CplDlgId::MANUAL, L"使用说明书");
    menu.AppendString(CplDlgId::AUDIO_KNOWLEDGE, L"音频知识介绍");
    menu.AppendSeparator();
    menu.AppendString(CplDlgId::CHECK_UPDATE, L"检查更新");
    menu.AppendString(CplDlgId::ABOUT, L"关于控制面板");
    CRect rc;
    Button(CplDlgId::MAIN_MENU).GetWindowRect(&rc);
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_TOPALIGN, rc.left, rc.bottom, this);
    menu.DestroyItems();
}

void CQX47CplDlg::OnFactoryReset()
{
    if (!IsCardConnected(m_pSet)) {
        UIMsgBox(m_hWnd, L"未连接设备！", L"提示", MB_OK);
        return;
    }
    if (UIMsgBox(NULL, L"你确定要恢复硬件的出厂设置吗？", L"提示", MB_OKCANCEL) != IDOK)
        return;
    if (m_pSet->nSide == SEffectorSet::SIDE_VST)
        OnSide(CplDlgId::SIDE_KX);
    const int nMode = Current() ? Current()->GetMode() : IEffector::MODE_NONE;
    // The reset's request and its settle answer sent messages, as the waits for the sender do: a
    // command sent meanwhile (an exit among them) runs once the mode is back, not inside them.
    ++m_pSet->nSenderWaits;
    const int nNotDone = ResetCard();
    if (nNotDone == 0)
        ReloadAfterReset(nMode);
    --m_pSet->nSenderWaits;
    if (nNotDone != 0) {
        const CLanguage& language = CLanguage::GetInstance();
        UIMsgBox(m_hWnd, language.GetString(nNotDone), language.GetString(TEXT_CAPTION), MB_OK);
    }
}

void CQX47CplDlg::ReloadAfterReset(int nMode)
{
    // The card needs a moment before it takes the mode's effects again.
    CEffectSender::WaitAnswering(NULL, kResetSettleMs);
    if (nMode != IEffector::MODE_NONE)
        LoadEffectorMode(NULL, nMode, m_pSet, 0);
    RefreshFromEngine();
    ShowMicType();
}

// A transfer holds the card's line record by record, longer than a request of this thread waits
// for it: the reset goes once the transfer is over. The text that says why it was not done, or 0.
int CQX47CplDlg::ResetCard()
{
    if (!WaitForSender(m_pSet))
        return TEXT_DEVICE_BUSY;
    if (!IsCardConnected(m_pSet) || !m_pSet->pDeviceManager->DoAction(0, 2, 0))
        return TEXT_SEND_FAILED;
    return 0;
}

void CQX47CplDlg::OnCheckUpdate()
{
    const CString strFolder = m_pHost ? m_pHost->GetProgramFolder() : L"";
    const CUpdaterLaunch::Result result = CUpdaterLaunch::Run(strFolder, L"-QX47");
    if (result == CUpdaterLaunch::MISSING)
        UIMsgBox(m_hWnd, L"更新程序文件upgrade.exe已经丢失！", L"提示", MB_OK);
    else if (result == CUpdaterLaunch::NOT_COPIED)
        ShowSkinMsgBox(L"无法替换临时文件" + CUpdaterLaunch::TempUpdaterPath() + L"，请关闭正在运行的更新程序后重试！", m_hWnd);
    else if (result == CUpdaterLaunch::START_FAILED)
        ShowSkinMsgBox(L"无法启动更新程序" + CUpdaterLaunch::TempUpdaterPath() + L"！", m_hWnd);
}

void CQX47CplDlg::ShowManual(CCplManuals::EFile file)
{
    m_manuals.Show(file, m_pHost ? m_pHost->GetProgramFolder() : L".", m_hWnd);
}

BOOL CQX47CplDlg::OnHelpInfo(HELPINFO*)
{
    ShowManual(CCplManuals::MANUAL);
    return TRUE;
}

void CQX47CplDlg::OnAbout()
{
    CSkinAboutDlg dlg;
    dlg.DoModal();
}
