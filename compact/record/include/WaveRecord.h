#pragma once
// The recorder: captures a waveIn device (PCM, 2 channels, 44100 Hz, 16 bits) into a RIFF WAVE
// file through the multimedia file functions, and posts each captured block's levels
// (WM_WAVE_NOTIFY) to the notification window.
//
// Threads: Init, Start, CreateWaveFile, Stop, IsFileHeld and HandleFailureNotice run on the UI
// thread. WaveInProc runs on the system's callback thread and only wakes the worker
// (CWaveWorker). The worker writes each finished block to the file, posts its levels and queues
// the block again; the capture's lock covers only bookkeeping, never a device or file call, so a
// slow disk or device never holds Stop at the lock. A failure the worker cannot show reaches the
// notification window as WM_WAVE_FAILED, whose handler calls HandleFailureNotice on the UI
// thread. Stop ends the worker (bounded), which on its way out writes what the device finished
// before the stop and finalises the file; then Stop resets and closes the device. After
// CreateWaveFile the file is only ever touched by the worker.
//
// Ownership: a recording's blocks, device and file make up its capture (SCapture), shared by the
// recorder and its worker: the blocks live from Start to the next Start or the recorder's end,
// the device from Start to Stop, the file from CreateWaveFile until the worker finishes it. When
// Stop gives up on a worker whose file call does not return, the capture, its blocks and the file
// stay the worker's: it finalises and closes the file once the call returns, and the capture goes
// with it; until then the file is held.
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
    // Whether the last recording's file is still being finished by a worker that Stop gave up on
    // (a disk that does not answer): until it is, the file can be neither read nor made again.
    bool IsFileHeld() const;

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
    std::shared_ptr<SCapture> m_held;      // the last capture left to its worker with its file
};
