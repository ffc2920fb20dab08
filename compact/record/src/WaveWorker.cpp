#include "WaveWorker.h"

CWaveWorker::CWaveWorker()
    : m_wake(CreateEventW(nullptr, FALSE, FALSE, nullptr)), m_quit(CreateEventW(nullptr, TRUE, FALSE, nullptr))
{
}

CWaveWorker::~CWaveWorker()
{
    End();
    if (m_wake)
        CloseHandle(m_wake);
    if (m_quit)
        CloseHandle(m_quit);
}

bool CWaveWorker::Begin(DrainFn drain, void* owner)
{
    End();
    if (!m_wake)
        m_wake = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!m_quit)
        m_quit = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!m_wake || !m_quit)
        return false;
    m_drain = drain;
    m_owner = owner;
    ResetEvent(m_wake);
    ResetEvent(m_quit);
    m_thread = CreateThread(nullptr, 0, ThreadProc, this, 0, nullptr);
    return m_thread != nullptr;
}

void CWaveWorker::Signal()
{
    if (m_wake)
        SetEvent(m_wake);
}

void CWaveWorker::End()
{
    if (!m_thread)
        return;
    SetEvent(m_quit);
    // A drain that does not come back (a file write hanging on its disk) is left to itself: the
    // thread keeps both events, which stay open for it, and the caller goes on.
    if (WaitForSingleObject(m_thread, END_WAIT_MS) != WAIT_OBJECT_0) {
        m_wake = nullptr;
        m_quit = nullptr;
    }
    CloseHandle(m_thread);
    m_thread = nullptr;
}

DWORD WINAPI CWaveWorker::ThreadProc(void* self)
{
    static_cast<CWaveWorker*>(self)->Run();
    return 0;
}

// Works on copies: a worker that End gave up on no longer reads the object.
void CWaveWorker::Run()
{
    const HANDLE waits[2] = {m_quit, m_wake};
    const DrainFn drain = m_drain;
    void* const owner = m_owner;
    while (WaitForMultipleObjects(2, waits, FALSE, INFINITE) == WAIT_OBJECT_0 + 1)
        drain(owner);
}
