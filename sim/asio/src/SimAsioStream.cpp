#include "SimAsioStream.h"

#include <algorithm>

namespace {

int64_t Frequency()
{
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f.QuadPart;
}

int64_t Ticks()
{
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return t.QuadPart;
}

int64_t TicksToNanoseconds(int64_t ticks, int64_t frequency)
{
    return ticks / frequency * 1000000000 + ticks % frequency * 1000000000 / frequency;
}

void Split(int64_t value, uint32_t& hi, uint32_t& lo)
{
    hi = static_cast<uint32_t>(static_cast<uint64_t>(value) >> 32);
    lo = static_cast<uint32_t>(value);
}

}  // namespace

// The driver deletes its stream only once Stop answered true.
CSimAsioStream::~CSimAsioStream()
{
    Stop();
}

bool CSimAsioStream::Start(const Setup& setup)
{
    if (!Join())
        return false;
    m_setup = setup;
    m_stopAsked = false;
    m_stopping.store(false, std::memory_order_relaxed);
    m_samples = -1;
    m_stopEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!m_stopEvent)
        return false;
    // The thread lets this reference go as its very last step (FreeLibraryAndExitThread).
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                            reinterpret_cast<LPCWSTR>(&CSimAsioStream::ThreadProc), &m_module)) {
        CloseHandle(m_stopEvent);
        m_stopEvent = nullptr;
        return false;
    }
    m_setup.capture->SetStreaming(true);
    m_thread = CreateThread(nullptr, 0, ThreadProc, this, CREATE_SUSPENDED, &m_threadId);
    if (!m_thread) {
        FreeLibrary(m_module);
        m_module = nullptr;
        m_setup.capture->SetStreaming(false);
        CloseHandle(m_stopEvent);
        m_stopEvent = nullptr;
        return false;
    }
    SetThreadPriority(m_thread, THREAD_PRIORITY_TIME_CRITICAL);
    ResumeThread(m_thread);
    return true;
}

bool CSimAsioStream::Stop()
{
    if (!m_thread)
        return true;
    m_stopAsked = true;
    m_stopping.store(true, std::memory_order_release);
    SetEvent(m_stopEvent);
    return GetCurrentThreadId() != m_threadId && Join();
}

// The host's callback must return for the thread to end, as with any driver whose stop() waits
// for the block in flight; one stuck in the host is not waited for beyond kJoinWaitMs.
bool CSimAsioStream::Join()
{
    if (!m_thread)
        return true;
    if (GetCurrentThreadId() == m_threadId)
        return false;
    m_stopping.store(true, std::memory_order_release);
    SetEvent(m_stopEvent);
    if (WaitForSingleObject(m_thread, kJoinWaitMs) != WAIT_OBJECT_0)
        return false;
    CloseHandle(m_thread);
    CloseHandle(m_stopEvent);
    m_thread = nullptr;
    m_stopEvent = nullptr;
    m_threadId = 0;
    m_module = nullptr;
    return true;
}

bool CSimAsioStream::Position(int64_t& samples, int64_t& nanoseconds) const
{
    uint32_t before, after;
    do {
        before = m_sequence.load(std::memory_order_acquire);
        samples = m_samples.load(std::memory_order_relaxed);
        nanoseconds = m_nanoseconds.load(std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_acquire);
        after = m_sequence.load(std::memory_order_relaxed);
    } while ((before & 1) || before != after);
    return samples >= 0;
}

void CSimAsioStream::Publish(int64_t samples, int64_t nanoseconds)
{
    m_sequence.fetch_add(1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    m_samples.store(samples, std::memory_order_relaxed);
    m_nanoseconds.store(nanoseconds, std::memory_order_relaxed);
    m_sequence.fetch_add(1, std::memory_order_release);
}

DWORD WINAPI CSimAsioStream::ThreadProc(void* self)
{
    CSimAsioStream* stream = static_cast<CSimAsioStream*>(self);
    const HMODULE module = stream->m_module;
    stream->Run();
    // Last: a host that saw this knows that no block can follow.
    stream->m_setup.capture->SetStreaming(false);
    FreeLibraryAndExitThread(module, 0);
    return 0;
}

// True when the tick came, false when the stream is to stop.
//
// The wait never goes through a kernel object: under Wine a timed wait on an event (and even a
// poll of one) is a request to the wine server, whose answer comes late while other threads of
// the process send it many requests - a host's UI thread editing its graph does - so blocks were
// handed over up to milliseconds after their tick. The delay below sleeps in the process itself
// with a resolution finer than the 1.33 ms of a short block; the last stretch before the tick is
// spent yielding on the performance counter so that the wake-up's own lateness does not add up.
// An awake clock yields all the time: a sleep lets the core go idle, and on a virtual machine an
// idle core's wake-up can come milliseconds late whatever the thread's priority.
bool CSimAsioStream::WaitForTick(int64_t tick)
{
    if (m_setup.freeRun)
        return !m_stopping.load(std::memory_order_acquire);
    const int64_t frequency = Frequency();
    for (;;) {
        if (m_stopping.load(std::memory_order_acquire))
            return false;
        const int64_t left = tick - Ticks();
        if (left <= 0)
            return true;
        const int64_t leftUnits = left * 10000000 / frequency;   // 100 ns units
        if (!m_setup.clockAwake && leftUnits > kYieldUnits)
            m_delay.Sleep(std::min<int64_t>(leftUnits - kYieldUnits, kLongestSleepUnits));
        else
            SwitchToThread();
    }
}

void CSimAsioStream::Run()
{
    const CSimAsioBuffers& buffers = *m_setup.buffers;
    const int64_t frequency = Frequency();
    const int64_t n = buffers.Frames();
    const int64_t start = Ticks();
    uint32_t block = 0;
    for (;; ++block) {
        // The tick of block k comes k periods after start; the rate is fixed while streaming.
        const int64_t tick = m_setup.sampleRate
                                 ? start + static_cast<int64_t>(block) * n * frequency / m_setup.sampleRate
                                 : start;
        if (!WaitForTick(tick))
            break;
        if (block > 0)
            m_setup.capture->CaptureBlock(block - 1, buffers);
        if (m_setup.blockLimit > 0 && block >= m_setup.blockLimit) {
            WaitForSingleObject(m_stopEvent, INFINITE);   // idle: nothing more to capture
            return;
        }
        HandOver(block);
    }
    if (block > 0)
        m_setup.capture->CaptureBlock(block - 1, buffers);
}

void CSimAsioStream::HandOver(uint32_t block)
{
    const CSimAsioBuffers& buffers = *m_setup.buffers;
    const int half = static_cast<int>(block & 1);
    const int32_t n = buffers.Frames();
    const uint64_t first = static_cast<uint64_t>(block) * n;
    for (int32_t c = 0; c < buffers.InputCount(); ++c)
        if (uint8_t* in = buffers.Input(c, half))
            m_setup.signal->Fill(in, c, first, n, m_setup.sampleRate, *m_setup.codec);
    const int64_t now = TicksToNanoseconds(Ticks(), Frequency());
    Publish(static_cast<int64_t>(first), now);
    if (m_setup.resetAfterBlocks > 0 && block == m_setup.resetAfterBlocks)
        SendResetRequest();

    const ASIOBool direct = m_setup.directProcess ? ASIOTrue : ASIOFalse;
    if (m_setup.timeInfo) {
        m_time = ASIOTime{};
        AsioTimeInfo& info = m_time.timeInfo;
        info.speed = 1.0;
        Split(now, info.systemTime.hi, info.systemTime.lo);
        Split(static_cast<int64_t>(first), info.samplePosition.hi, info.samplePosition.lo);
        info.sampleRate = m_setup.sampleRate;
        info.flags = kSystemTimeValid | kSamplePositionValid | kSampleRateValid | kSpeedValid;
        m_setup.callbacks.bufferSwitchTimeInfo(&m_time, half, direct);
    } else {
        m_setup.callbacks.bufferSwitch(half, direct);
    }
    m_setup.capture->CountSwitch();
}

// As drivers do, ask first whether the host handles the request.
void CSimAsioStream::SendResetRequest()
{
    auto message = m_setup.callbacks.asioMessage;
    if (!message)
        return;
    if (message(kAsioSelectorSupported, kAsioResetRequest, nullptr, nullptr) != 1)
        return;
    m_setup.capture->CountReset(message(kAsioResetRequest, 0, nullptr, nullptr));
}
