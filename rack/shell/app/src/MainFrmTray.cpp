// The main window's side of the tray icon: the icon's callback, the window shown from the tray
// and the VST level bars that run only while the window shows.
#include "MainFrmDlg.h"

#include <SettingConfig.h>

#ifndef QX47_COMPACT
LRESULT CMainFrmDlg::OnTrayNotify(WPARAM wParam, LPARAM lParam)
{
    return m_tray.OnNotifyIcon(wParam, lParam);
}

LRESULT CMainFrmDlg::OnTaskbarCreated(WPARAM, LPARAM)
{
    m_tray.OnTaskbarCreated();
    return 0;
}
#endif

void CMainFrmDlg::OnShowWindowCommand()
{
    ShowWindow(SW_SHOWNORMAL);
    RunLevelBars(true);
}

void CMainFrmDlg::UndockCompactWindow()
{
    if (!m_autoHide.IsHideWindow())
        return;
    m_autoHide.Reset();
    const CConfigData& config = CSettingConfig::m_ConfigData;
    MoveToStoredPosition(config.m_MiniPosX, config.m_MiniPosY);
}

void CMainFrmDlg::RunLevelBars(bool bRun)
{
    if (m_pVstView)
        m_pParts->RunLevelBars(m_pVstView, bRun);
}
