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

CWavePlay::CWavePlay()
    : m_api(&SWaveApi::System()), m_hWaveOut(nullptr), m_playing(FALSE), m_hFile(nullptr), m_stopping(false),
      m_endPosted(false)
{
    InitializeCriticalSection(&m_lock);
    Init(-1, 4096);
}

CWavePlay::~CWavePlay()
{
    Stop();
    Close();
    DeleteCriticalSection(&m_lock);
}

void CWavePlay::Init(int deviceIndex, int bufferSize)
{
    Stop();
    Close();
    m_playing = FALSE;
    m_queued = 0;
    m_hNotify = nullptr;
    std::memset(&m_format, 0, sizeof m_format);
    std::memset(&m_caps, 0, sizeof m_caps);
    std::memset(&m_ckRiff, 0, sizeof m_ckRiff);
    std::memset(&m_ckIn, 0, sizeof m_ckIn);
    m_dataSize = m_readPos = 0;
    m_dataOffset = 0;
    m_deviceIndex = deviceIndex;
    m_blockSize = bufferSize;
    m_bufferCount = 0;
}

BOOL CWavePlay::Play(LPCWSTR path)
{
    if (m_playing)
        return TRUE;
    if (!Open(path)) {
        Close();
        return FALSE;
    }
    m_playing = TRUE;
    m_readPos = 0;
    m_stopping = m_endPosted = false;
    CCriticalSectionLock lock(m_lock);
    for (int i = 0; i < m_bufferCount; ++i) {
        DWORD length = 0;
        if (!ReadBlock(i, length))
            break;
        if (!WriteBlock(i, length, false)) {
            ReportWaveError(L"Add output buffer to queue failed");
            break;
        }
    }
    // An empty "data" chunk queues nothing: the playback is over at once.
    if (m_queued == 0)
        PostEnded();
    return TRUE;
}

void CWavePlay::Stop()
{
    if (!m_hWaveOut || !m_playing)
        return;
    {
        CCriticalSectionLock lock(m_lock);
        m_stopping = true;
    }
    m_worker.End();
    if (m_api->outReset(m_hWaveOut) != MMSYSERR_NOERROR)
        ReportWaveError(L"waveOutReset failed");
    Close();
    m_stopping = false;
}

BOOL CWavePlay::Open(LPCWSTR path)
{
    if (GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES)
        return FALSE;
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
    if (m_dataSize < static_cast<DWORD>(m_blockSize))
        m_blockSize = static_cast<int>(m_dataSize);
    m_bufferCount = m_format.nSamplesPerSec / 11025 + m_format.wBitsPerSample / 8 + m_format.nChannels;
    // An empty "data" chunk still gets blocks (of one byte) so the device opens as usual.
    if (!m_buffers.Allocate(m_bufferCount, m_blockSize > 0 ? m_blockSize : 1) ||
        !m_worker.Begin(&CWavePlay::DrainThunk, this)) {
        ReportWaveError(L"Allocate memory failed");
        return FALSE;
    }
    if (m_api->outOpen(&m_hWaveOut, static_cast<UINT>(m_deviceIndex), &m_format,
                       reinterpret_cast<DWORD_PTR>(&CWavePlay::WaveOutProc), reinterpret_cast<DWORD_PTR>(this),
                       CALLBACK_FUNCTION) != MMSYSERR_NOERROR) {
        m_hWaveOut = nullptr;
        ReportWaveError(L"waveOutOpen failed");
        return FALSE;
    }
    return TRUE;
}

BOOL CWavePlay::ParseWaveFile(LPCWSTR path)
{
    CloseFile();
    m_hFile = mmioOpenW(const_cast<LPWSTR>(path), nullptr, MMIO_READ);
    if (!m_hFile)
        return Refuse(L"Open the wav file failed");
    m_ckRiff = MMCKINFO{};
    m_ckRiff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
    if (mmioDescend(m_hFile, &m_ckRiff, nullptr, MMIO_FINDRIFF) != MMSYSERR_NOERROR)
        return Refuse(L"It is not a wave format file");
    m_ckIn = MMCKINFO{};
    m_ckIn.ckid = mmioFOURCC('f', 'm', 't', ' ');
    if (mmioDescend(m_hFile, &m_ckIn, &m_ckRiff, MMIO_FINDCHUNK) != MMSYSERR_NOERROR)
        return Refuse(L"Can't find the fmt chunk");
    // The format record holds 18 bytes; a longer chunk is no file of the recorder's.
    m_format = WAVEFORMATEX{};
    if (m_ckIn.cksize > kFormatBytes ||
        mmioRead(m_hFile, reinterpret_cast<HPSTR>(&m_format), static_cast<LONG>(m_ckIn.cksize)) != static_cast<LONG>(m_ckIn.cksize))
        return Refuse(L"Read format chunk failed");
    if (mmioAscend(m_hFile, &m_ckIn, 0) != MMSYSERR_NOERROR)
        return Refuse(L"Ascend fmt chunk failed");
    m_ckIn = MMCKINFO{};
    m_ckIn.ckid = mmioFOURCC('d', 'a', 't', 'a');
    if (mmioDescend(m_hFile, &m_ckIn, &m_ckRiff, MMIO_FINDCHUNK) != MMSYSERR_NOERROR)
        return Refuse(L"Cannot find data chunk");
    m_dataSize = m_ckIn.cksize;
    m_dataOffset = mmioSeek(m_hFile, 0, SEEK_CUR);
    m_readPos = 0;
    return TRUE;
}

// Called with the lock held (or before the worker runs).
bool CWavePlay::ReadBlock(int i, DWORD& length)
{
    if (!m_hFile || m_readPos >= m_dataSize || !m_buffers.Has(i))
        return false;
    const DWORD left = m_dataSize - m_readPos;
    const LONG got = mmioRead(m_hFile, m_buffers.Block(i), m_blockSize);
    m_readPos += static_cast<DWORD>(m_blockSize);
    // The last block is shortened to the bytes left; a file cut short gives what was there.
    length = got > 0 ? static_cast<DWORD>(got) : 0;
    if (length > left)
        length = left;
    return length > 0;
}

bool CWavePlay::WriteBlock(int i, DWORD length, bool fromWorker)
{
    if (!m_buffers.Has(i))
        return false;
    WAVEHDR& h = m_buffers.Header(i);
    std::memset(&h, 0, sizeof h);
    h.lpData = m_buffers.Block(i);
    h.dwBufferLength = h.dwBytesRecorded = length;
    h.dwUser = static_cast<DWORD_PTR>(i);
    if (m_api->outPrepareHeader(m_hWaveOut, &h) != MMSYSERR_NOERROR) {
        fromWorker ? Fail(FAIL_PREPARE) : ReportWaveError(FailureText(FAIL_PREPARE));
        return false;
    }
    if (m_api->outWrite(m_hWaveOut, &h) != MMSYSERR_NOERROR) {
        m_api->outUnprepareHeader(m_hWaveOut, &h);
        fromWorker ? Fail(FAIL_WRITE) : ReportWaveError(FailureText(FAIL_WRITE));
        return false;
    }
    m_buffers.Queued(i);
    ++m_queued;
    return true;
}

void CALLBACK CWavePlay::WaveOutProc(HWAVEOUT, UINT msg, DWORD_PTR instance, DWORD_PTR, DWORD_PTR)
{
    // Only SetEvent is safe here; the worker does the rest.
    if (msg == WOM_DONE)
        reinterpret_cast<CWavePlay*>(instance)->m_worker.Signal();
}

void CWavePlay::Drain()
{
    for (;;) {
        CCriticalSectionLock lock(m_lock);
        if (m_stopping)
            return;
        const int i = m_buffers.TakeDone();
        if (i < 0)
            return;
        --m_queued;
        if (m_api->outUnprepareHeader(m_hWaveOut, &m_buffers.Header(i)) != MMSYSERR_NOERROR) {
            Fail(FAIL_UNPREPARE);
        } else {
            DWORD length = 0;
            if (m_playing && ReadBlock(i, length)) {
                if (m_hNotify) {
                    int left = 0, right = 0;
                    CalcWaveLevel(length, m_buffers.Block(i), left, right);
                    PostMessageW(m_hNotify, WM_WAVE_NOTIFY, static_cast<WPARAM>(left), static_cast<LPARAM>(right));
                }
                WriteBlock(i, length, true);
            }
        }
        // Whatever emptied the queue (the end of the data, or blocks that dropped out), nothing
        // more will play: the window must hear of it or it stays in its playback state.
        if (m_queued == 0)
            PostEnded();
    }
}

void CWavePlay::Fail(EFailure failure)
{
    if (m_hNotify && PostMessageW(m_hNotify, WM_PLAYBACK_FAILED, failure, 0))
        return;
    ReportWaveError(FailureText(failure));
}

void CWavePlay::PostEnded()
{
    if (m_endPosted)
        return;
    m_endPosted = true;
    if (m_hNotify)
        PostMessageW(m_hNotify, WM_PLAYBACK_ENDED, 0, 0);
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

// The worker has ended (or never ran) when the device is closed here.
void CWavePlay::Close()
{
    m_worker.End();
    m_playing = FALSE;
    if (m_hWaveOut) {
        for (int i = 0; i < m_buffers.Count(); ++i) {
            WAVEHDR& h = m_buffers.Header(i);
            if (!(h.dwFlags & (WHDR_DONE | WHDR_PREPARED)))
                continue;
            for (int t = 0; t < kUnprepareTries && m_api->outUnprepareHeader(m_hWaveOut, &h) == WAVERR_STILLPLAYING; ++t)
                Sleep(1);
        }
        if (m_api->outClose(m_hWaveOut) != MMSYSERR_NOERROR)
            ReportWaveError(L"waveOutClose failed");
    }
    CloseFile();
    m_buffers.Free();
    m_queued = 0;
    m_hWaveOut = nullptr;
}

void CWavePlay::CloseFile()
{
    if (m_hFile)
        mmioClose(m_hFile, 0);
    m_hFile = nullptr;
}
