#include "WaveRecord.h"

#include <cstring>

#include <CriticalSectionLock.h>

CWaveRecord::CWaveRecord()
    : m_api(&SWaveApi::System()), m_hWaveIn(nullptr), m_recording(FALSE), m_hNotify(nullptr), m_hFile(nullptr),
      m_dataBytes(0), m_stopping(false), m_writeFailed(false)
{
    InitializeCriticalSection(&m_lock);
    Init(-1, 4096);
}

CWaveRecord::~CWaveRecord()
{
    Stop();
    m_worker.End();
    m_buffers.Free();
    DeleteCriticalSection(&m_lock);
}

void CWaveRecord::Init(int deviceIndex, int bufferSize)
{
    // A capture left running would keep its device and file with nobody to finalise them.
    Stop();
    m_recording = FALSE;
    m_hWaveIn = nullptr;
    std::memset(&m_format, 0, sizeof m_format);
    std::memset(&m_ckRiff, 0, sizeof m_ckRiff);
    std::memset(&m_ckData, 0, sizeof m_ckData);
    m_hFile = nullptr;
    m_dataBytes = 0;
    m_deviceIndex = deviceIndex;
    m_bufferSize = bufferSize;
    m_bufferCount = 44100 / 11025 + 16 / 8 + 2;
}

BOOL CWaveRecord::Start(int bitsPerSample)
{
    if (m_recording) {
        ReportWaveError(L"Recording now");
        return FALSE;
    }
    if (bitsPerSample <= 0 || bitsPerSample % 8 != 0) {
        ReportWaveError(L"BPS must be multiple of 8");
        return FALSE;
    }
    if (bitsPerSample > 16)
        bitsPerSample = 16;
    m_format.wFormatTag = WAVE_FORMAT_PCM;
    m_format.nChannels = 2;
    m_format.nSamplesPerSec = 44100;
    m_format.wBitsPerSample = static_cast<WORD>(bitsPerSample);
    m_format.nBlockAlign = static_cast<WORD>(bitsPerSample / 8 * 2);
    m_format.nAvgBytesPerSec = bitsPerSample / 8 * 88200;
    m_format.cbSize = 0;
    m_bufferCount = static_cast<WORD>(m_format.nSamplesPerSec / 11025 + m_format.wBitsPerSample / 8 + m_format.nChannels);

    m_stopping = false;
    m_writeFailed = false;
    m_dataBytes = 0;
    if (!m_buffers.Allocate(m_bufferCount, m_bufferSize) || !m_worker.Begin(&CWaveRecord::DrainThunk, this)) {
        m_buffers.Free();
        ReportWaveError(L"Allocate memory failed");
        return FALSE;
    }
    if (m_api->inOpen(&m_hWaveIn, static_cast<UINT>(m_deviceIndex), &m_format,
                      reinterpret_cast<DWORD_PTR>(&CWaveRecord::WaveInProc), reinterpret_cast<DWORD_PTR>(this),
                      CALLBACK_FUNCTION) != MMSYSERR_NOERROR) {
        m_hWaveIn = nullptr;
        ReportWaveError(L"waveInOpen failed");
        m_worker.End();
        m_buffers.Free();
        return FALSE;
    }
    {
        CCriticalSectionLock lock(m_lock);
        for (int i = 0; i < m_buffers.Count(); ++i)
            QueueBlock(i, L"waveInPrepareHeader Failed", L"waveInAddBuffer failed");
    }
    if (m_api->inStart(m_hWaveIn) != MMSYSERR_NOERROR) {
        ReportWaveError(L"waveInStart failed");
        ReleaseDevice();
        m_buffers.Free();
        return FALSE;
    }
    m_recording = TRUE;
    return TRUE;
}

BOOL CWaveRecord::CreateWaveFile(LPCWSTR path)
{
    // The last recording goes first (Wine's MMIO_DELETE leaves the file in place).
    DeleteFileW(path);
    HMMIO h = mmioOpenW(const_cast<LPWSTR>(path), nullptr, MMIO_CREATE | MMIO_WRITE | MMIO_EXCLUSIVE | MMIO_ALLOCBUF);
    if (!h) {
        ReportWaveError(L"mmioOpen failed");
        return FALSE;
    }
    MMCKINFO riff{}, fmt{}, data{};
    LPCWSTR failure = nullptr;
    int open = 0;   // chunks created and not yet ascended
    riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
    if (mmioCreateChunk(h, &riff, MMIO_CREATERIFF) != MMSYSERR_NOERROR) {
        failure = L"Create 'WAVE' chunk failed";
    } else {
        open = 1;
        fmt.ckid = mmioFOURCC('f', 'm', 't', ' ');
        fmt.cksize = m_format.cbSize + 18;
        if (mmioCreateChunk(h, &fmt, 0) != MMSYSERR_NOERROR) {
            failure = L"Create 'fmt' chunk failed";
        } else {
            open = 2;
            if (mmioWrite(h, reinterpret_cast<const char*>(&m_format), 18) != 18) {
                failure = L"Create format chunk failed";
            } else if (mmioAscend(h, &fmt, 0) != MMSYSERR_NOERROR) {
                failure = L"mmioAscend failed";
            } else {
                open = 1;
                data.ckid = mmioFOURCC('d', 'a', 't', 'a');
                if (mmioCreateChunk(h, &data, 0) != MMSYSERR_NOERROR)
                    failure = L"Create 'data' chunk failed";
            }
        }
    }
    if (failure) {
        ReportWaveError(failure);
        if (open == 2)
            mmioAscend(h, &fmt, 0);
        if (open >= 1)
            mmioAscend(h, &riff, 0);
        mmioClose(h, 0);
        return FALSE;
    }
    CCriticalSectionLock lock(m_lock);
    m_ckRiff = riff;
    m_ckData = data;
    m_hFile = h;
    return TRUE;
}

void CWaveRecord::Stop()
{
    if (!m_hWaveIn || !m_recording)
        return;
    {
        CCriticalSectionLock lock(m_lock);
        m_stopping = true;
    }
    m_worker.End();
    // Blocks the device finished before the stop are sound the user recorded; what the reset
    // hands back afterwards is the cut-off remainder.
    WriteFinishedBlocks();
    if (m_api->inReset(m_hWaveIn) != MMSYSERR_NOERROR)
        ReportWaveError(L"waveInReset failed");   // the device is closed and the file kept all the same
    ReleaseDevice();
    CloseFile();
    m_stopping = false;
    m_recording = FALSE;
}

void CWaveRecord::HandleFailureNotice(WPARAM failure, LPARAM ended)
{
    if (ended)
        Stop();
    ReportWaveError(FailureText(static_cast<int>(failure)));
}

LPCWSTR CWaveRecord::FailureText(int failure)
{
    static const LPCWSTR texts[FAIL_COUNT] = {L"waveInUnprepareHeader failed", L"Write to file failed",
                                              L"waveInPrepareHeader failed", L"waveInAddBuffer failed"};
    return failure >= 0 && failure < FAIL_COUNT ? texts[failure] : L"";
}

void CALLBACK CWaveRecord::WaveInProc(HWAVEIN, UINT msg, DWORD_PTR instance, DWORD_PTR, DWORD_PTR)
{
    // Only SetEvent is safe here; the worker does the rest.
    if (msg == WIM_DATA)
        reinterpret_cast<CWaveRecord*>(instance)->m_worker.Signal();
}

void CWaveRecord::Drain()
{
    for (;;) {
        CCriticalSectionLock lock(m_lock);
        if (m_stopping || m_writeFailed)
            return;
        const int i = m_buffers.TakeDone();
        if (i < 0)
            return;
        HandleCaptured(i);
    }
}

void CWaveRecord::HandleCaptured(int i)
{
    WAVEHDR& h = m_buffers.Header(i);
    if (m_api->inUnprepareHeader(m_hWaveIn, &h) != MMSYSERR_NOERROR)
        Fail(FAIL_UNPREPARE, false);
    if (!WriteBlock(i)) {
        Fail(FAIL_WRITE, true);
        return;
    }
    if (m_hNotify) {
        int left = 0, right = 0;
        CalcWaveLevel(h.dwBytesRecorded, h.lpData, left, right);
        PostMessageW(m_hNotify, WM_WAVE_NOTIFY, static_cast<WPARAM>(left), static_cast<LPARAM>(right));
    }
    QueueBlock(i, nullptr, nullptr);
}

bool CWaveRecord::WriteBlock(int i)
{
    const WAVEHDR& h = m_buffers.Header(i);
    if (!m_hFile || h.dwBytesRecorded == 0)
        return true;
    const LONG n = static_cast<LONG>(h.dwBytesRecorded);
    if (m_api->fileWrite(m_hFile, h.lpData, n) != n) {
        m_writeFailed = true;
        return false;
    }
    m_dataBytes += h.dwBytesRecorded;
    return true;
}

// Texts null: a re-queue by the worker, whose failures go to the notification window.
bool CWaveRecord::QueueBlock(int i, LPCWSTR prepareText, LPCWSTR addText)
{
    WAVEHDR& h = m_buffers.Header(i);
    std::memset(&h, 0, sizeof h);
    h.lpData = m_buffers.Block(i);
    h.dwBufferLength = static_cast<DWORD>(m_buffers.Size());
    if (m_api->inPrepareHeader(m_hWaveIn, &h) != MMSYSERR_NOERROR) {
        prepareText ? ReportWaveError(prepareText) : Fail(FAIL_PREPARE_AGAIN, false);
        return false;
    }
    if (m_api->inAddBuffer(m_hWaveIn, &h) != MMSYSERR_NOERROR) {
        m_api->inUnprepareHeader(m_hWaveIn, &h);
        addText ? ReportWaveError(addText) : Fail(FAIL_ADD_AGAIN, false);
        return false;
    }
    m_buffers.Queued(i);
    return true;
}

void CWaveRecord::Fail(EFailure failure, bool ends)
{
    if (m_hNotify && PostMessageW(m_hNotify, WM_WAVE_FAILED, failure, ends ? 1 : 0))
        return;
    // No window to tell: the worker is not the device's callback, so it may show the box itself.
    ReportWaveError(FailureText(failure));
}

void CWaveRecord::WriteFinishedBlocks()
{
    for (int i = m_buffers.TakeDone(); i >= 0; i = m_buffers.TakeDone()) {
        m_api->inUnprepareHeader(m_hWaveIn, &m_buffers.Header(i));
        if (m_writeFailed)
            continue;
        if (!WriteBlock(i))
            ReportWaveError(FailureText(FAIL_WRITE));
    }
}

void CWaveRecord::UnprepareAll()
{
    for (int i = 0; i < m_buffers.Count(); ++i) {
        WAVEHDR& h = m_buffers.Header(i);
        if (h.dwFlags & WHDR_PREPARED)
            m_api->inUnprepareHeader(m_hWaveIn, &h);
    }
    m_buffers.ClearQueue();
}

// The worker has ended (or never ran) when this is called.
void CWaveRecord::ReleaseDevice()
{
    m_worker.End();
    UnprepareAll();
    if (m_api->inClose(m_hWaveIn) != MMSYSERR_NOERROR)
        ReportWaveError(L"waveInClose failed");
    m_hWaveIn = nullptr;
}

void CWaveRecord::CloseFile()
{
    if (!m_hFile)
        return;
    // Ascending writes the "data" size and then the RIFF size.
    mmioAscend(m_hFile, &m_ckData, 0);
    mmioAscend(m_hFile, &m_ckRiff, 0);
    mmioClose(m_hFile, 0);
    m_hFile = nullptr;
}
