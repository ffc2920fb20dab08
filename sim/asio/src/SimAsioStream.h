// SimAsioStream.h - the simulated card's clock: the driver's own thread that hands buffer halves
// to the host.
//
// Threads and ownership: the driver object owns one stream. Start and Stop run on the host's
// thread (IASIO::start/stop, the driver's destructor); the thread procedure runs on the stream's
// own thread, created by Start (time-critical priority) and joined by Stop within kJoinWaitMs.
// A thread that has not ended by then is still inside a host's callback: Stop answers false, the
// stream keeps the thread and everything it reads, and the owner must not free them (the driver
// object then stays until the process ends). The thread holds a reference to the driver's
// library from its start to its very end, so the library is never unloaded under it. Everything the thread
// reads (buffers, signal, capture store, callbacks, block size, rate) is set up before Start and
// left alone until Stop returns; the driver refuses createBuffers/disposeBuffers/setSampleRate
// changes while streaming. The only state read from other threads while it runs is the sample
// position and its time stamp, published through a sequence counter (no lock), the stop flag that
// the clock polls and the stop event that an idle stream waits on.
//
// One block, number k, uses buffer half k & 1:
//   1. wait for the block's tick (real-time clock) or not at all (free run); stop ends the loop;
//   2. capture the outputs of block k - 1: the moment a card would start playing them;
//   3. after BlockLimit blocks, idle until stopped;
//   4. fill the inputs of half k & 1 with the signal, publish the sample position k * n;
//   5. after ResetAfterBlocks blocks, send the reset request once;
//   6. call bufferSwitchTimeInfo (or bufferSwitch) with half k & 1 and the direct-process flag.
// When the thread ends, the outputs of the last block handed over are captured too.
#pragma once

#include <atomic>
#include <cstdint>

#include <windows.h>

#include "AsioInterface.h"
#include "SimAsioBuffers.h"
#include "SimAsioCapture.h"
#include "SimAsioDelay.h"
#include "SimAsioSignal.h"

class CSimAsioStream {
public:
    struct Setup {
        const CSimAsioBuffers* buffers = nullptr;
        const CSimAsioSignal* signal = nullptr;
        const CAsioSampleCodec* codec = nullptr;
        CSimAsioCapture* capture = nullptr;
        ASIOCallbacks callbacks{};
        bool timeInfo = false;          // the host asked for bufferSwitchTimeInfo
        bool freeRun = false;
        bool clockAwake = false;        // yield the whole period, never sleep
        bool directProcess = true;
        uint32_t blockLimit = 0;
        uint32_t resetAfterBlocks = 0;
        uint32_t sampleRate = 0;
    };

    CSimAsioStream() = default;
    ~CSimAsioStream();
    CSimAsioStream(const CSimAsioStream&) = delete;
    CSimAsioStream& operator=(const CSimAsioStream&) = delete;

    // Refused (false) while the thread of an earlier run has not ended.
    bool Start(const Setup& setup);
    // Ends the thread and waits for it, at most kJoinWaitMs: true when no thread is left. Called
    // from inside a callback (the stream's own thread), it only asks the thread to end; the next
    // Start, Stop or the destructor then waits for it.
    bool Stop();
    bool Running() const { return m_thread != nullptr && !m_stopAsked; }
    // No thread left: everything it captured is in the store.
    bool Ended() const { return m_thread == nullptr; }

    // The position and system time (ns) of the block handed over last; false before the first.
    bool Position(int64_t& samples, int64_t& nanoseconds) const;

private:
    static DWORD WINAPI ThreadProc(void* self);
    void Run();
    bool Join();
    bool WaitForTick(int64_t tick);
    void HandOver(uint32_t block);
    void SendResetRequest();
    void Publish(int64_t samples, int64_t nanoseconds);

    // The last 0.15 ms before a tick are spent yielding: a sleep's wake-up may itself be that late.
    static constexpr int64_t kYieldUnits = 1500;
    // Longer than any block the suite's slow plug-ins make (two in series take two seconds).
    static constexpr DWORD kJoinWaitMs = 5000;
    // A stop is seen within 10 ms even with long blocks.
    static constexpr int64_t kLongestSleepUnits = 100000;

    Setup m_setup;
    CSimAsioDelay m_delay;
    HANDLE m_thread = nullptr;
    HMODULE m_module = nullptr;         // the thread's reference to this library, handed to it
    DWORD m_threadId = 0;
    HANDLE m_stopEvent = nullptr;
    bool m_stopAsked = false;           // host's thread only
    std::atomic<bool> m_stopping{false};    // set by the host's thread, polled by the clock
    ASIOTime m_time{};                  // stream thread only

    std::atomic<uint32_t> m_sequence{0};    // odd while the position is being written
    std::atomic<int64_t> m_samples{-1};
    std::atomic<int64_t> m_nanoseconds{0};
};
