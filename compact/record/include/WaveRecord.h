#pragma once
// The recorder: captures a waveIn device (PCM, 2 channels, 44100 Hz, 16 bits) into a RIFF WAVE
// file through the multimedia file functions, and posts each captured block's levels
// (WM_WAVE_NOTIFY) to the notification window.
//
// Threads: Init, Start, CreateWaveFile, Stop and HandleFailureNotice run on the UI thread.
// WaveInProc runs on the system's callback thread and only wakes the worker (CWaveWorker). The
// worker, under the recorder's lock, writes each finished block to the file, posts its levels and
// queues it again; a failure it cannot show reaches the notification window as WM_WAVE_FAILED,
// whose handler calls HandleFailureNotice on the UI thread. Stop ends the worker before it closes
// the device and finalises the file, so the file is only touched by one thread at a time.
//
// Ownership: the recorder owns its blocks (from Start to the next Start or its destruction), the
// device from Start to Stop and the file from CreateWaveFile to Stop.
#include <windows.h>
#include <mmsystem.h>

#include <atomic>

#include "WaveApi.h"
#include "WaveBuffers.h"
#include "WaveShared.h"
#include "WaveWorker.h"

class CWaveRecord
{
public:
    enum EFailure {
        FAIL_UNPREPARE,      // "waveInUnprepareHeader failed": the block is still written
        FAIL_WRITE,          // "Write to file failed": the recording can go no further
        FAIL_PREPARE_AGAIN,  // "waveInPrepareHeader failed": the block drops out
        FAIL_ADD_AGAIN,      // "waveInAddBuffer failed": the block drops out
        FAIL_COUNT
    };
    static constexpr int kHeaderBytes = 46;   // "RIFF" .. the "data" chunk's size

    CWaveRecord();
    ~CWaveRecord();
    CWaveRecord(const CWaveRecord&) = delete;
    CWaveRecord& operator=(const CWaveRecord&) = delete;

    void Init(int deviceIndex, int bufferSize);
    BOOL Start(int bitsPerSample);
    BOOL CreateWaveFile(LPCWSTR path);
    void Stop();

    BOOL IsRecording() const { return m_recording.load(); }
    void SetNotifyWindow(HWND hWnd) { m_hNotify = hWnd; }
    int GetBufferCount() const { return m_bufferCount; }
    const WAVEFORMATEX& GetFormat() const { return m_format; }
    // Bytes of sound written to the file so far.
    DWORD GetDataBytes() const { return m_dataBytes.load(); }

    // The notification window's handler of WM_WAVE_FAILED: ends the recording when the failure
    // ends it (a valid file is kept), then shows the failure's text.
    void HandleFailureNotice(WPARAM failure, LPARAM ended);
    static LPCWSTR FailureText(int failure);

    // Tests only: the multimedia calls to make (the table must outlive the recorder).
    void SetApi(const SWaveApi* api) { m_api = api; }

private:
    static void CALLBACK WaveInProc(HWAVEIN hwi, UINT msg, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR param2);
    static void DrainThunk(void* self) { static_cast<CWaveRecord*>(self)->Drain(); }
    void Drain();
    void HandleCaptured(int i);
    bool WriteBlock(int i);
    bool QueueBlock(int i, LPCWSTR prepareText, LPCWSTR addText);
    void Fail(EFailure failure, bool ends);
    void WriteFinishedBlocks();
    void UnprepareAll();
    void CloseFile();
    void ReleaseDevice();

    const SWaveApi* m_api;
    int m_deviceIndex;
    int m_bufferSize;
    WORD m_bufferCount;
    HWAVEIN m_hWaveIn;
    std::atomic<BOOL> m_recording;
    HWND m_hNotify;
    WAVEFORMATEX m_format;
    CWaveBuffers m_buffers;
    CWaveWorker m_worker;

    HMMIO m_hFile;
    MMCKINFO m_ckRiff;
    MMCKINFO m_ckData;
    std::atomic<DWORD> m_dataBytes;

    // Guards the blocks' queue, the file handle and the flags below against the worker.
    CRITICAL_SECTION m_lock;
    bool m_stopping;     // Stop has begun: the worker leaves the blocks alone
    bool m_writeFailed;  // a write fell short: nothing more is written or queued
};
