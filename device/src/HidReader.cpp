#include "HidReader.h"
#include <CriticalSectionLock.h>

#include "Protocol.h"

namespace {

// After a failed read (device gone, read cancelled) the reader pauses before it tries again.
constexpr DWORD kReadRetryMs = 200;
// Stop cancels the reader's read this often while it waits for the thread, and gives up waiting
// after kStopBoundMs.
constexpr DWORD kStopNudgeMs = 50;
constexpr DWORD kStopBoundMs = 5000;

}  // namespace

CHidReader::CHidReader() : m_bRun(0), m_hThread(nullptr), m_pProtocol(nullptr)
{
    m_hEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    m_hStop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    InitializeCriticalSection(&m_csProtocol);
}

CHidReader::~CHidReader()
{
    // A thread that did not end within the bound may still touch the events and the lock, so
    // they are left to the process rather than closed under it; the owner of a reader whose Stop
    // failed leaves the reader itself to the process too (CEffectSender::Shutdown).
    if (!Stop())
        return;
    if (m_hEvent)
        CloseHandle(m_hEvent);
    if (m_hStop)
        CloseHandle(m_hStop);
    DeleteCriticalSection(&m_csProtocol);
}

int CHidReader::Start()
{
    if (m_hThread || !m_hEvent || !m_hStop)
        return 0;
    ResetEvent(m_hStop);
    m_bRun.store(1);
    m_hThread = CreateThread(nullptr, 0, ThreadProc, this, 0, nullptr);
    if (!m_hThread)
        m_bRun.store(0);
    return m_hThread ? 1 : 0;
}

int CHidReader::Stop()
{
    if (!m_hThread)
        return 1;
    m_bRun.store(0);
    SetEvent(m_hStop);
    SetEvent(m_hEvent);
    const DWORD start = GetTickCount();
    while (WaitForSingleObject(m_hThread, kStopNudgeMs) == WAIT_TIMEOUT) {
        if (GetTickCount() - start >= kStopBoundMs)
            return 0;  // the thread keeps its handle; nothing it uses is freed by Stop
        CancelCurrentRead();
    }
    CloseHandle(m_hThread);
    m_hThread = nullptr;
    return 1;
}

// The read the thread may be blocked in belongs to the current protocol object, which cannot be
// taken away and deleted while m_csProtocol is held.
void CHidReader::CancelCurrentRead()
{
    CCriticalSectionLock lock(m_csProtocol);
    if (m_pProtocol)
        m_pProtocol->GetHid().CancelRead();
}

void CHidReader::SetProtocol(CProtocol* protocol)
{
    {
        CCriticalSectionLock lock(m_csProtocol);
        m_pProtocol = protocol;
    }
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
    CCriticalSectionLock lock(m_csProtocol);
    CProtocol* p = m_pProtocol;
    if (p && !p->TakeByReader())
        p = nullptr;
    return p;
}

void CHidReader::Run()
{
    while (m_bRun.load()) {
        WaitForSingleObject(m_hEvent, INFINITE);
        if (!m_bRun.load())
            break;
        CProtocol* p = TakeProtocol();
        if (!p)
            continue;
        while (m_bRun.load() && p->IsReading()) {
            const uint8_t* report = p->GetHid().Read();
            if (!m_bRun.load() || !p->IsReading())
                break;
            if (report)
                p->OnReceive(report);
            else
                WaitForSingleObject(m_hStop, kReadRetryMs);
        }
        p->LeftByReader();
    }
}
