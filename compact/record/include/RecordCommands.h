#pragma once
// The compact main dialog's recording commands: record and stop with the record clock and its
// two-hour limit, playback of the last recording, and its MP3 export; the record state that
// the exit question looks at; and the temporary WAV file.
//
// Threads: everything runs on the UI thread. The window forwards its button commands, its clock
// timer and the messages the recorder, player and export post to it (WM_WAVE_NOTIFY,
// WM_WAVE_FAILED, WM_PLAYBACK_FAILED, WM_PLAYBACK_ENDED, WM_MP3_PROGRESS, WM_MP3_DONE).
//
// Ownership: the commands own the recorder, the player and the export; the view is borrowed
// and must outlive them.
#include "QxMfc.h"

#include "Mp3Export.h"
#include "RecordView.h"
#include "WavePlay.h"
#include "WaveRecord.h"

class CRecordCommands
{
public:
    enum ERecordState { STATE_NONE = 0, STATE_RECORDING = 1, STATE_RECORDED = 2, STATE_SAVING = 3, STATE_SAVED = 4 };
    static constexpr int kMaxSeconds = 2 * 3600;
    static constexpr int kMeterMax = 10000;

    explicit CRecordCommands(IRecordView& view);
    ~CRecordCommands();
    CRecordCommands(const CRecordCommands&) = delete;
    CRecordCommands& operator=(const CRecordCommands&) = delete;

    // The [RecordCfg] settings: device indices (-1: none matched) and the buffer size.
    void SetSettings(int nInDevice, int nOutDevice, int nBufferSize);
    void SetProgramFolder(LPCWSTR pszFolder) { m_strProgramFolder = pszFolder; }

    void OnRecordCommand();
    void OnClockTick();
    void OnPlaybackCommand();
    void OnExportCommand();
    // The window's handlers of the posted messages; TRUE when the message was one of these.
    BOOL OnNotify(UINT message, WPARAM wParam, LPARAM lParam);

    int GetState() const { return m_nState; }
    bool IsPlaying() const { return m_bPlaying; }
    const CString& GetRecordPath() const { return m_strRecordPath; }
    // Closing the program asks first while a recording runs, is unsaved or is being saved.
    bool ExitNeedsConfirmation() const;
    // Stops the recording, the playback and the export that run (the program is ending).
    void Stop();
    // Deletes this session's temporary recording, the program's last trace of it.
    void DeleteRecording();
    // Both (the window is closing).
    void Close();

    // The temporary WAV file's path.
    static CString TempRecordPath();
    static CString ClockText(int nSeconds);

    // Tests only: the multimedia calls to make (the table must outlive the commands).
    void SetApi(const SWaveApi* api);
    CMp3Export& Exporter() { return m_export; }

private:
    void StartRecording();
    void StopRecording();
    void StopPlayback();
    // While the last recording's file is still held by a disk that does not answer, the user is
    // told and nothing that needs the file is done (true).
    bool TellIfFileHeld();
    void EnableOthers(UINT nExceptID, BOOL bEnable);

    IRecordView& m_view;
    const SWaveApi* m_api;
    CWaveRecord m_recorder;
    CWavePlay m_player;
    CMp3Export m_export;
    int m_nState;
    bool m_bPlaying;
    int m_nSeconds;
    int m_nInDevice, m_nOutDevice, m_nBufferSize;
    CString m_strRecordPath;
    CString m_strProgramFolder;
};
