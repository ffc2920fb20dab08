#pragma once
// What the recorder and the player share with the window that drives them: the messages they
// post, the level of a block of sound, and the plain system message box of their error texts.
#include <windows.h>

enum : UINT {
    // wParam left level, lParam right level (0..32768) of the block just captured or queued.
    WM_WAVE_NOTIFY = WM_USER + 834,
    // The recorder's worker hit a failure it cannot show itself: wParam the failure
    // (CWaveRecord::EFailure or CWavePlay::EFailure), lParam 1 when the run can go no further.
    // The window hands it back on its own thread (HandleFailureNotice).
    WM_WAVE_FAILED = WM_USER + 835,
    WM_PLAYBACK_FAILED = WM_USER + 836,
    // The last queued block has played and no data is left.
    WM_PLAYBACK_ENDED = WM_USER + 2242,
};

enum EWaveReportKind { WAVE_REPORT_ERROR = 0, WAVE_REPORT_WARNING = 1, WAVE_REPORT_INFO = 2 };

// Levels of the frames (4 bytes: left then right 16-bit sample) in byteCount bytes: the mean of
// the absolute samples of each channel. Fewer bytes than one frame give 0 on both.
void CalcWaveLevel(DWORD byteCount, const void* samples, int& left, int& right);

// A message box without owner: kind 0 "Error", 1 "Warning", 2 "Info". Tests divert the texts
// with SetWaveReportSink; the sink is called on the reporting thread.
void ReportWaveError(LPCWSTR text, int kind = WAVE_REPORT_ERROR);
typedef void (*WaveReportSink)(LPCWSTR text, int kind);
WaveReportSink SetWaveReportSink(WaveReportSink sink);   // answers the previous sink
