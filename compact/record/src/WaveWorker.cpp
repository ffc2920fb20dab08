/*
 * Runs a job on its own thread: Signal wakes it to drain, and quitting lets it finish the job
 * before it exits. Begin ends the previous thread first, and Stop marks the job as stopping before
 * it waits. The wait is bounded, so a thread can outlive it; the job's flags, set under its lock,
 * tell that thread what it must leave alone.
 */
#include "WaveWorker.h"

#include <CriticalSectionLock.h>

// What one thread owns: its job and its own handles on the events, so a thread left running
// outlives neither and reads nothing of the worker object.
struct CWaveWorker::SThread
{
    std::shared_ptr<CJob> job;
    HANDLE wake = nullptr;
    HANDLE quit = nullptr;
    ~SThread()
    {
        if (wake)
            CloseHandle(wake);
        if (quit)
            CloseHandle(quit);
    }
};

namespace {

HANDLE Duplicate(HANDLE h)
{
    HANDLE copy = nullptr;
    const HANDLE self = GetCurrentProcess();
    return h && DuplicateHandle(self, h, self, &copy, 0, FALSE, DUPLICATE_SAME_ACCESS) ? copy : nullptr;
}

}  // namespace

CWaveWorker::CWaveWorker() : m_wake(CreateEventW(nullptr, FALSE, FALSE, nullptr))
{
}

CWaveWorker::~CWaveWorker()
{
    End();
    if (m_wake)
        CloseHandle(m_wake);
}

bool CWaveWorker::Begin(const std::shared_ptr<CJob>& job)
{
    End();
    if (!m_wake)
        m_wake = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    // Each thread gets a quit event of its own: one left running keeps seeing it set.
    m_quit = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    auto* state = new SThread;
    state->job = job;
    state->wake = Duplicate(m_wake);
    state->quit = Duplicate(m_quit);
    if (job && state->wake && state->quit) {
        // Drops a wake-up left over from the previous job.
        ResetEvent(m_wake);
        m_thread = CreateThread(nullptr, 0, ThreadProc, state, 0, nullptr);
    }
    if (!m_thread) {
        // Once the thread runs, it owns the state and deletes it itself.
        delete state;
        if (m_quit)
            CloseHandle(m_quit);
        m_quit = nullptr;
        return false;
    }
    return true;
}

void CWaveWorker::Signal()
{
    // The event resets itself and several signals may merge into one, so a Drain has to take every
    // finished block.
    if (m_wake)
        SetEvent(m_wake);
}

bool CWaveWorker::End()
{
    if (!m_thread)
        return true;
    SetEvent(m_quit);
    // After a timeout the thread runs on; closing its handle does not end it.
    const bool ended = WaitForSingleObject(m_thread, END_WAIT_MS) == WAIT_OBJECT_0;
    CloseHandle(m_thread);
    CloseHandle(m_quit);
    m_thread = nullptr;
    m_quit = nullptr;
    return ended;
}

bool CWaveWorker::Stop(CJob& job)
{
    {
        CCriticalSectionLock lock(job.lock);
        job.stopping = true;
    }
    if (End())
        return true;
    CCriticalSectionLock lock(job.lock);
    job.abandoned = true;
    // False means the thread is still inside a file call, so the caller must leave the file to it.
    return !job.inFileCall;
}

DWORD WINAPI CWaveWorker::ThreadProc(void* param)
{
    SThread* state = static_cast<SThread*>(param);
    const HANDLE waits[2] = {state->quit, state->wake};
    // Quit comes first in the array, so it wins when both events are set; blocks still waiting are
    // then left to Finish.
    while (WaitForMultipleObjects(2, waits, FALSE, INFINITE) == WAIT_OBJECT_0 + 1)
        state->job->Drain();
    state->job->Finish();
    delete state;
    return 0;
}
