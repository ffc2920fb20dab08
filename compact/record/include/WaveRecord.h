#pragma once
// The recorder: captures a waveIn device (PCM, 2 channels, 44100 Hz, 16 bits) into a RIFF WAVE
// file through the multimedia file functions, and posts each captured block's levels
// (WM_WAVE_NOTIFY) to the notification window.
//
// Threads: Init, Start, CreateWaveFile, Stop and HandleFailureNotice run on the UI thread.
// WaveInProc runs on the system's callback thread and only wakes the worker (CWaveWorker). The
// worker writes each finished block to the file (outside the capture's lock: a slow disk never
// holds Stop), then, under the lock, posts its levels and queues the block again; a failure it
// cannot show reaches the notification window as WM_WAVE_FAILED, whose handler calls
// HandleFailureNotice on the UI thread. Stop ends the worker (bounded) before it closes the
// device and finalises the file, so the file is only touched by one thread at a time.
//
// Ownership: a recording's blocks, device and file make up its capture (SCapture), shared by the
// recorder and its worker: the blocks live from Start to the next Start or the recorder's end,
// the device from Start to Stop, the file from CreateWaveFile to Stop. When Stop gives up on a
// worker whose file write does not return, the capture, its blocks and the file stay the
// worker's: it finalises and closes the file once the write returns, and the capture goes with
// it.
#include <windows.h>
#include <mmsystem.h>

#include <atomic>
#include <memory>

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
    void SetNotifyWindow(HWND hWnd);
    int GetBufferCount() const { return m_bufferCount; }
    const WAVEFORMATEX& GetFormat() const { return m_format; }
    // Bytes of sound written to the file so far.
    DWORD GetDataBytes() const;

    // The notification window's handler of WM_WAVE_FAILED: ends the recording when the failure
    // ends it (a valid file is kept), then shows the failure's text.
    void HandleFailureNotice(WPARAM failure, LPARAM ended);
    static LPCWSTR FailureText(int failure);

    // Tests only: the multimedia calls to make (the table must outlive the recorder).
    void SetApi(const SWaveApi* api) { m_api = api; }

private:
    struct SCapture;
    static void CALLBACK WaveInProc(HWAVEIN hwi, UINT msg, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR param2);
    void ReleaseDevice();

    const SWaveApi* m_api;
    int m_deviceIndex;
    int m_bufferSize;
    WORD m_bufferCount;
    std::atomic<BOOL> m_recording;
    HWND m_hNotify;
    WAVEFORMATEX m_format;
    CWaveWorker m_worker;
    std::shared_ptr<SCapture> m_capture;   // never null
};
