#include "WaveRecord.h"

#include <cstring>

#include <CriticalSectionLock.h>

// One recording's blocks, device and file, as the recorder and its worker share them. The lock
// is held only around bookkeeping: no device or file call is made under it, so the recorder's
// Stop never waits for one.
struct CWaveRecord::SCapture : CWaveWorker::CJob
{
    SCapture(const SWaveApi* api, HWND notify) : api(api), notify(notify) {}

    void Drain() override;
    // On the worker's way out: the blocks the device finished before the stop go to the file
    // (unless the recorder gave up on the worker: then the device is the recorder's again), and
    // the file is finished.
    void Finish() override;
    // The block after its sound went to the file: its levels, then back to the device.
    void Pass(int i);
    bool QueueBlock(int i, LPCWSTR prepareText, LPCWSTR addText);
    void Fail(EFailure failure, bool ends);
    // The oldest block the device handed back (its header unprepared), with the device and the
    // file as they are now; -1 once there is none, or once the drain is to stop (Stop has begun
    // or a write fell short; with untilStop false, only when the worker was given up on).
    int TakeBlock(bool untilStop, HMMIO& file);
    // A taken block's sound to the file; false when the write fell short.
    bool WriteBlock(int i, HMMIO file);
    void UnprepareAll();
    void CloseFile();

    const SWaveApi* const api;
    std::atomic<HWND> notify;
    // Under the lock: the device (set by Start, cleared once closed), the blocks' queue, the file
    // handle and writeFailed.
    HWAVEIN hWaveIn = nullptr;
    CWaveBuffers buffers;
    HMMIO hFile = nullptr;
    MMCKINFO ckRiff{};
    MMCKINFO ckData{};
    std::atomic<DWORD> dataBytes{0};
    // From CreateWaveFile until the worker has finished the file.
    std::atomic<bool> fileOpen{false};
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
    if (!IsFileHeld())
        m_held.reset();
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
    for (int i = 0; i < capture.buffers.Count(); ++i)
        capture.QueueBlock(i, L"waveInPrepareHeader Failed", L"waveInAddBuffer failed");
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
    capture.fileOpen = true;
    return TRUE;
}

void CWaveRecord::Stop()
{
    SCapture& capture = *m_capture;
    if (!capture.hWaveIn || !m_recording)
        return;
    // The worker writes what the device finished before the stop and finishes the file on its way
    // out, within the worker's bound. A disk that does not answer keeps the file with the worker,
    // which finishes it once the disk answers; meanwhile the file is held (IsFileHeld).
    m_worker.Stop(capture);
    if (m_api->inReset(capture.hWaveIn) != MMSYSERR_NOERROR)
        ReportWaveError(L"waveInReset failed");   // the device is closed all the same
    ReleaseDevice();
    if (capture.fileOpen)
        m_held = m_capture;
    m_recording = FALSE;
}

bool CWaveRecord::IsFileHeld() const
{
    return m_held && m_held->fileOpen.load();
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
    CCriticalSectionLock lock(capture.lock);
    capture.hWaveIn = nullptr;
}

int CWaveRecord::SCapture::TakeBlock(bool untilStop, HMMIO& file)
{
    HWAVEIN device = nullptr;
    int i = -1;
    {
        CCriticalSectionLock hold(lock);
        if (abandoned || writeFailed || (untilStop && stopping))
            return -1;
        i = buffers.TakeDone();
        if (i < 0)
            return -1;
        device = hWaveIn;
        file = hFile;
    }
    // The block is the worker's until it is queued again: the device handed it back.
    if (api->inUnprepareHeader(device, &buffers.Header(i)) != MMSYSERR_NOERROR)
        Fail(FAIL_UNPREPARE, false);
    return i;
}

bool CWaveRecord::SCapture::WriteBlock(int i, HMMIO file)
{
    const WAVEHDR& h = buffers.Header(i);
    const LONG n = file ? static_cast<LONG>(h.dwBytesRecorded) : 0;
    const bool whole = n == 0 || api->fileWrite(file, h.lpData, n) == n;
    CCriticalSectionLock hold(lock);
    if (whole)
        dataBytes += static_cast<DWORD>(n);
    else
        writeFailed = true;
    return whole;
}

void CWaveRecord::SCapture::Drain()
{
    for (;;) {
        HMMIO file = nullptr;
        const int i = TakeBlock(true, file);
        if (i < 0)
            return;
        const bool whole = WriteBlock(i, file);
        bool given = false, stop = false;
        {
            CCriticalSectionLock hold(lock);
            given = abandoned;
            stop = stopping;
        }
        if (!whole) {
            // Given up on, the recording was stopped without this block: the failure is only told
            // (the recorder may have begun another recording).
            Fail(FAIL_WRITE, !given);
            return;
        }
        if (stop)
            return;
        Pass(i);
    }
}

void CWaveRecord::SCapture::Finish()
{
    for (HMMIO file = nullptr;;) {
        const int i = TakeBlock(false, file);
        if (i < 0)
            break;
        if (!WriteBlock(i, file))
            Fail(FAIL_WRITE, false);
    }
    CloseFile();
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

// Texts null: a re-queue by the worker, whose failures go to the notification window.
bool CWaveRecord::SCapture::QueueBlock(int i, LPCWSTR prepareText, LPCWSTR addText)
{
    HWAVEIN device = nullptr;
    {
        CCriticalSectionLock hold(lock);
        if (abandoned)
            return false;
        device = hWaveIn;
    }
    WAVEHDR& h = buffers.Header(i);
    std::memset(&h, 0, sizeof h);
    h.lpData = buffers.Block(i);
    h.dwBufferLength = static_cast<DWORD>(buffers.Size());
    if (api->inPrepareHeader(device, &h) != MMSYSERR_NOERROR) {
        prepareText ? ReportWaveError(prepareText) : Fail(FAIL_PREPARE_AGAIN, false);
        return false;
    }
    if (api->inAddBuffer(device, &h) != MMSYSERR_NOERROR) {
        api->inUnprepareHeader(device, &h);
        addText ? ReportWaveError(addText) : Fail(FAIL_ADD_AGAIN, false);
        return false;
    }
    CCriticalSectionLock hold(lock);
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

// The recorder's, once the worker has ended or was given up on.
void CWaveRecord::SCapture::UnprepareAll()
{
    for (int i = 0; i < buffers.Count(); ++i) {
        WAVEHDR& h = buffers.Header(i);
        if (h.dwFlags & WHDR_PREPARED)
            api->inUnprepareHeader(hWaveIn, &h);
    }
    CCriticalSectionLock hold(lock);
    buffers.ClearQueue();
}

void CWaveRecord::SCapture::CloseFile()
{
    HMMIO file = nullptr;
    {
        CCriticalSectionLock hold(lock);
        file = hFile;
        hFile = nullptr;
    }
    if (!file)
        return;
    // Ascending writes the "data" size and then the RIFF size.
    mmioAscend(file, &ckData, 0);
    mmioAscend(file, &ckRiff, 0);
    mmioClose(file, 0);
    fileOpen = false;
}
