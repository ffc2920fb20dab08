#pragma once
// The audio work thread of the VST engine: takes a block from the ASIO host and runs the graph
// on it at time-critical priority, one block at a time. The hand-over flags are atomics shared by
// the driver's thread (hands blocks over), this thread (runs them) and the UI thread (starts and
// stops processing and waits for the block in progress).
//
// Threads: Start, Stop, StartEffect and WaitBlockDone on the UI thread; HandOver, ProcessInline
// and IsBusy on the driver's thread. A block is handed over only while none is busy, so the
// block's arguments are written by one thread at a time.
// Ownership: the engine facade creates and deletes it; it deletes the framework thread object
// once the thread has ended; the graph host is borrowed. A thread that does not end within
// STOP_WAIT_MS (a block stuck in a plug-in) keeps the start event and this object: Stop answers
// 0 and the owner must then leave this object and what the block reads alive.
#include <atomic>
#include <QxMfc.h>
#include "SonaferExport.h"

class CSmpVSTHost;

class SONAFER_API CWorkThread
{
public:
    enum { BLOCK_WAIT_MS = 500, STOP_WAIT_MS = 5000 };

    explicit CWorkThread(CSmpVSTHost* pHost);
    ~CWorkThread();
    CWorkThread(const CWorkThread&) = delete;
    CWorkThread& operator=(const CWorkThread&) = delete;

    int Start();
    // Ends the thread (after the block in progress) and closes the start event: 1, or 0 when the
    // thread did not end within STOP_WAIT_MS.
    int Stop();
    // Stops processing and waits at most BLOCK_WAIT_MS for the block in progress: 1 when no block
    // runs any more (the graph may change), 0 when one still runs after the wait (it must not).
    int WaitBlockDone();
    // The same wait, processing left as it is: 1 when no block is in progress.
    int WaitIdle();
    // Publishes a run plan of the graph as it is now, then switches processing on; a rebuild
    // computes the processing order again and has the next block silence every output first.
    void StartEffect(int bRebuild);
    int IsEffectStop() const { return m_bEffectsStopped.load(); }

    bool IsBusy() const { return m_bBusy.load() != 0; }
    // The driver's thread: run the block here and now, or hand it to this thread.
    void ProcessInline(float** ppBuffers, int nBlockSize, int nChannels, unsigned long ulTimeStamp);
    void HandOver(float** ppBuffers, int nBlockSize, int nChannels, unsigned long ulTimeStamp);

    HANDLE m_hStartEvent;            // auto-reset
    CWinThread* m_pThread;
    std::atomic<int> m_bQuit;
    CSmpVSTHost* m_pHost;
    int m_nChannels;
    int m_nBlockSize;
    float** m_ppBuffers;
    unsigned long m_ulTimeStamp;
    std::atomic<int> m_nBlockCount;
    std::atomic<int> m_bRebuild;
    std::atomic<int> m_bEffectsStopped;
    std::atomic<int> m_bBusy;        // set for a block's hand-over, cleared when it ends; WaitIdle
                                     // looks at it (a block signals no event)

private:
    void Store(float** ppBuffers, int nBlockSize, int nChannels, unsigned long ulTimeStamp);
    void CountBlock();
    void RunBlock();
    static UINT AFX_CDECL ThreadProc(LPVOID pParam);
};
