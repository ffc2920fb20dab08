#include "WavePlay.h"

#include <cstring>

#include <CriticalSectionLock.h>

namespace {

// The parse step's text (kind "Info"), then FALSE.
BOOL Refuse(LPCWSTR text)
{
    ReportWaveError(text, WAVE_REPORT_INFO);
    return FALSE;
}

const int kUnprepareTries = 2000;   // 1 ms apart: a device still playing after a reset for 2 s is broken

}  // namespace

// One playback's file, device and blocks, as the player and its worker share them.
struct CWavePlay::SPlayback : CWaveWorker::CJob
{
    SPlayback(const SWaveApi* api, HWND notify, int blockSize) : api(api), notify(notify), blockSize(blockSize) {}
    ~SPlayback() override { CloseFile(); }

    void Drain() override;
    bool ReadBlock(int i, DWORD& length);
    bool WriteBlock(int i, DWORD length, bool fromWorker);
    void Fail(EFailure failure);
    void PostEnded();
    void CloseFile();

    const SWaveApi* const api;
    std::atomic<HWND> notify;
    HWAVEOUT hWaveOut = nullptr;
    std::atomic<BOOL> playing{FALSE};
    CWaveBuffers buffers;
    int blockSize;
    int queued = 0;
    HMMIO hFile = nullptr;
    MMCKINFO ckRiff{};
    MMCKINFO ckIn{};
    DWORD dataSize = 0;
    DWORD readPos = 0;   // the file is read by Play, then only by the worker
    // Under the lock, which also guards the queue.
    bool endPosted = false;
};

CWavePlay::CWavePlay() : m_api(&SWaveApi::System()), m_hNotify(nullptr)
{
    Init(-1, 4096);
}

CWavePlay::~CWavePlay()
{
    Stop();
    Close(true);
}

void CWavePlay::Init(int deviceIndex, int bufferSize)
{
    if (m_playback) {
        Stop();
        Close(true);
    }
    m_hNotify = nullptr;
    std::memset(&m_format, 0, sizeof m_format);
    std::memset(&m_caps, 0, sizeof m_caps);
    m_dataOffset = 0;
    m_deviceIndex = deviceIndex;
    m_blockSize = bufferSize;
    m_bufferCount = 0;
    m_playback = std::make_shared<SPlayback>(m_api, m_hNotify, m_blockSize);
}

BOOL CWavePlay::IsPlaying() const
{
    return m_playback->playing.load();
}

void CWavePlay::SetNotifyWindow(HWND hWnd)
{
    m_hNotify = hWnd;
    m_playback->notify = hWnd;
}

int CWavePlay::GetBlockSize() const
{
    return m_playback->blockSize;
}

DWORD CWavePlay::GetDataSize() const
{
    return m_playback->dataSize;
}

BOOL CWavePlay::Play(LPCWSTR path)
{
    if (m_playback->playing)
        return TRUE;
    if (!Open(path)) {
        Close(true);
        return FALSE;
    }
    SPlayback& playback = *m_playback;
    playback.playing = TRUE;
    playback.readPos = 0;
    // The worker waits for the lock until every first block is queued: the file is read here.
    CCriticalSectionLock lock(playback.lock);
    for (int i = 0; i < m_bufferCount; ++i) {
        DWORD length = 0;
        if (!playback.ReadBlock(i, length))
            break;
        if (!playback.WriteBlock(i, length, false)) {
            ReportWaveError(L"Add output buffer to queue failed");
            break;
        }
    }
    // An empty "data" chunk queues nothing: the playback is over at once.
    if (playback.queued == 0)
        playback.PostEnded();
    return TRUE;
}

void CWavePlay::Stop()
{
    SPlayback& playback = *m_playback;
    if (!playback.hWaveOut || !playback.playing)
        return;
    // A read that does not come back keeps the file: its worker closes it once it returns.
    const bool fileHere = m_worker.Stop(playback);
    if (m_api->outReset(playback.hWaveOut) != MMSYSERR_NOERROR)
        ReportWaveError(L"waveOutReset failed");
    Close(fileHere);
    // A playback left to its worker is no longer this player's to close or free.
    if (playback.abandoned)
        m_playback = std::make_shared<SPlayback>(m_api, m_hNotify, m_blockSize);
}

BOOL CWavePlay::Open(LPCWSTR path)
{
    if (GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES)
        return FALSE;
    // A fresh playback: the last one's blocks go (or stay with a worker still reading into them).
    m_playback = std::make_shared<SPlayback>(m_api, m_hNotify, m_blockSize);
    if (!ParseWaveFile(path)) {
        ReportWaveError(L"Invalid wav file");
        return FALSE;
    }
    if (m_api->outGetDevCaps(static_cast<UINT>(m_deviceIndex), &m_caps) != MMSYSERR_NOERROR) {
        ReportWaveError(L"waveOutGetDevCaps failed");
        return FALSE;
    }
    if (m_caps.dwFormats == 0 &&
        m_api->outOpen(nullptr, static_cast<UINT>(m_deviceIndex), &m_format, 0, 0, WAVE_FORMAT_QUERY) != MMSYSERR_NOERROR) {
        ReportWaveError(L"Not supported wave format");
        return FALSE;
    }
    SPlayback& playback = *m_playback;
    if (playback.dataSize < static_cast<DWORD>(playback.blockSize))
        playback.blockSize = static_cast<int>(playback.dataSize);
    m_bufferCount = m_format.nSamplesPerSec / 11025 + m_format.wBitsPerSample / 8 + m_format.nChannels;
    // An empty "data" chunk still gets blocks (of one byte) so the device opens as usual.
    if (!playback.buffers.Allocate(m_bufferCount, playback.blockSize > 0 ? playback.blockSize : 1) ||
        !m_worker.Begin(m_playback)) {
        ReportWaveError(L"Allocate memory failed");
        return FALSE;
    }
    if (m_api->outOpen(&playback.hWaveOut, static_cast<UINT>(m_deviceIndex), &m_format,
                       reinterpret_cast<DWORD_PTR>(&CWavePlay::WaveOutProc), reinterpret_cast<DWORD_PTR>(this),
                       CALLBACK_FUNCTION) != MMSYSERR_NOERROR) {
        playback.hWaveOut = nullptr;
        ReportWaveError(L"waveOutOpen failed");
        return FALSE;
    }
    return TRUE;
}

BOOL CWavePlay::ParseWaveFile(LPCWSTR path)
{
    SPlayback& playback = *m_playback;
    playback.CloseFile();
    HMMIO& file = playback.hFile;
    file = mmioOpenW(const_cast<LPWSTR>(path), nullptr, MMIO_READ);
    if (!file)
        return Refuse(L"Open the wav file failed");
    MMCKINFO& riff = playback.ckRiff;
    riff = MMCKINFO{};
    riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
    if (mmioDescend(file, &riff, nullptr, MMIO_FINDRIFF) != MMSYSERR_NOERROR)
        return Refuse(L"It is not a wave format file");
    MMCKINFO& chunk = playback.ckIn;
    chunk = MMCKINFO{};
    chunk.ckid = mmioFOURCC('f', 'm', 't', ' ');
    if (mmioDescend(file, &chunk, &riff, MMIO_FINDCHUNK) != MMSYSERR_NOERROR)
        return Refuse(L"Can't find the fmt chunk");
    // The format record holds 18 bytes; a longer chunk is no file of the recorder's.
    m_format = WAVEFORMATEX{};
    if (chunk.cksize > kFormatBytes ||
        mmioRead(file, reinterpret_cast<HPSTR>(&m_format), static_cast<LONG>(chunk.cksize)) != static_cast<LONG>(chunk.cksize))
        return Refuse(L"Read format chunk failed");
    if (mmioAscend(file, &chunk, 0) != MMSYSERR_NOERROR)
        return Refuse(L"Ascend fmt chunk failed");
    chunk = MMCKINFO{};
    chunk.ckid = mmioFOURCC('d', 'a', 't', 'a');
    if (mmioDescend(file, &chunk, &riff, MMIO_FINDCHUNK) != MMSYSERR_NOERROR)
        return Refuse(L"Cannot find data chunk");
    playback.dataSize = chunk.cksize;
    m_dataOffset = mmioSeek(file, 0, SEEK_CUR);
    playback.readPos = 0;
    return TRUE;
}

// Play's reads, then the worker's (never two at once).
bool CWavePlay::SPlayback::ReadBlock(int i, DWORD& length)
{
    if (!hFile || readPos >= dataSize || !buffers.Has(i))
        return false;
    const DWORD left = dataSize - readPos;
    const LONG got = api->fileRead(hFile, buffers.Block(i), blockSize);
    readPos += static_cast<DWORD>(blockSize);
    // The last block is shortened to the bytes left; a file cut short gives what was there.
    length = got > 0 ? static_cast<DWORD>(got) : 0;
    if (length > left)
        length = left;
    return length > 0;
}

bool CWavePlay::SPlayback::WriteBlock(int i, DWORD length, bool fromWorker)
{
    if (!buffers.Has(i))
        return false;
    WAVEHDR& h = buffers.Header(i);
    std::memset(&h, 0, sizeof h);
    h.lpData = buffers.Block(i);
    h.dwBufferLength = h.dwBytesRecorded = length;
    h.dwUser = static_cast<DWORD_PTR>(i);
    if (api->outPrepareHeader(hWaveOut, &h) != MMSYSERR_NOERROR) {
        fromWorker ? Fail(FAIL_PREPARE) : ReportWaveError(FailureText(FAIL_PREPARE));
        return false;
    }
    if (api->outWrite(hWaveOut, &h) != MMSYSERR_NOERROR) {
        api->outUnprepareHeader(hWaveOut, &h);
        fromWorker ? Fail(FAIL_WRITE) : ReportWaveError(FailureText(FAIL_WRITE));
        return false;
    }
    buffers.Queued(i);
    ++queued;
    return true;
}

void CALLBACK CWavePlay::WaveOutProc(HWAVEOUT, UINT msg, DWORD_PTR instance, DWORD_PTR, DWORD_PTR)
{
    // Only SetEvent is safe here; the worker does the rest.
    if (msg == WOM_DONE)
        reinterpret_cast<CWavePlay*>(instance)->m_worker.Signal();
}

void CWavePlay::SPlayback::Drain()
{
    for (;;) {
        int i = -1;
        {
            CCriticalSectionLock hold(lock);
            if (stopping)
                return;
            i = buffers.TakeDone();
            if (i < 0)
                return;
            --queued;
            const bool unprepared = api->outUnprepareHeader(hWaveOut, &buffers.Header(i)) == MMSYSERR_NOERROR;
            if (!unprepared)
                Fail(FAIL_UNPREPARE);
            if (!unprepared || !playing) {
                if (queued == 0)
                    PostEnded();
                continue;
            }
            inFileCall = true;
        }
        DWORD length = 0;
        const bool read = ReadBlock(i, length);
        CCriticalSectionLock hold(lock);
        inFileCall = false;
        if (abandoned) {
            // The playback was stopped meanwhile: the file is closed here, nothing is queued.
            CloseFile();
            return;
        }
        if (stopping)
            return;
        if (read) {
            if (const HWND window = notify.load()) {
                int left = 0, right = 0;
                CalcWaveLevel(length, buffers.Block(i), left, right);
                PostMessageW(window, WM_WAVE_NOTIFY, static_cast<WPARAM>(left), static_cast<LPARAM>(right));
            }
            WriteBlock(i, length, true);
        }
        // Whatever emptied the queue (the end of the data, or blocks that dropped out), nothing
        // more will play: the window must hear of it or it stays in its playback state.
        if (queued == 0)
            PostEnded();
    }
}

void CWavePlay::SPlayback::Fail(EFailure failure)
{
    const HWND window = notify.load();
    if (window && PostMessageW(window, WM_PLAYBACK_FAILED, failure, 0))
        return;
    ReportWaveError(FailureText(failure));
}

void CWavePlay::SPlayback::PostEnded()
{
    if (endPosted)
        return;
    endPosted = true;
    if (const HWND window = notify.load())
        PostMessageW(window, WM_PLAYBACK_ENDED, 0, 0);
}

void CWavePlay::HandleFailureNotice(WPARAM failure, LPARAM)
{
    ReportWaveError(FailureText(static_cast<int>(failure)));
}

LPCWSTR CWavePlay::FailureText(int failure)
{
    static const LPCWSTR texts[FAIL_COUNT] = {L"waveOutUnprepareHeader failed", L"waveOutPrepareHeader failed",
                                              L"waveOutWrite failed"};
    return failure >= 0 && failure < FAIL_COUNT ? texts[failure] : L"";
}

// The worker has ended, or was given up on and leaves the device alone, when the device is closed
// here; the blocks stay with the playback, which a worker left running still holds.
void CWavePlay::Close(bool fileHere)
{
    SPlayback& playback = *m_playback;
    m_worker.End();
    playback.playing = FALSE;
    if (playback.hWaveOut) {
        for (int i = 0; i < playback.buffers.Count(); ++i) {
            WAVEHDR& h = playback.buffers.Header(i);
            if (!(h.dwFlags & (WHDR_DONE | WHDR_PREPARED)))
                continue;
            for (int t = 0; t < kUnprepareTries && m_api->outUnprepareHeader(playback.hWaveOut, &h) == WAVERR_STILLPLAYING; ++t)
                Sleep(1);
        }
        if (m_api->outClose(playback.hWaveOut) != MMSYSERR_NOERROR)
            ReportWaveError(L"waveOutClose failed");
    }
    playback.hWaveOut = nullptr;
    if (fileHere) {
        CCriticalSectionLock lock(playback.lock);
        playback.CloseFile();
        playback.buffers.Free();
        playback.queued = 0;
    }
}

void CWavePlay::SPlayback::CloseFile()
{
    if (hFile)
        mmioClose(hFile, 0);
    hFile = nullptr;
}
