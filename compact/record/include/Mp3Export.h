#pragma once
// The MP3 export of the last recording: converts the recorder's WAV file (sound from byte 46)
// into a constant-bit-rate MP3 file with "lame_enc.dll", on a worker thread.
//
// Threads: the UI thread checks the recording and the library (Check), asks for the file name
// and shows every text; then Begin starts the worker, which only encodes and posts
// WM_MP3_PROGRESS (wParam the whole percentage, or kProgressCleared once the data is done) and
// finally WM_MP3_DONE (wParam 1 when the MP3 file is complete, else 0; lParam 1 when the export
// failed on the recording, the MP3 file or the encoding, which the user is told, 0 when the
// encoder library could not be used) to the notification window. An export that fails takes back what it wrote: no partial file stays under the chosen
// name, and the status is cleared. Cancel (or the destruction) asks the worker to stop after the
// chunk it is on and waits for it, at most END_WAIT_MS.
//
// Ownership: the export owns its worker thread (a CWinThread that it deletes once it has ended);
// the worker owns its job (paths, notification window, a handle to the cancel event) and, on its
// thread, the library, both files and both buffers.
#include "QxMfc.h"

#include <atomic>

#include "LameLibrary.h"

enum : UINT {
    WM_MP3_PROGRESS = WM_USER + 837,
    WM_MP3_DONE = WM_USER + 838,
};

class CMp3Export
{
public:
    static constexpr WPARAM kProgressCleared = static_cast<WPARAM>(-1);
    static constexpr long kWaveHeaderBytes = 46;
    // How long the UI thread waits for a cancelled worker: far longer than one chunk.
    static constexpr DWORD END_WAIT_MS = 5000;
    enum ECheck { CHECK_OK, CHECK_NO_RECORDING, CHECK_NO_LIBRARY };

    CMp3Export();
    ~CMp3Export();
    CMp3Export(const CMp3Export&) = delete;
    CMp3Export& operator=(const CMp3Export&) = delete;

    // The configuration the library is started with: 128 kbit/s stereo MPEG-1 Layer III.
    static BE_CONFIG MakeConfig();
    // The library's path beside the program ("\lame_enc.dll" in programFolder).
    static CString LibraryPath(LPCWSTR programFolder);
    // What stops an export before the save dialog (no recording) or after it (no library).
    static ECheck CheckRecording(LPCWSTR recordPath);
    static ECheck CheckLibrary(LPCWSTR programFolder);
    static LPCWSTR CheckText(ECheck check);
    // The status text of a progress notice.
    static CString ProgressText(WPARAM progress);

    // Starts the worker; false when one runs or the thread could not start.
    bool Begin(HWND hNotify, LPCWSTR wavPath, LPCWSTR mp3Path, LPCWSTR libraryPath);
    void Cancel();
    bool IsRunning() const { return m_thread != nullptr && WaitForSingleObject(m_thread->m_hThread, 0) == WAIT_TIMEOUT; }
    // Waits for the worker (a bound in ms); true when it has ended.
    bool Wait(DWORD ms);

    // Tests only: an encoder in place of the library (must outlive the export).
    void SetEncoder(const SLameApi* api) { m_fakeApi = api; }
    // Tests only: the pause between the last chunk and the cleared status text.
    void SetFinishPause(DWORD ms) { m_finishPause = ms; }

private:
    // What the worker needs, its own: a worker that outlasts the export's bounded wait (a write
    // that hangs on its disk) touches nothing of the export.
    struct SJob;
    static UINT AFX_CDECL ThreadProc(LPVOID job);
    enum EResult { RESULT_DONE, RESULT_NO_LIBRARY, RESULT_FAILED };
    static EResult Run(const SJob& job);
    static BOOL Encode(const SJob& job, const SLameApi& api, FILE* in, FILE* out);
    static BOOL EncodeChunks(const SJob& job, const SLameApi& api, HBE_STREAM stream, FILE* in, FILE* out, short* pcm,
                             DWORD samples, BYTE* mp3);
    static void Progress(const SJob& job, long long done, long long total, int& last);
    // Waits a bounded time for the worker; one still running is left to end on its own.
    void ReleaseThread();

    CWinThread* m_thread;
    const SLameApi* m_fakeApi;
    DWORD m_finishPause;
    HANDLE m_cancel;   // manual-reset, set by Cancel; each job holds its own handle to it
};
