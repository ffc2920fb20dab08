// The compact main dialog in the tray: its icon, the click that shows or hides it, the tray menu
// and starting with Windows.
#include "QX47CplDlg.h"
#include <ProgramPath.h>

#include <Language.h>
#include <UIMessageBox.h>

#include "CplAutostart.h"
#include "CplDlgIds.h"
#include "SkinMenu.h"

namespace
{
const UINT kTrayIconId = 128;
} // namespace

void CQX47CplDlg::AddTrayIcon()
{
    m_tray = NOTIFYICONDATAW();
    m_tray.cbSize = sizeof(m_tray);
    m_tray.hWnd = m_hWnd;
    m_tray.uID = kTrayIconId;
    m_tray.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    m_tray.uCallbackMessage = WM_CPL_TRAY_NOTIFY;
    m_tray.hIcon = m_hIcon;
    lstrcpynW(m_tray.szTip, L"QX47控制面板", ARRAYSIZE(m_tray.szTip));
    // Refused while the shell has no notification area yet: it goes in when the area comes.
    m_bTrayWanted = true;
    m_bTrayIcon = ::Shell_NotifyIconW(NIM_ADD, &m_tray) != FALSE;
    // A click on the icon while a box of the program is up only brings the box to the front.
    CModalLoop::SetFrontMessage(m_hWnd, WM_CPL_TRAY_NOTIFY);
}

LRESULT CQX47CplDlg::OnTaskbarCreated(WPARAM, LPARAM)
{
    // An area that still holds the icon refuses a second one of the same id.
    if (m_bTrayWanted)
        m_bTrayIcon = ::Shell_NotifyIconW(NIM_ADD, &m_tray) || ::Shell_NotifyIconW(NIM_MODIFY, &m_tray);
    return 0;
}

void CQX47CplDlg::RemoveTrayIcon()
{
    m_bTrayWanted = false;
    // The shell's answer is waited for answering what others send meanwhile.
    const CModalLoop answering(CModalLoop::WAIT, NULL);
    if (m_bTrayIcon)
        ::Shell_NotifyIconW(NIM_DELETE, &m_tray);
    m_bTrayIcon = FALSE;
}

LRESULT CQX47CplDlg::OnTrayNotify(WPARAM, LPARAM lParam)
{
    switch (lParam) {
    case WM_LBUTTONDOWN:
        m_bTrayPressed = TRUE;
        break;
    case WM_LBUTTONUP:
        if (m_bTrayPressed) {
            m_bTrayPressed = FALSE;
            ToggleShow(FALSE);
        }
        break;
    case WM_RBUTTONUP:
        ShowTrayMenu();
        break;
    }
    return 0;
}

void CQX47CplDlg::ToggleShow(BOOL bShow)
{
    if (bShow) {
        ShowWindow(IsIconic() ? SW_RESTORE : SW_SHOW);
        SetForegroundWindow();
        return;
    }
    if (IsIconic()) {
        // A minimised dialog comes back to its place, in front.
        ShowWindow(SW_RESTORE);
        ShowWindow(SW_HIDE);
    }
    if (IsWindowVisible()) {
        ShowWindow(SW_HIDE);
        HideEffectList();
    } else {
        ShowWindow(SW_SHOW);
        SetForegroundWindow();
    }
}

void CQX47CplDlg::ShowTrayMenu()
{
    SetForegroundWindow();
    CSkinMenu menu;
    if (!PrepareMenu(menu))
        return;
    menu.AppendString(CplDlgId::SHOW, L"显示窗口");
    menu.AppendSeparator();
    menu.AppendString(CplDlgId::AUTOSTART, L"开机启动", CCplAutostart::IsSet(GetProgramFile()) ? MF_CHECKED : 0);
    menu.AppendSeparator();
    menu.AppendString(CplDlgId::EXIT, L"退出");
    CPoint pt;
    GetCursorPos(&pt);
    menu.TrackPopupMenu(TPM_CENTERALIGN | TPM_RIGHTBUTTON, pt.x, pt.y, this);
    menu.DestroyItems();
}

void CQX47CplDlg::OnAutostart()
{
    CCplAutostart::Toggle(GetProgramFile(), [] {
        const CLanguage& language = CLanguage::GetInstance();
        return UIMsgBox(NULL,
                        L"Veltaphon和QX47精简版不能同时设置为开机启动，如果继续将QX47精简版设置为开机启动，"
                        L"Veltaphon的开机启动设置将会被取消，是否继续？",
                        language.GetString(1), MB_YESNO) == IDYES;
    });
}
