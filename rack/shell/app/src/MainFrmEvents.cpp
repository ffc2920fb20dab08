// The main window's system events and the messages of other programs: closing and the end of
// the Windows session (both leave the card in KX mode and disconnected), the resume after a
// suspend, the ASIO driver's reset request, the hand-over of a project by a second start, the
// control panel's side question and the plug-in editors' compact switch.
#include "MainFrmDlg.h"

#include <SettingConfig.h>
#include <SonaferDealEntry.h>
#include <ViewEx.h>

#include "MainFrmDeviceRules.h"
#include "MainFrmHost.h"

namespace {

const WPARAM kPassPathCode = 255;
const DWORD kSessionEndTransferWaitMs = 1000;
const UINT kPassedFileRetryMs = 200;
const UINT kCloseRetryMs = 200;

// Closing the effect windows changes the two remembered settings of the windows shown; they are
// kept as the user left them.
class CShownWindowSettings
{
public:
    CShownWindowSettings()
        : m_nDo8(CSettingConfig::m_ConfigData.m_LastShowDO8), m_nMx6(CSettingConfig::m_ConfigData.m_LastShowVSTMX6)
    {
    }
    void Restore() const
    {
        CSettingConfig::m_ConfigData.m_LastShowDO8 = m_nDo8;
        CSettingConfig::m_ConfigData.m_LastShowVSTMX6 = m_nMx6;
    }

private:
    const int m_nDo8;
    const int m_nMx6;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Closing and the end of the session

bool CMainFrmDlg::AskSaveProjects()
{
    const CShownWindowSettings shown;
    const bool bGoOn = AskViews(&CViewEx::AskSaveAndClose);
    if (bGoOn)
        shown.Restore();
    for (CViewEx* pView : {m_pKxView, m_pVstView})
        if (bGoOn && pView)
            pView->CloseGoesOn();
    return bGoOn;
}

// A close or a log-off met inside a question's box waits for its answer (CModalLoop): the close
// would free the views and the box's owner under the question.
bool CMainFrmDlg::AskViews(BOOL (CViewEx::*pfnAsk)())
{
    bool bGoOn = !m_pKxView || (m_pKxView->*pfnAsk)();
    if (bGoOn && m_pVstView)
        bGoOn = (m_pVstView->*pfnAsk)() != FALSE;
    RefreshToolbar();
    return bGoOn;
}

void CMainFrmDlg::CloseViewsAtSessionEnd()
{
    const CShownWindowSettings shown;
    for (CViewEx* pView : {m_pKxView, m_pVstView}) {
        if (pView)
            pView->CloseForExit();
    }
    shown.Restore();
}

void CMainFrmDlg::SaveSettings()
{
    CSettingConfig::m_ConfigData.SaveConfingInfo();
}

// A block still running after the wait keeps the driver (stopping it could wait for that block):
// the engine's end takes it down within its bounds or leaves it to the process end.
void CMainFrmDlg::StopAsio()
{
    SonaferDealEntry* pVst = CMainFrmHost::Engine(false);
    if (!pVst || !pVst->IsAsioLoaded() || !pVst->StopEffect())
        return;
    pVst->StopAsio();
    pVst->UnloadAsioDriver();
}

void CMainFrmDlg::LeaveCardInKxMode(bool bWaitForTransfer)
{
    if (!m_device.HasManager())
        return;
    // At the end of the session a running transfer gets one second; the card goes either way. The
    // wait answers the sending thread's messages to the view, so that the transfer goes on meanwhile.
    if (bWaitForTransfer && IsSending())
        m_device.WaitAnswering(kSessionEndTransferWaitMs);
    m_device.LeaveInKxMode();
}

void CMainFrmDlg::OnClose()
{
    if (IsSending()) {
        // A close that waited for a box or a wait to end is still owed: it waits for the
        // transfer too. The user's own close is ignored during a transfer.
        if (CModalLoop::IsDeliveringPutOff())
            PutOffClose(CLOSE_BY_MESSAGE);
        return;
    }
    // The session's end already asked about the projects and shut card and audio down: a close
    // after it (one put off while its question was up among them) asks nothing again.
    if (m_bShutDownDone) {
        CloseFrame();
        return;
    }
#ifdef QX47_COMPACT
    // The compact program ends through its own exit, never through the frame's close button.
    if (!m_bExitRequested && CSettingConfig::m_ConfigData.m_TrayBtnClose)
        return;
#else
    // The close button only hides the window. Without a notification area the icon goes in once
    // the area comes, and starting the program again shows the window meanwhile.
    if (!m_bExitRequested && CSettingConfig::m_ConfigData.m_TrayBtnClose) {
        ShowWindow(SW_HIDE);
        return;
    }
#endif
    if (PutOffCloseWhileBusy(CLOSE_BY_MESSAGE))
        return;
    if (!AskSaveProjects()) {
        m_bExitRequested = FALSE;   // the tray's exit asked, the user kept the rack
        return;
    }
    m_bClosing = TRUE;
    SaveSettings();
#ifndef QX47_COMPACT
    m_tray.RemoveIcon();
#endif
    StopAsio();
    LeaveCardInKxMode(false);
    CloseFrame();
}

// Met inside the card's work, a box or a wait (the close's own questions among them) or the
// session's end, a close would destroy the views and controls that the code under it still
// reaches once it goes on: it waits for its end.
bool CMainFrmDlg::IsBusyForClose() const
{
    return m_device.IsChanging() || CModalLoop::IsRunning() || m_bEndingSession;
}

bool CMainFrmDlg::PutOffCloseWhileBusy(int nHow)
{
    if (!IsBusyForClose())
        return false;
    PutOffClose(nHow);
    return true;
}

void CMainFrmDlg::PutOffClose(int nHow)
{
    if (nHow > m_nCloseWhenIdle)
        m_nCloseWhenIdle = nHow;
    SetTimer(TIMER_CLOSE_WHEN_IDLE, kCloseRetryMs, NULL);
}

// A close put off is made, not dropped, when a transfer starts before it could be: it waits for
// the transfer's end too.
void CMainFrmDlg::OnCloseWhenIdleTimer()
{
    if (IsBusyForClose() || IsSending())
        return;
    KillTimer(TIMER_CLOSE_WHEN_IDLE);
    const int nHow = m_nCloseWhenIdle;
    m_nCloseWhenIdle = CLOSE_NONE;
    // The session's end already asked about the projects and shut card and audio down: nothing
    // is asked again after it.
    if (nHow == CLOSE_FRAME || (nHow == CLOSE_BY_MESSAGE && m_bShutDownDone))
        CloseFrame();
    else if (nHow == CLOSE_BY_MESSAGE)
        SendMessage(WM_CLOSE);
    else if (nHow == CLOSE_DESTROY)
        DestroyFrame();
}

void CMainFrmDlg::OnExitCommand()
{
    RequestExit();
    SendMessage(WM_CLOSE);
}

// Only asks: another window of this program, or another program, may still refuse the end, and
// a session that goes on keeps card, audio, tray icon, instance, projects (where they were saved),
// effect windows and level bars as they were.
BOOL CMainFrmDlg::OnQueryEndSession()
{
    if (!CUIDialogBase::OnQueryEndSession())
        return FALSE;
    if (m_device.IsChanging() || CModalLoop::IsRunning())
        return AnswerQueryWithoutAsking();
    // Unsaved projects are asked for first; a cancel keeps the session from ending. A Yes saves
    // and keeps the project, its windows and the level bars as they are.
    if (!AskViews(&CViewEx::AskSaveForSessionEnd))
        return FALSE;
    SaveSettings();
    return TRUE;
}

// Asked inside the card's work (a connect or a request waits, answering messages), inside a box
// or a wait (the close's question, its icon removal or driver stop), no box may open: a box's loop
// would run the window's input and timers in the middle of that work, or ask about a project whose
// answer is still awaited. A project that would need the question keeps the session from ending;
// the user's next try asks. A closing rack has asked already: what the user left unsaved there
// stays so, and the session may end.
BOOL CMainFrmDlg::AnswerQueryWithoutAsking()
{
    for (CViewEx* pView : {m_pKxView, m_pVstView})
        if (!m_bClosing && IsWindowOf(pView) && pView->IsProjectModified())
            return FALSE;
    SaveSettings();
    return TRUE;
}

// The views' windows and threads, the card and the audio go down once the session really ends.
void CMainFrmDlg::OnEndSession(BOOL bEnding)
{
    CUIDialogBase::OnEndSession(bEnding);
    if (!bEnding || m_bShutDownDone)
        return;
    // Inside a box or a wait (the close's driver stop among them) the card is put in KX mode now,
    // as the device library can while its own work goes on (the process may be ended before the
    // loop does); its disconnect, the windows, level bars and audio go once the loop has ended,
    // through the end posted again.
    if (CModalLoop::IsRunning()) {
        m_device.PutInKxMode();
        PostMessage(WM_ENDSESSION, TRUE);
        return;
    }
    // The icon's removal, the driver's stop and the transfer's second answer sent messages.
    m_bEndingSession = TRUE;
#ifndef QX47_COMPACT
    m_tray.RemoveIcon();
#endif
    CloseViewsAtSessionEnd();
    StopAsio();
    LeaveCardInKxMode(true);
    m_bShutDownDone = TRUE;
    m_bEndingSession = FALSE;
    CMainFrmHost::ReleaseInstanceMutex();
}

LRESULT CMainFrmDlg::OnPowerBroadcast(WPARAM wParam, LPARAM)
{
    if (wParam == PBT_APMRESUMEAUTOMATIC && m_device.HasManager()) {
        m_device.Disconnect();
        ConnectFoundDevice(m_device.Detect());
    }
    return Default();
}

LRESULT CMainFrmDlg::OnAsioResetRequest(WPARAM, LPARAM)
{
    return IsWindowOf(m_pVstView) ? m_pVstView->ResetASIO() : 0;
}

// ---------------------------------------------------------------------------------------------
// Messages of other programs

LRESULT CMainFrmDlg::OnSetTextMessage(WPARAM wParam, LPARAM lParam)
{
    if (wParam != kPassPathCode)
        return Default();
#ifdef QX47_COMPACT
    // A second start of the compact program only brings this one forward: no file is taken.
    return 0;
#endif
    // A null text would be read from nothing; an empty path is taken like any other and opens
    // nothing when its 1027 comes.
    // A closing rack takes no file: it would never open.
    const LPCWSTR pszPath = reinterpret_cast<LPCWSTR>(lParam);
    if (m_bPathPending || IsSending() || !pszPath || m_bClosing)
        return 0;
    m_bPathPending = TRUE;
    m_strPassedPath = pszPath;
    return 1;
}

LRESULT CMainFrmDlg::OnOpenPassedFile(WPARAM, LPARAM)
{
    if (!m_bPathPending)
        return 0;
    if (HoldsPassedFile()) {
        // Opened once the transfer, the start or the connect is over, so the hand-over never
        // stays blocked and never switches side or mode on a connection being set up.
        SetTimer(TIMER_OPEN_PASSED_FILE, kPassedFileRetryMs, NULL);
        return 0;
    }
    OpenPassedPathWhenIdle();
    return 0;
}

bool CMainFrmDlg::HoldsPassedFile() const
{
    // An open inside a box, a wait or the session's end would replace the graph under the code
    // that is still running there.
    return IsSending() || m_bStartPending || m_device.IsChanging() || CModalLoop::IsRunning() || m_bEndingSession ||
           m_bClosing;
}

void CMainFrmDlg::OnOpenPassedFileTimer()
{
    if (HoldsPassedFile())
        return;
    KillTimer(TIMER_OPEN_PASSED_FILE);
    OpenPassedPathWhenIdle();
}

void CMainFrmDlg::OpenPassedPathWhenIdle()
{
    if (!m_bPathPending)
        return;
    // Still pending while it opens: a hand-over during its messages is refused.
    CMainFrmHost::OpenProjectByExtension(m_strPassedPath);
    m_bPathPending = FALSE;
}

LRESULT CMainFrmDlg::OnRackModeQuery(WPARAM wParam, LPARAM)
{
    const CMainFrmDeviceRules::CurrentView view = !m_pCurView                ? CMainFrmDeviceRules::VIEW_NONE
                                                  : m_pCurView == m_pVstView ? CMainFrmDeviceRules::VIEW_VST
                                                                             : CMainFrmDeviceRules::VIEW_KX;
    const bool bCard = m_device.IsConnected();
    return CMainFrmDeviceRules::RackModeAnswer(wParam, bCard, view);
}

LRESULT CMainFrmDlg::OnToggleCompactLayout(WPARAM, LPARAM)
{
    SetCompactLayout(!m_bCompact);
    return 0;
}
