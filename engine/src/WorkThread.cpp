#include "WorkThread.h"
#include "SmpVSTHost.h"

CWorkThread::CWorkThread(CSmpVSTHost* pHost)
    : m_hStartEvent(nullptr), m_pThread(nullptr), m_bQuit(0), m_pHost(pHost), m_nChannels(0), m_nBlockSize(0),
      m_ppBuffers(nullptr), m_ulTimeStamp(0), m_nBlockCount(0), m_bRebuild(0),
      m_bEffectsStopped(1), m_bBusy(0)
{
    Start();
    m_bRebuild.store(0);
    m_bEffectsStopped.store(1);
}

CWorkThread::~CWorkThread()
{
    Stop();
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
// it stopped processing can rely on the block not touching the graph. The end of a block is only
// the busy flag going down: a waiter looks at it (WaitIdle), so the block makes no call into the
// system for it.
void CWorkThread::RunBlock()
{
    if (m_pHost != nullptr)
        m_pHost->OnSamples(m_ppBuffers, m_nBlockSize, m_nChannels, m_ulTimeStamp, &m_bRebuild,
                           m_bEffectsStopped.load());
    // Only what the block did needs to be seen by the one who finds it idle: a release, which
    // is a plain store where the ordering of setting it (ProcessInline, HandOver) costs a locked
    // instruction.
    m_bBusy.store(0, std::memory_order_release);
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

// The waiter looks at the busy flag until it falls rather than have the block wake it: setting an
// event is a call into the system that the audio thread would pay at the moment an edit begins
// (under Wine a round trip to the server process, which the edit's own loading keeps busy:
// blocks that set it took up to 11 ms in a measurement, against 15 us of work). A block lasts
// microseconds, so the first look nearly always finds it over; a long one is waited out in
// yields and then millisecond sleeps, as a node's lock waits for the block.
int CWorkThread::WaitIdle()
{
    const DWORD dwStart = GetTickCount();
    for (int i = 0; m_bBusy.load() != 0; ++i)
    {
        if (GetTickCount() - dwStart >= BLOCK_WAIT_MS)
            return 0;
        Sleep(i < 64 ? 0 : 1);
    }
    return 1;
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
