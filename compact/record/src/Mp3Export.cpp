/*
 * Turns a recorded WAV file into an MP3 file on a worker thread. Begin copies what the worker
 * needs into a job and hands it over; the worker opens the files, passes the samples to the
 * encoder chunk by chunk and reports through posted messages. Cancellation travels through one
 * event, for which each side holds its own handle, so a worker left behind does not depend on the
 * export object.
 */
#include "Mp3Export.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

namespace {

// A C file closed at the end of its scope.
struct CFileCloser
{
    void operator()(FILE* f) const { fclose(f); }
};
using FilePtr = std::unique_ptr<FILE, CFileCloser>;

// A stream closed with beCloseStream at the end of its scope.
class CStreamScope
{
public:
    // Only a reference to the table is kept, so the table must outlive this scope. In Run it does:
    // the library object is declared outside the call to Encode.
    CStreamScope(const SLameApi& api, HBE_STREAM stream) : m_api(api), m_stream(stream) {}
    ~CStreamScope() { m_api.close(m_stream); }
    CStreamScope(const CStreamScope&) = delete;
    CStreamScope& operator=(const CStreamScope&) = delete;

private:
    const SLameApi& m_api;
    HBE_STREAM m_stream;
};

bool WriteAll(FILE* out, const BYTE* data, DWORD n)
{
    // No bytes counts as success, since the encoder may take in a chunk without giving any output
    // for it.
    return n == 0 || fwrite(data, 1, n, out) == n;
}

}  // namespace

// The worker reads its settings from here and not from CMp3Export, so later changes to the export
// do not reach a running job.
struct CMp3Export::SJob
{
    HWND hNotify;
    CString wavPath, mp3Path, libraryPath;
    // When set, Run uses this table and does not load the DLL.
    const SLameApi* fakeApi;
    DWORD finishPause;
    HANDLE cancel;   // the export's event, through a handle of the job's own

    SJob() : hNotify(nullptr), fakeApi(nullptr), finishPause(0), cancel(nullptr) {}
    ~SJob()
    {
        if (cancel)
            CloseHandle(cancel);
    }
    SJob(const SJob&) = delete;
    SJob& operator=(const SJob&) = delete;
    // With 0 this only polls. The event is manual-reset, so a wait that sees it does not use it
    // up, and later checks see it too.
    bool Cancelled(DWORD ms) const { return WaitForSingleObject(cancel, ms) == WAIT_OBJECT_0; }
    void Post(UINT message, WPARAM wParam) const
    {
        if (hNotify)
            PostMessageW(hNotify, message, wParam, 0);
    }
};

CMp3Export::CMp3Export()
    : m_thread(nullptr), m_fakeApi(nullptr), m_finishPause(500), m_cancel(CreateEventW(nullptr, TRUE, FALSE, nullptr))
{
}

CMp3Export::~CMp3Export()
{
    Cancel();
    if (m_cancel)
        CloseHandle(m_cancel);
}

// Clearing the structure first leaves each field not set below at 0. The input format is fixed at
// 44100 Hz stereo and is not read from the WAV header, so the recording must already have it.
BE_CONFIG CMp3Export::MakeConfig()
{
    BE_CONFIG cfg;
    std::memset(&cfg, 0, sizeof cfg);
    cfg.dwConfig = BE_CONFIG_LAME;
    BE_CONFIG_LHV1& l = cfg.format.LHV1;
    l.dwStructVersion = 1;
    l.dwStructSize = sizeof(BE_CONFIG);
    l.dwSampleRate = 44100;
    l.dwReSampleRate = 0;
    l.nMode = BE_MP3_MODE_STEREO;
    l.dwBitrate = 128;
    l.dwMaxBitrate = 320;
    l.nPreset = 2;   // the library's high-quality preset
    l.dwMpegVersion = 1;
    l.bOriginal = TRUE;
    l.bNoRes = TRUE;
    return cfg;
}

CString CMp3Export::LibraryPath(LPCWSTR programFolder)
{
    // "C:\App" and "C:\App\" both give "C:\App\lame_enc.dll".
    CString path(programFolder);
    path.TrimRight(L"\\/");
    return path + L"\\lame_enc.dll";
}

CMp3Export::ECheck CMp3Export::CheckRecording(LPCWSTR recordPath)
{
    return recordPath && *recordPath ? CHECK_OK : CHECK_NO_RECORDING;
}

CMp3Export::ECheck CMp3Export::CheckLibrary(LPCWSTR programFolder)
{
    // A folder that happens to bear the library's name does not count as the library.
    const DWORD attributes = GetFileAttributesW(LibraryPath(programFolder));
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY) ? CHECK_OK : CHECK_NO_LIBRARY;
}

LPCWSTR CMp3Export::CheckText(ECheck check)
{
    switch (check) {
    case CHECK_NO_RECORDING:
        return L"请先进行录音";
    case CHECK_NO_LIBRARY:
        return L"MP3编码库文件丢失，无法进行MP3编码！";
    default:
        return L"";
    }
}

CString CMp3Export::ProgressText(WPARAM progress)
{
    if (progress == kProgressCleared)
        return CString(L" ");
    CString text;
    text.Format(L"正在保存录音( %d%% )", static_cast<int>(progress));
    return text;
}

bool CMp3Export::Begin(HWND hNotify, LPCWSTR wavPath, LPCWSTR mp3Path, LPCWSTR libraryPath)
{
    if (IsRunning() || !m_cancel)
        return false;
    // A worker that has ended still leaves its thread object here; it is freed before m_thread is
    // overwritten.
    ReleaseThread();
    std::unique_ptr<SJob> job(new (std::nothrow) SJob);
    // The duplicate keeps the event alive for the worker even after the destructor has closed
    // m_cancel.
    if (!job || !DuplicateHandle(GetCurrentProcess(), m_cancel, GetCurrentProcess(), &job->cancel, 0, FALSE,
                                 DUPLICATE_SAME_ACCESS))
        return false;
    // An earlier Cancel leaves the event set, and without the reset the new job would stop at its
    // first check.
    ResetEvent(m_cancel);
    job->hNotify = hNotify;
    job->wavPath = wavPath;
    job->mp3Path = mp3Path;
    job->libraryPath = libraryPath;
    job->fakeApi = m_fakeApi;
    job->finishPause = m_finishPause;
    // Started suspended, so that the job changes owner and automatic deletion is switched off
    // before the worker can run and end. If the thread cannot be made, the unique_ptr still owns
    // the job and frees it.
    m_thread = AfxBeginThread(&CMp3Export::ThreadProc, job.get(), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    if (!m_thread)
        return false;
    job.release();   // the worker's now
    // The export deletes its thread object after waiting for it.
    m_thread->m_bAutoDelete = FALSE;
    m_thread->ResumeThread();
    return true;
}

// The event must be set before the wait in ReleaseThread, or that wait would last until the whole
// file is encoded or the time runs out.
void CMp3Export::Cancel()
{
    if (m_cancel)
        SetEvent(m_cancel);
    ReleaseThread();
}

// Without a worker there is nothing to wait for, which counts as ended.
bool CMp3Export::Wait(DWORD ms)
{
    return !m_thread || WaitForSingleObject(m_thread->m_hThread, ms) == WAIT_OBJECT_0;
}

void CMp3Export::ReleaseThread()
{
    if (!m_thread)
        return;
    // The worker checks the cancel event between chunks, so this wait is one chunk long, unless
    // a write hangs on its disk: then the worker is left to end on its own (it touches nothing
    // of the export), and its thread object with it.
    if (WaitForSingleObject(m_thread->m_hThread, END_WAIT_MS) != WAIT_OBJECT_0) {
        m_thread = nullptr;
        return;
    }
    delete m_thread;
    m_thread = nullptr;
}

UINT AFX_CDECL CMp3Export::ThreadProc(LPVOID param)
{
    // Takes over the job that Begin released, so it is freed on the worker when this function
    // returns.
    std::unique_ptr<SJob> job(static_cast<SJob*>(param));
    // Run has closed both files by the time the final message is posted. That message carries 1, 0
    // for success, 0, 1 for a failure or a cancelled run, and 0, 0 when the library did not load.
    const EResult result = Run(*job);
    if (job->hNotify)
        PostMessageW(job->hNotify, WM_MP3_DONE, result == RESULT_DONE ? 1 : 0, result == RESULT_FAILED ? 1 : 0);
    return result == RESULT_DONE ? 0 : 1;
}

// A failure after the MP3 file was made removes it again: what a failed export leaves under the
// chosen name would look like a recording and play cut short.
CMp3Export::EResult CMp3Export::Run(const SJob& job)
{
    // Declared first so that it is destroyed last: the DLL stays loaded until the encoding and the
    // files are finished with.
    CLameLibrary library;
    const SLameApi* api = job.fakeApi;
    if (!api) {
        if (!library.Load(job.libraryPath))
            return RESULT_NO_LIBRARY;
        api = &library.Api();
    }
    FilePtr in(_wfopen(job.wavPath, L"rb"));
    if (!in)
        return RESULT_FAILED;
    // Opened only after the recording, because "wb+" empties an existing file and a missing
    // recording should not cost the user that file.
    FilePtr out(_wfopen(job.mp3Path, L"wb+"));
    if (!out)
        return RESULT_FAILED;
    const BOOL ok = Encode(job, *api, in.get(), out.get());
    // The file is closed by hand because buffered data may fail to reach the disk only now. The
    // close comes first in the condition, so it also happens after a failed encoding, before the
    // file is deleted.
    if (fclose(out.release()) != 0 || !ok) {
        job.Post(WM_MP3_PROGRESS, kProgressCleared);
        DeleteFileW(job.mp3Path);
        return RESULT_FAILED;
    }
    return RESULT_DONE;
}

BOOL CMp3Export::Encode(const SJob& job, const SLameApi& api, FILE* in, FILE* out)
{
    BE_CONFIG cfg = MakeConfig();
    DWORD samples = 0, mp3Bytes = 0;
    HBE_STREAM stream = nullptr;
    // The encoder answers with the number of samples it wants per chunk and the size of the output
    // buffer it needs.
    if (api.init(&cfg, &samples, &mp3Bytes, &stream) != BE_ERR_SUCCESSFUL)
        return FALSE;
    // Set up right after a successful init, so each return below closes the stream.
    CStreamScope closeStream(api, stream);
    std::unique_ptr<short[]> pcm(new (std::nothrow) short[samples ? samples : 1]);
    std::unique_ptr<BYTE[]> mp3(new (std::nothrow) BYTE[mp3Bytes ? mp3Bytes : 1]);
    if (!pcm || !mp3)
        return FALSE;
    if (!EncodeChunks(job, api, stream, in, out, pcm.get(), samples, mp3.get()))
        return FALSE;
    // The status keeps its last percentage a moment before it is cleared.
    const bool cancelled = job.Cancelled(job.finishPause);
    job.Post(WM_MP3_PROGRESS, kProgressCleared);
    if (cancelled)
        return FALSE;
    DWORD produced = 0;
    // Fetches what the encoder still holds back; without it the end of the recording would be
    // lost. It must run before closeStream closes the stream.
    if (api.deinit(stream, mp3.get(), &produced) != BE_ERR_SUCCESSFUL || !WriteAll(out, mp3.get(), produced))
        return FALSE;
    return fflush(out) == 0;
}

BOOL CMp3Export::EncodeChunks(const SJob& job, const SLameApi& api, HBE_STREAM stream, FILE* in, FILE* out, short* pcm,
                              DWORD samples, BYTE* mp3)
{
    if (_fseeki64(in, 0, SEEK_END) != 0)
        return FALSE;
    // The samples are taken to start at a fixed offset; the header itself is not parsed.
    const long long total = _ftelli64(in) - kWaveHeaderBytes;
    if (_fseeki64(in, kWaveHeaderBytes, SEEK_SET) != 0)
        return FALSE;
    long long done = 0;
    int last = 0;
    for (size_t n = fread(pcm, sizeof(short), samples, in); n > 0; n = fread(pcm, sizeof(short), samples, in)) {
        if (job.Cancelled(0))
            return FALSE;
        DWORD produced = 0;
        // The count is in 16-bit samples over both channels, not in bytes; the last chunk may be
        // shorter than the others.
        if (api.encode(stream, static_cast<DWORD>(n), pcm, mp3, &produced) != BE_ERR_SUCCESSFUL ||
            !WriteAll(out, mp3, produced))
            return FALSE;
        done += static_cast<long long>(n) * 2;
        Progress(job, done, total, last);
    }
    return TRUE;
}

void CMp3Export::Progress(const SJob& job, long long done, long long total, int& last)
{
    // The fraction is cut off: 3000 of 200000 bytes is 1.5 and gives 1. The total is above zero
    // here, because the loop calls this only after reading samples from behind the header.
    const int percent = static_cast<int>(done * 100.0 / total);
    // Posts only a changed value, which spares the window a message per chunk. As last starts at
    // 0, a 0% is not posted.
    if (percent == last)
        return;
    last = percent;
    job.Post(WM_MP3_PROGRESS, static_cast<WPARAM>(percent));
}
