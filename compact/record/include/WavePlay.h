#pragma once
// The player: plays a PCM WAV file (the recorder's) on a waveOut device in blocks, posting each
// queued block's levels (WM_WAVE_NOTIFY) and, once the last block has played, WM_PLAYBACK_ENDED.
//
// Threads: Init, Play, Stop and HandleFailureNotice run on the UI thread. WaveOutProc runs on the
// system's callback thread and only wakes the worker (CWaveWorker), which reads the next block
// from the file into the block the device gave back (outside the playback's lock: a slow disk
// never holds Stop), then, under the lock, posts its levels and queues it again. Failures it
// cannot show reach the notification window as WM_PLAYBACK_FAILED. Stop ends the worker
// (bounded) before it resets and closes the device, so no WM_PLAYBACK_ENDED follows a Stop.
//
// Ownership: the file, the device and the blocks of one playback (SPlayback) are shared by the
// player and its worker, from Play to Stop. When Stop gives up on a worker whose file read does
// not return, the playback and its blocks stay the worker's: it closes the file once the read
// returns, and the playback goes with it.
#include <windows.h>
#include <mmsystem.h>

#include <atomic>
#include <memory>

#include "WaveApi.h"
#include "WaveBuffers.h"
#include "WaveShared.h"
#include "WaveWorker.h"

class CWavePlay
{
public:
    enum EFailure {
        FAIL_UNPREPARE,   // "waveOutUnprepareHeader failed": the block drops out
        FAIL_PREPARE,     // "waveOutPrepareHeader failed": the block is not queued
        FAIL_WRITE,       // "waveOutWrite failed": the block is not queued
        FAIL_COUNT
    };
    static constexpr DWORD kFormatBytes = 18;   // the format record the "fmt " chunk fills

    CWavePlay();
    ~CWavePlay();
    CWavePlay(const CWavePlay&) = delete;
    CWavePlay& operator=(const CWavePlay&) = delete;

    void Init(int deviceIndex, int bufferSize);
    // Starts playback of the file; TRUE when it plays (or already played). FALSE when nothing
    // plays (the reason was shown), so the caller can leave its playback state.
    BOOL Play(LPCWSTR path);
    void Stop();

    BOOL IsPlaying() const;
    void SetNotifyWindow(HWND hWnd);
    int GetBlockSize() const;
    int GetBufferCount() const { return m_bufferCount; }
    DWORD GetDataSize() const;
    LONG GetDataOffset() const { return m_dataOffset; }
    const WAVEFORMATEX& GetFormat() const { return m_format; }

    // Reads the file's format and data chunk as Play does, without a device (FALSE: the reason
    // was shown). The file stays open until Stop or the next Play.
    BOOL ParseWaveFile(LPCWSTR path);

    void HandleFailureNotice(WPARAM failure, LPARAM ended);
    static LPCWSTR FailureText(int failure);

    // Tests only: the multimedia calls to make (the table must outlive the player).
    void SetApi(const SWaveApi* api) { m_api = api; }

private:
    struct SPlayback;
    static void CALLBACK WaveOutProc(HWAVEOUT hwo, UINT msg, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR param2);
    BOOL Open(LPCWSTR path);
    void Close(bool fileHere);

    const SWaveApi* m_api;
    int m_deviceIndex;
    int m_blockSize;   // asked for by Init; a playback lowers its own to a shorter "data" chunk
    int m_bufferCount;
    HWND m_hNotify;
    WAVEFORMATEX m_format;
    WAVEOUTCAPSW m_caps;
    LONG m_dataOffset;
    CWaveWorker m_worker;
    std::shared_ptr<SPlayback> m_playback;   // never null
};
