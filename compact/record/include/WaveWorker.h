#pragma once
// The thread that does a wave device's work outside its callback. The system's callback thread
// may only signal (SetEvent); file I/O, re-queuing, posting and failures happen here.
//
// Threads: Begin and End on the owner's (UI) thread; Signal from the wave callback; the job's
// Drain runs on the worker thread, once per wake-up, and takes the job's lock itself; its Finish
// runs on the worker thread once, on the thread's way out (when End asked it to end, or once the
// call End gave up on has returned).
//
// Ownership: the job is shared by the owner and the thread. A thread that End gives up on (a call
// of its drain that does not come back) keeps its job, its own copies of the events and nothing
// else of the owner's: whatever it still touches when that call returns is the job's, freed when
// the last of the two lets go. The owner's wake event lives as long as the object, so a late
// callback never signals a closed handle.
#include <windows.h>

#include <memory>

class CWaveWorker
{
public:
    // What the thread works on. Its lock guards the flags below between the drain and Stop; the
    // drain never holds it across a file call.
    class CJob
    {
    public:
        CJob() { InitializeCriticalSection(&lock); }
        virtual ~CJob() { DeleteCriticalSection(&lock); }
        CJob(const CJob&) = delete;
        CJob& operator=(const CJob&) = delete;
        virtual void Drain() = 0;
        // The job's last work on the thread, after its last drain.
        virtual void Finish() {}

        CRITICAL_SECTION lock;
        bool stopping = false;    // Stop has begun: the drain leaves the blocks alone
        bool inFileCall = false;  // the drain reads or writes the file, outside the lock
        bool abandoned = false;   // Stop gave up on the thread: a file call under way finishes the file
    };

    CWaveWorker();
    ~CWaveWorker();
    CWaveWorker(const CWaveWorker&) = delete;
    CWaveWorker& operator=(const CWaveWorker&) = delete;

    bool Begin(const std::shared_ptr<CJob>& job);
    void Signal();
    // Asks the thread to end and waits for it (its last drain and the job's finish), at most
    // END_WAIT_MS. The drain holds its job's lock only around short bookkeeping and device calls,
    // never across file I/O nor a wait for this thread, so the wait is short unless a call of the
    // drain or the finish hangs: then the thread is left running with its job and the answer is
    // false.
    bool End();
    enum { END_WAIT_MS = 5000 };
    bool IsRunning() const { return m_thread != nullptr; }
    // Stops the job's drain and ends the thread. false when the thread was left inside a file
    // call: the file is then the thread's to finish; otherwise it is the caller's.
    bool Stop(CJob& job);

private:
    struct SThread;
    static DWORD WINAPI ThreadProc(void* param);

    HANDLE m_thread = nullptr;
    HANDLE m_wake = nullptr;   // auto-reset: a block finished; the object's for its life
    HANDLE m_quit = nullptr;   // manual-reset: this owner's handle on the running thread's own
};
