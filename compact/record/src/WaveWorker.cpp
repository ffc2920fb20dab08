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
    if (m_thread) {
        SetEvent(m_quit);
        WaitForSingleObject(m_thread, INFINITE);
        CloseHandle(m_thread);
        m_thread = nullptr;
    }
}

DWORD WINAPI CWaveWorker::ThreadProc(void* self)
{
    static_cast<CWaveWorker*>(self)->Run();
    return 0;
}

void CWaveWorker::Run()
{
    const HANDLE waits[2] = {m_quit, m_wake};
    while (WaitForMultipleObjects(2, waits, FALSE, INFINITE) == WAIT_OBJECT_0 + 1)
        m_drain(m_owner);
}
