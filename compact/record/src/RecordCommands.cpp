#include "RecordCommands.h"
#include <Language.h>
#include <PathChecks.h>

namespace {

// The last recording's file is still being written to a disk that does not answer.
const int kTextFileHeld = 567;

const UINT kRecordButtons[] = {IRecordView::ID_RECORD, IRecordView::ID_PLAYBACK, IRecordView::ID_MP3,
                               IRecordView::ID_RECORD_SETTINGS};
const wchar_t kExportFailedText[] = L"MP3文件保存失败！";

int Clamp(LPARAM level)
{
    return level < 0 ? 0 : level > CRecordCommands::kMeterMax ? CRecordCommands::kMeterMax : static_cast<int>(level);
}

// A stored index the system does not know (compared unsigned, so -1 too) becomes device 0.
int ValidDevice(int nIndex, UINT nCount)
{
    return static_cast<UINT>(nIndex) < nCount ? nIndex : 0;
}

}  // namespace

CRecordCommands::CRecordCommands(IRecordView& view)
    : m_view(view), m_api(&SWaveApi::System()), m_nState(STATE_NONE), m_bPlaying(false), m_nSeconds(0),
      m_nInDevice(-1), m_nOutDevice(-1), m_nBufferSize(4096)
{
}

CRecordCommands::~CRecordCommands()
{
    Close();
}

void CRecordCommands::SetSettings(int nInDevice, int nOutDevice, int nBufferSize)
{
    m_nInDevice = nInDevice;
    m_nOutDevice = nOutDevice;
    m_nBufferSize = nBufferSize;
}

void CRecordCommands::SetApi(const SWaveApi* api)
{
    m_api = api;
    m_recorder.SetApi(api);
    m_player.SetApi(api);
}

CString CRecordCommands::TempRecordPath()
{
    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    CString path(folder);
    path.TrimRight(L"\\");
    return path + L"\\qx47_record.wav";
}

CString CRecordCommands::ClockText(int nSeconds)
{
    CString text;
    text.Format(L"%.2d:%.2d:%.2d", nSeconds / 3600, nSeconds / 60 % 60, nSeconds % 60);
    return text;
}

void CRecordCommands::OnRecordCommand()
{
    // The button is disabled while a playback or an export runs; a command that comes anyway
    // must not cut the file they read.
    if (m_bPlaying || m_nState == STATE_SAVING)
        return;
    if (m_nState == STATE_RECORDING)
        StopRecording();
    else
        StartRecording();
}

void CRecordCommands::StartRecording()
{
    const UINT count = m_api->inGetNumDevs();
    if (count == 0) {
        m_view.ShowMessage(L"没有发现可录音的设备！");
        return;
    }
    if (TellIfFileHeld())
        return;
    m_nInDevice = ValidDevice(m_nInDevice, count);
    m_strRecordPath = TempRecordPath();
    m_recorder.Init(m_nInDevice, m_nBufferSize);
    m_recorder.SetNotifyWindow(m_view.NotifyWindow());
    if (!m_recorder.Start(16) || !m_recorder.CreateWaveFile(m_strRecordPath)) {
        // A capture started without its file is stopped before the failure is told.
        m_recorder.Stop();
        m_view.ShowMessage(L"录音时出现了一些问题！\n建议：重新拔插声卡，退出再进入控制面板，必要时可重启电脑！");
        m_strRecordPath.Empty();
        return;
    }
    m_nState = STATE_RECORDING;
    m_view.SetButtonText(IRecordView::ID_RECORD, L"停止录音");
    EnableOthers(IRecordView::ID_RECORD, FALSE);
    m_view.SetClockText(L"00:00:00");
    m_nSeconds = 0;
    m_view.StartClock();
}

void CRecordCommands::StopRecording()
{
    m_view.SetButtonText(IRecordView::ID_RECORD, L"开始录音");
    EnableOthers(IRecordView::ID_RECORD, TRUE);
    // A recording a failed write has already ended still counts as recorded: its file is valid.
    m_recorder.Stop();
    m_nState = STATE_RECORDED;
    m_view.StopClock();
    m_view.SetMeters(0, 0);
    TellIfFileHeld();
}

bool CRecordCommands::TellIfFileHeld()
{
    if (!m_recorder.IsFileHeld())
        return false;
    m_view.ShowMessage(Text(kTextFileHeld));
    return true;
}

void CRecordCommands::OnClockTick()
{
    if (m_nState != STATE_RECORDING)
        return;
    ++m_nSeconds;
    m_view.SetClockText(ClockText(m_nSeconds));
    if (m_nSeconds >= kMaxSeconds) {
        StopRecording();
        m_view.ShowMessage(L"录音已经停止（不可超过2小时）！");
    }
}

void CRecordCommands::OnPlaybackCommand()
{
    if (m_nState == STATE_RECORDING || m_nState == STATE_SAVING)
        return;
    const UINT count = m_api->outGetNumDevs();
    if (count == 0) {
        m_view.ShowMessage(L"无效的播放设备！");
        return;
    }
    m_nOutDevice = ValidDevice(m_nOutDevice, count);
    if (!PathExists(m_strRecordPath)) {
        m_view.ShowMessage(L"请先进行录音！");
        return;
    }
    if (TellIfFileHeld())
        return;
    if (m_bPlaying) {
        StopPlayback();
        return;
    }
    m_bPlaying = true;
    m_view.SetButtonText(IRecordView::ID_PLAYBACK, L"停止回放");
    EnableOthers(IRecordView::ID_PLAYBACK, FALSE);
    m_player.Init(m_nOutDevice, m_nBufferSize);
    // The window is set before Play: a short recording may end before Play returns.
    m_player.SetNotifyWindow(m_view.NotifyWindow());
    if (!m_player.Play(m_strRecordPath))
        StopPlayback();   // the reason was shown; the buttons come back
}

void CRecordCommands::StopPlayback()
{
    m_bPlaying = false;
    m_view.SetButtonText(IRecordView::ID_PLAYBACK, L"回放录音");
    EnableOthers(IRecordView::ID_PLAYBACK, TRUE);
    if (m_player.IsPlaying()) {
        m_player.Stop();
        m_view.SetMeters(0, 0);
    }
}

// The save dialog and every message stay on this thread; only the encoding runs on the worker.
void CRecordCommands::OnExportCommand()
{
    if (m_export.IsRunning() || m_nState == STATE_RECORDING || m_nState == STATE_SAVING || m_bPlaying)
        return;
    if (TellIfFileHeld())
        return;
    if (CMp3Export::CheckRecording(m_strRecordPath) != CMp3Export::CHECK_OK) {
        m_view.ShowMessage(CMp3Export::CheckText(CMp3Export::CHECK_NO_RECORDING));
        return;
    }
    CString mp3Path;
    if (!m_view.AskMp3Path(mp3Path))
        return;
    if (CMp3Export::CheckLibrary(m_strProgramFolder) != CMp3Export::CHECK_OK) {
        m_view.ShowMessage(CMp3Export::CheckText(CMp3Export::CHECK_NO_LIBRARY));
        return;
    }
    const int previous = m_nState;
    m_nState = STATE_SAVING;
    EnableOthers(0, FALSE);
    if (!m_export.Begin(m_view.NotifyWindow(), m_strRecordPath, mp3Path, CMp3Export::LibraryPath(m_strProgramFolder))) {
        EnableOthers(0, TRUE);
        m_nState = previous;
    }
}

BOOL CRecordCommands::OnNotify(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_WAVE_NOTIFY:
        m_view.SetMeters(Clamp(static_cast<LPARAM>(wParam)), Clamp(lParam));
        return TRUE;
    case WM_WAVE_FAILED:
        m_recorder.HandleFailureNotice(wParam, lParam);
        if (lParam && m_nState == STATE_RECORDING)
            StopRecording();
        return TRUE;
    case WM_PLAYBACK_FAILED:
        m_player.HandleFailureNotice(wParam, lParam);
        return TRUE;
    case WM_PLAYBACK_ENDED:
        // Leaves the playback state as the button would, without the device and file checks
        // that could keep it there.
        if (m_bPlaying)
            StopPlayback();
        return TRUE;
    case WM_MP3_PROGRESS:
        m_view.SetStatusText(CMp3Export::ProgressText(wParam));
        return TRUE;
    case WM_MP3_DONE:
        m_export.Wait(CMp3Export::END_WAIT_MS);
        EnableOthers(0, TRUE);
        // Only a complete MP3 file counts as saved: otherwise exit still asks and the file stays.
        m_nState = wParam ? STATE_SAVED : STATE_RECORDED;
        if (!wParam)
            m_view.SetStatusText(CMp3Export::ProgressText(CMp3Export::kProgressCleared));
        // The export took its file back; the user hears why nothing was saved.
        if (!wParam && lParam)
            m_view.ShowMessage(kExportFailedText);
        return TRUE;
    default:
        return FALSE;
    }
}

bool CRecordCommands::ExitNeedsConfirmation() const
{
    return m_nState == STATE_RECORDING || m_nState == STATE_RECORDED || m_nState == STATE_SAVING;
}

void CRecordCommands::Stop()
{
    if (m_nState == STATE_RECORDING) {
        m_view.StopClock();
        m_recorder.Stop();
        m_nState = STATE_RECORDED;
    }
    m_player.Stop();
    m_bPlaying = false;
    m_export.Cancel();
}

void CRecordCommands::DeleteRecording()
{
    if (!m_strRecordPath.IsEmpty())
        DeleteFileW(m_strRecordPath);
}

void CRecordCommands::Close()
{
    Stop();
    DeleteRecording();
}

void CRecordCommands::EnableOthers(UINT nExceptID, BOOL bEnable)
{
    for (UINT id : kRecordButtons)
        if (id != nExceptID)
            m_view.EnableButton(id, bEnable);
}
