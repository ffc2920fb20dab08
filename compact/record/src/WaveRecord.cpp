#include "WaveRecord.h"

#include <cstring>

#include <CriticalSectionLock.h>

// One recording's blocks, device and file, as the recorder and its worker share them.
struct CWaveRecord::SCapture : CWaveWorker::CJob
{
    SCapture(const SWaveApi* api, HWND notify) : api(api), notify(notify) {}

    void Drain() override;
    // The block after its sound went to the file: its levels, then back to the device.
    void Pass(int i);
    bool QueueBlock(int i, LPCWSTR prepareText, LPCWSTR addText);
    void Fail(EFailure failure, bool ends);
    void WriteFinishedBlocks();
    bool WriteBlock(int i);
    void UnprepareAll();
    void CloseFile();

    const SWaveApi* const api;
    std::atomic<HWND> notify;
    HWAVEIN hWaveIn = nullptr;
    CWaveBuffers buffers;
    HMMIO hFile = nullptr;
    MMCKINFO ckRiff{};
    MMCKINFO ckData{};
    std::atomic<DWORD> dataBytes{0};
    // Under the lock, which also guards the blocks' queue and the file handle.
    bool writeFailed = false;  // a write fell short: nothing more is written or queued
};

CWaveRecord::CWaveRecord()
    : m_api(&SWaveApi::System()), m_recording(FALSE), m_hNotify(nullptr),
      m_capture(std::make_shared<SCapture>(m_api, nullptr))
{
    Init(-1, 4096);
}

CWaveRecord::~CWaveRecord()
{
    Stop();
    m_worker.End();
}

void CWaveRecord::Init(int deviceIndex, int bufferSize)
{
    // A capture left running would keep its device and file with nobody to finalise them.
    Stop();
    m_recording = FALSE;
    std::memset(&m_format, 0, sizeof m_format);
    m_capture = std::make_shared<SCapture>(m_api, m_hNotify);
    m_deviceIndex = deviceIndex;
    m_bufferSize = bufferSize;
    m_bufferCount = 44100 / 11025 + 16 / 8 + 2;
}

void CWaveRecord::SetNotifyWindow(HWND hWnd)
{
    m_hNotify = hWnd;
    m_capture->notify = hWnd;
}

DWORD CWaveRecord::GetDataBytes() const
{
    return m_capture->dataBytes.load();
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

    // A fresh capture: the last one's blocks go (or stay with a worker still writing them).
    m_capture = std::make_shared<SCapture>(m_api, m_hNotify);
    SCapture& capture = *m_capture;
    if (!capture.buffers.Allocate(m_bufferCount, m_bufferSize) || !m_worker.Begin(m_capture)) {
        capture.buffers.Free();
        ReportWaveError(L"Allocate memory failed");
        return FALSE;
    }
    if (m_api->inOpen(&capture.hWaveIn, static_cast<UINT>(m_deviceIndex), &m_format,
                      reinterpret_cast<DWORD_PTR>(&CWaveRecord::WaveInProc), reinterpret_cast<DWORD_PTR>(this),
                      CALLBACK_FUNCTION) != MMSYSERR_NOERROR) {
        capture.hWaveIn = nullptr;
        ReportWaveError(L"waveInOpen failed");
        m_worker.End();
        capture.buffers.Free();
        return FALSE;
    }
    {
        CCriticalSectionLock lock(capture.lock);
        for (int i = 0; i < capture.buffers.Count(); ++i)
            capture.QueueBlock(i, L"waveInPrepareHeader Failed", L"waveInAddBuffer failed");
    }
    if (m_api->inStart(capture.hWaveIn) != MMSYSERR_NOERROR) {
        ReportWaveError(L"waveInStart failed");
        ReleaseDevice();
        capture.buffers.Free();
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
    SCapture& capture = *m_capture;
    CCriticalSectionLock lock(capture.lock);
    capture.ckRiff = riff;
    capture.ckData = data;
    capture.hFile = h;
    return TRUE;
}

void CWaveRecord::Stop()
{
    SCapture& capture = *m_capture;
    if (!capture.hWaveIn || !m_recording)
        return;
    // A write that does not come back keeps the file: its worker finishes it once it returns.
    const bool fileHere = m_worker.Stop(capture);
    // Blocks the device finished before the stop are sound the user recorded; what the reset
    // hands back afterwards is the cut-off remainder.
    if (fileHere)
        capture.WriteFinishedBlocks();
    if (m_api->inReset(capture.hWaveIn) != MMSYSERR_NOERROR)
        ReportWaveError(L"waveInReset failed");   // the device is closed and the file kept all the same
    ReleaseDevice();
    if (fileHere) {
        CCriticalSectionLock lock(capture.lock);
        capture.CloseFile();
    }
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

// The worker has ended, or was given up on and leaves the device alone, when this is called.
void CWaveRecord::ReleaseDevice()
{
    SCapture& capture = *m_capture;
    m_worker.End();
    capture.UnprepareAll();
    if (m_api->inClose(capture.hWaveIn) != MMSYSERR_NOERROR)
        ReportWaveError(L"waveInClose failed");
    capture.hWaveIn = nullptr;
}

void CWaveRecord::SCapture::Drain()
{
    for (;;) {
        HMMIO file = nullptr;
        const char* data = nullptr;
        LONG n = 0;
        int i = -1;
        {
            CCriticalSectionLock hold(lock);
            if (stopping || writeFailed)
                return;
            i = buffers.TakeDone();
            if (i < 0)
                return;
            WAVEHDR& h = buffers.Header(i);
            if (api->inUnprepareHeader(hWaveIn, &h) != MMSYSERR_NOERROR)
                Fail(FAIL_UNPREPARE, false);
            n = hFile ? static_cast<LONG>(h.dwBytesRecorded) : 0;
            if (n == 0) {
                Pass(i);
                continue;
            }
            inFileCall = true;
            file = hFile;
            data = h.lpData;
        }
        const LONG written = api->fileWrite(file, data, n);
        CCriticalSectionLock hold(lock);
        inFileCall = false;
        if (written == n)
            dataBytes += static_cast<DWORD>(n);
        else
            writeFailed = true;
        if (abandoned) {
            // The recording was stopped without this block: the file is finished here, and a
            // failure is only told (the recorder may have begun another recording).
            CloseFile();
            if (writeFailed)
                Fail(FAIL_WRITE, false);
            return;
        }
        if (writeFailed) {
            Fail(FAIL_WRITE, true);
            return;
        }
        if (stopping)
            return;
        Pass(i);
    }
}

void CWaveRecord::SCapture::Pass(int i)
{
    const WAVEHDR& h = buffers.Header(i);
    if (const HWND window = notify.load()) {
        int left = 0, right = 0;
        CalcWaveLevel(h.dwBytesRecorded, h.lpData, left, right);
        PostMessageW(window, WM_WAVE_NOTIFY, static_cast<WPARAM>(left), static_cast<LPARAM>(right));
    }
    QueueBlock(i, nullptr, nullptr);
}

// Stop's write of what the device finished before the stop, after the worker ended.
bool CWaveRecord::SCapture::WriteBlock(int i)
{
    const WAVEHDR& h = buffers.Header(i);
    if (!hFile || h.dwBytesRecorded == 0)
        return true;
    const LONG n = static_cast<LONG>(h.dwBytesRecorded);
    if (api->fileWrite(hFile, h.lpData, n) != n) {
        writeFailed = true;
        return false;
    }
    dataBytes += h.dwBytesRecorded;
    return true;
}

// Texts null: a re-queue by the worker, whose failures go to the notification window.
bool CWaveRecord::SCapture::QueueBlock(int i, LPCWSTR prepareText, LPCWSTR addText)
{
    WAVEHDR& h = buffers.Header(i);
    std::memset(&h, 0, sizeof h);
    h.lpData = buffers.Block(i);
    h.dwBufferLength = static_cast<DWORD>(buffers.Size());
    if (api->inPrepareHeader(hWaveIn, &h) != MMSYSERR_NOERROR) {
        prepareText ? ReportWaveError(prepareText) : Fail(FAIL_PREPARE_AGAIN, false);
        return false;
    }
    if (api->inAddBuffer(hWaveIn, &h) != MMSYSERR_NOERROR) {
        api->inUnprepareHeader(hWaveIn, &h);
        addText ? ReportWaveError(addText) : Fail(FAIL_ADD_AGAIN, false);
        return false;
    }
    buffers.Queued(i);
    return true;
}

void CWaveRecord::SCapture::Fail(EFailure failure, bool ends)
{
    const HWND window = notify.load();
    if (window && PostMessageW(window, WM_WAVE_FAILED, failure, ends ? 1 : 0))
        return;
    // No window to tell: the worker is not the device's callback, so it may show the box itself.
    ReportWaveError(FailureText(failure));
}

void CWaveRecord::SCapture::WriteFinishedBlocks()
{
    for (int i = buffers.TakeDone(); i >= 0; i = buffers.TakeDone()) {
        api->inUnprepareHeader(hWaveIn, &buffers.Header(i));
        if (writeFailed)
            continue;
        if (!WriteBlock(i))
            ReportWaveError(FailureText(FAIL_WRITE));
    }
}

void CWaveRecord::SCapture::UnprepareAll()
{
    for (int i = 0; i < buffers.Count(); ++i) {
        WAVEHDR& h = buffers.Header(i);
        if (h.dwFlags & WHDR_PREPARED)
            api->inUnprepareHeader(hWaveIn, &h);
    }
    buffers.ClearQueue();
}

void CWaveRecord::SCapture::CloseFile()
{
    if (!hFile)
        return;
    // Ascending writes the "data" size and then the RIFF size.
    mmioAscend(hFile, &ckData, 0);
    mmioAscend(hFile, &ckRiff, 0);
    mmioClose(hFile, 0);
    hFile = nullptr;
}
