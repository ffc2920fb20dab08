#include "HidReader.h"

#include "Protocol.h"

namespace {

// After a failed read (device gone, read cancelled) the reader pauses before it tries again.
constexpr DWORD kReadRetryMs = 200;

}  // namespace

CHidReader::CHidReader() : m_bRun(0), m_hThread(nullptr), m_pProtocol(nullptr)
{
    m_hEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    InitializeCriticalSection(&m_csProtocol);
}

CHidReader::~CHidReader()
{
    Stop();
    if (m_hEvent)
        CloseHandle(m_hEvent);
    DeleteCriticalSection(&m_csProtocol);
}

int CHidReader::Start()
{
    if (m_hThread || !m_hEvent)
        return 0;
    InterlockedExchange(&m_bRun, 1);
    m_hThread = CreateThread(nullptr, 0, ThreadProc, this, 0, nullptr);
    if (!m_hThread)
        InterlockedExchange(&m_bRun, 0);
    return m_hThread ? 1 : 0;
}

void CHidReader::Stop()
{
    if (!m_hThread)
        return;
    InterlockedExchange(&m_bRun, 0);
    SetEvent(m_hEvent);
    WaitForSingleObject(m_hThread, INFINITE);
    CloseHandle(m_hThread);
    m_hThread = nullptr;
}

void CHidReader::SetProtocol(CProtocol* protocol)
{
    EnterCriticalSection(&m_csProtocol);
    m_pProtocol = protocol;
    LeaveCriticalSection(&m_csProtocol);
    SetEvent(m_hEvent);
}

DWORD WINAPI CHidReader::ThreadProc(void* self)
{
    static_cast<CHidReader*>(self)->Run();
    return 0;
}

// Takes the current protocol object under the lock, so that it cannot be taken away and deleted
// between looking at it and claiming it.
CProtocol* CHidReader::TakeProtocol()
{
    EnterCriticalSection(&m_csProtocol);
    CProtocol* p = m_pProtocol;
    if (p && !p->TakeByReader())
        p = nullptr;
    LeaveCriticalSection(&m_csProtocol);
    return p;
}

void CHidReader::Run()
{
    while (m_bRun) {
        WaitForSingleObject(m_hEvent, INFINITE);
        if (!m_bRun)
            break;
        CProtocol* p = TakeProtocol();
        if (!p)
            continue;
        while (p->IsReading()) {
            const uint8_t* report = p->GetHid().Read();
            if (!p->IsReading())
                break;
            if (report)
                p->OnReceive(report);
            else
                Sleep(kReadRetryMs);
        }
        p->LeftByReader();
    }
}
