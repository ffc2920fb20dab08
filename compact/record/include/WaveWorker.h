#pragma once
// The thread that does a wave device's work outside its callback. The system's callback thread
// may only signal (SetEvent); file I/O, re-queuing, posting and failures happen here.
//
// Threads: Begin and End on the owner's (UI) thread; Signal from the wave callback; the drain
// function runs on the worker thread, once per wake-up, and must take the owner's lock itself.
// The events live as long as the object, so a late callback never signals a closed handle.
#include <windows.h>

class CWaveWorker
{
public:
    typedef void (*DrainFn)(void* owner);

    CWaveWorker();
    ~CWaveWorker();
    CWaveWorker(const CWaveWorker&) = delete;
    CWaveWorker& operator=(const CWaveWorker&) = delete;

    bool Begin(DrainFn drain, void* owner);
    void Signal();
    // Asks the thread to end and waits for it, at most END_WAIT_MS. The drain holds the owner's
    // lock for one block at a time and never waits for this thread, so the wait is short; a
    // thread still running after it is left with its events (the owner must not free what the
    // drain uses, which a drain stuck in a system call no longer reaches).
    void End();
    enum { END_WAIT_MS = 5000 };
    bool IsRunning() const { return m_thread != nullptr; }

private:
    static DWORD WINAPI ThreadProc(void* self);
    void Run();

    HANDLE m_thread = nullptr;
    HANDLE m_wake = nullptr;   // auto-reset: a block finished
    HANDLE m_quit = nullptr;   // manual-reset
    DrainFn m_drain = nullptr;
    void* m_owner = nullptr;
};
