#include "WorkThread.h"
#include "SmpVSTHost.h"

CWorkThread::CWorkThread(CSmpVSTHost* pHost)
    : m_hStartEvent(nullptr), m_pThread(nullptr), m_bQuit(0), m_pHost(pHost), m_nChannels(0), m_nBlockSize(0),
      m_ppBuffers(nullptr), m_ulTimeStamp(0), m_hDoneEvent(nullptr), m_nBlockCount(0), m_bRebuild(0),
      m_bEffectsStopped(1), m_bBusy(0), m_nWaiters(0)
{
    Start();
    m_bRebuild.store(0);
    m_bEffectsStopped.store(1);
    m_hDoneEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
}

CWorkThread::~CWorkThread()
{
    if (!Stop())
        return;   // the stuck thread may still set the done event
    if (m_hDoneEvent != nullptr)
        CloseHandle(m_hDoneEvent);
    m_hDoneEvent = nullptr;
}

int CWorkThread::Start()
{
    if (!Stop())
        return 0;
    m_hStartEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (m_hStartEvent == nullptr)
        return 0;
    m_bQuit.store(0);
    m_pThread = AfxBeginThread(ThreadProc, this, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    if (m_pThread == nullptr)
    {
        Stop();
        return 0;
    }
    m_pThread->SetThreadPriority(THREAD_PRIORITY_TIME_CRITICAL);
    m_pThread->m_bAutoDelete = FALSE;   // Stop joins it through its handle, then deletes it
    m_pThread->ResumeThread();
    return 1;
}

int CWorkThread::Stop()
{
    if (m_hStartEvent == nullptr)
        return 1;
    if (m_pThread != nullptr)
    {
        m_bQuit.store(1);
        SetEvent(m_hStartEvent);
        if (WaitForSingleObject(m_pThread->m_hThread, STOP_WAIT_MS) != WAIT_OBJECT_0)
            return 0;   // still in a block: it keeps its start event and thread object
        delete m_pThread;
        m_pThread = nullptr;
        // A block handed over just before the end was never run; with no thread left, none runs.
        m_bBusy.store(0);
    }
    CloseHandle(m_hStartEvent);
    m_hStartEvent = nullptr;
    return 1;
}

UINT AFX_CDECL CWorkThread::ThreadProc(LPVOID pParam)
{
    CWorkThread* pThis = (CWorkThread*)pParam;
    while (pThis->m_bQuit.load() == 0)
    {
        if (WaitForSingleObject(pThis->m_hStartEvent, INFINITE) != WAIT_OBJECT_0 || pThis->m_bQuit.load() != 0)
            break;
        pThis->RunBlock();
    }
    pThis->m_bQuit.store(0);
    return 0;
}

// The effects-stopped flag is read after busy was set: a UI thread that saw the block idle after
// it stopped processing can rely on the block not touching the graph.
void CWorkThread::RunBlock()
{
    if (m_pHost != nullptr)
        m_pHost->OnSamples(m_ppBuffers, m_nBlockSize, m_nChannels, m_ulTimeStamp, &m_bRebuild,
                           m_bEffectsStopped.load());
    m_bBusy.store(0);
    if (m_nWaiters.load() != 0)
        SetEvent(m_hDoneEvent);
}

void CWorkThread::Store(float** ppBuffers, int nBlockSize, int nChannels, unsigned long ulTimeStamp)
{
    m_ppBuffers = ppBuffers;
    m_nBlockSize = nBlockSize;
    m_nChannels = nChannels;
    m_ulTimeStamp = ulTimeStamp;
}

// The driver's thread alone counts: a plain increment, without a locked instruction.
void CWorkThread::CountBlock()
{
    m_nBlockCount.store(m_nBlockCount.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}

void CWorkThread::ProcessInline(float** ppBuffers, int nBlockSize, int nChannels, unsigned long ulTimeStamp)
{
    if (m_bBusy.load() != 0)
        return;
    CountBlock();
    Store(ppBuffers, nBlockSize, nChannels, ulTimeStamp);
    m_bBusy.store(1);
    RunBlock();
}

void CWorkThread::HandOver(float** ppBuffers, int nBlockSize, int nChannels, unsigned long ulTimeStamp)
{
    if (m_bBusy.load() != 0)
        return;
    CountBlock();
    m_bBusy.store(1);
    Store(ppBuffers, nBlockSize, nChannels, ulTimeStamp);
    SetEvent(m_hStartEvent);
}

// A block signals the done event only while someone waits for it: an event costs a kernel call,
// which an ordinary block should not pay. The waiter resets the event before it looks at the busy
// flag, so a block that ends in between still wakes it.
int CWorkThread::WaitIdle()
{
    m_nWaiters.fetch_add(1);
    const DWORD dwStart = GetTickCount();
    int nResult = 1;
    for (;;)
    {
        ResetEvent(m_hDoneEvent);
        if (m_bBusy.load() == 0)
            break;
        const DWORD dwSpent = GetTickCount() - dwStart;
        if (dwSpent >= BLOCK_WAIT_MS)
        {
            nResult = 0;
            break;
        }
        WaitForSingleObject(m_hDoneEvent, BLOCK_WAIT_MS - dwSpent);
    }
    m_nWaiters.fetch_sub(1);
    return nResult;
}

// The effects-stopped flag is set before the busy flag is read, and a block sets busy before it
// reads the effects-stopped flag: a block this wait does not see cannot touch the graph.
int CWorkThread::WaitBlockDone()
{
    m_bEffectsStopped.store(1);
    return WaitIdle();
}

// The plan is published before processing is switched on, so the first block that processes
// runs it; a block in progress may finish on the plan it started with.
void CWorkThread::StartEffect(int bRebuild)
{
    if (m_pHost != nullptr)
        m_pHost->PublishRunPlan(bRebuild);
    m_bRebuild.store(bRebuild);
    m_bEffectsStopped.store(0);
}
