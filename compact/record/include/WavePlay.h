#pragma once
// The player: plays a PCM WAV file (the recorder's) on a waveOut device in blocks, posting each
// queued block's levels (WM_WAVE_NOTIFY) and, once the last block has played, WM_PLAYBACK_ENDED.
//
// Threads: Init, Play, Stop and HandleFailureNotice run on the UI thread. WaveOutProc runs on the
// system's callback thread and only wakes the worker (CWaveWorker), which, under the player's
// lock, reads the next block from the file into the block the device gave back, posts its levels
// and queues it again. Failures it cannot show reach the notification window as
// WM_PLAYBACK_FAILED. Stop ends the worker before it resets and closes the device, so no
// WM_PLAYBACK_ENDED follows a Stop.
//
// Ownership: the player owns the file, the device and the blocks from Play to Stop.
#include <windows.h>
#include <mmsystem.h>

#include <atomic>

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

    BOOL IsPlaying() const { return m_playing.load(); }
    void SetNotifyWindow(HWND hWnd) { m_hNotify = hWnd; }
    int GetBlockSize() const { return m_blockSize; }
    int GetBufferCount() const { return m_bufferCount; }
    DWORD GetDataSize() const { return m_dataSize; }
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
    static void CALLBACK WaveOutProc(HWAVEOUT hwo, UINT msg, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR param2);
    static void DrainThunk(void* self) { static_cast<CWavePlay*>(self)->Drain(); }
    BOOL Open(LPCWSTR path);
    bool ReadBlock(int i, DWORD& length);
    bool WriteBlock(int i, DWORD length, bool fromWorker);
    void Drain();
    void Fail(EFailure failure);
    void PostEnded();
    void Close();
    void CloseFile();

    const SWaveApi* m_api;
    int m_deviceIndex;
    int m_blockSize;
    int m_bufferCount;
    HWAVEOUT m_hWaveOut;
    std::atomic<BOOL> m_playing;
    int m_queued;
    HWND m_hNotify;
    WAVEFORMATEX m_format;
    WAVEOUTCAPSW m_caps;
    HMMIO m_hFile;
    MMCKINFO m_ckRiff;
    MMCKINFO m_ckIn;
    DWORD m_dataSize;
    DWORD m_readPos;
    LONG m_dataOffset;
    CWaveBuffers m_buffers;
    CWaveWorker m_worker;

    // Guards the queue, the file position and the flags below against the worker.
    CRITICAL_SECTION m_lock;
    bool m_stopping;
    bool m_endPosted;
};
