/*
 * Answers the recorder's and player's wave and file calls from static functions, which reach the
 * one live instance through s_current. Open stores the owner's callback, Queue appends a header,
 * and a finish or a reset takes headers from the front and reports them through that callback. The
 * queue is guarded by m_mutex, which is free again before a callback runs, so the owner may queue
 * a header from inside it. File calls go through to the real mmio functions once the gate and the
 * write limit have had their say.
 */
#include "FakeWaveDevice.h"

#include <cstring>
#include <type_traits>

namespace rectest {

CFakeWaveDevice* CFakeWaveDevice::s_current = nullptr;

// The table is filled by position, so the entries must keep the order of the fields in SWaveApi.
CFakeWaveDevice::CFakeWaveDevice()
    : m_api{InCount,         OutCount,          Open<HWAVEIN>,      Prepare<HWAVEIN>,   Unprepare<HWAVEIN>,
            Queue<HWAVEIN>,  InStart,           Reset<HWAVEIN>,     Close<HWAVEIN>,     OutCaps,
            Open<HWAVEOUT>,  Prepare<HWAVEOUT>, Unprepare<HWAVEOUT>, Queue<HWAVEOUT>,   Reset<HWAVEOUT>,
            Close<HWAVEOUT>, FileWrite, FileRead}
{
    s_current = this;
}

CFakeWaveDevice::~CFakeWaveDevice()
{
    s_current = nullptr;
}

size_t CFakeWaveDevice::Queued() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_queue.size();
}

WAVEHDR* CFakeWaveDevice::TakeFront()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_queue.empty())
        return nullptr;
    WAVEHDR* h = m_queue.front();
    m_queue.pop_front();
    return h;
}

// Needs an earlier Open, which sets m_callback and m_input. The flags change first, so the owner
// already sees the header as done. The handle passed is null; the owner has only the instance
// value to find itself by.
void CFakeWaveDevice::Callback(UINT msg, WAVEHDR* h)
{
    h->dwFlags = (h->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
    if (m_input)
        reinterpret_cast<void(CALLBACK*)(HWAVEIN, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR)>(m_callback)(
            nullptr, msg, m_instance, reinterpret_cast<DWORD_PTR>(h), 0);
    else
        reinterpret_cast<void(CALLBACK*)(HWAVEOUT, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR)>(m_callback)(
            nullptr, msg, m_instance, reinterpret_cast<DWORD_PTR>(h), 0);
}

bool CFakeWaveDevice::FinishCapture(const std::vector<short>& samples)
{
    WAVEHDR* h = TakeFront();
    if (!h)
        return false;
    // The smaller of the two sizes in bytes: 3 samples into a 4-byte buffer copy 4 bytes, and the
    // third sample is dropped, not kept for the next buffer.
    const DWORD n = static_cast<DWORD>(samples.size() * 2) < h->dwBufferLength ? static_cast<DWORD>(samples.size() * 2)
                                                                                : h->dwBufferLength;
    std::memcpy(h->lpData, samples.data(), n);
    h->dwBytesRecorded = n;
    Callback(WIM_DATA, h);
    return true;
}

bool CFakeWaveDevice::FinishPlayback()
{
    WAVEHDR* h = TakeFront();
    if (!h)
        return false;
    Callback(WOM_DONE, h);
    return true;
}

// A failing reset is still counted but leaves the queue as it was.
MMRESULT CFakeWaveDevice::ResetQueue()
{
    ++resets;
    if (failReset)
        return MMSYSERR_ERROR;
    // The queue is looked at afresh each time, so a header queued again from the callback is
    // handed back by this same loop.
    while (WAVEHDR* h = TakeFront()) {
        h->dwBytesRecorded = 0;
        Callback(m_input ? WIM_DATA : WOM_DONE, h);
    }
    return MMSYSERR_NOERROR;
}

UINT CFakeWaveDevice::InCount() { return Current().inDevices; }
UINT CFakeWaveDevice::OutCount() { return Current().outDevices; }

MMRESULT CFakeWaveDevice::OutCaps(UINT, WAVEOUTCAPSW* caps)
{
    std::memset(caps, 0, sizeof *caps);
    caps->dwFormats = WAVE_FORMAT_4S16;
    return MMSYSERR_NOERROR;
}

template <typename H>
MMRESULT CFakeWaveDevice::Open(H* h, UINT device, const WAVEFORMATEX*, DWORD_PTR cb, DWORD_PTR inst, DWORD flags)
{
    // A format query leaves no trace: it is not counted as an open and the handle pointer is not
    // touched.
    if (flags & WAVE_FORMAT_QUERY)
        return MMSYSERR_NOERROR;
    auto& d = Current();
    d.m_input = std::is_same_v<H, HWAVEIN>;
    d.lastDevice = device;
    d.m_callback = cb;
    d.m_instance = inst;
    ++d.opens;
    *h = reinterpret_cast<H>(&d);
    return MMSYSERR_NOERROR;
}

template <typename H>
MMRESULT CFakeWaveDevice::Prepare(H, WAVEHDR* h)
{
    h->dwFlags |= WHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

template <typename H>
MMRESULT CFakeWaveDevice::Unprepare(H, WAVEHDR* h)
{
    h->dwFlags &= ~WHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

template <typename H>
MMRESULT CFakeWaveDevice::Queue(H, WAVEHDR* h)
{
    auto& d = Current();
    // Set before the header enters the queue; from then on another thread may take it and mark it
    // done.
    h->dwFlags = (h->dwFlags & ~WHDR_DONE) | WHDR_INQUEUE;
    std::lock_guard<std::mutex> lock(d.m_mutex);
    d.writtenLengths.push_back(h->dwBufferLength);
    d.m_queue.push_back(h);
    return MMSYSERR_NOERROR;
}

template <typename H>
MMRESULT CFakeWaveDevice::Reset(H)
{
    return Current().ResetQueue();
}

// Headers still queued are forgotten without a callback; only a reset before the close hands them
// back.
template <typename H>
MMRESULT CFakeWaveDevice::Close(H)
{
    auto& d = Current();
    ++d.closes;
    std::lock_guard<std::mutex> lock(d.m_mutex);
    d.m_queue.clear();
    return MMSYSERR_NOERROR;
}

MMRESULT CFakeWaveDevice::InStart(HWAVEIN)
{
    return MMSYSERR_NOERROR;
}

void CFakeWaveDevice::PassGate()
{
    auto& d = Current();
    if (!d.fileGate)
        return;
    // Counted before the wait, so a test can tell that a call is being held.
    ++d.fileCallsHeld;
    WaitForSingleObject(d.fileGate, 120000);
    --d.fileCallsHeld;
}

LONG CFakeWaveDevice::FileRead(HMMIO h, char* data, LONG n)
{
    PassGate();
    return mmioRead(h, data, n);
}

// With a limit of 100, a first write of 60 passes and leaves 40, a second of 60 writes 40 and
// returns 40, and the next returns -1.
LONG CFakeWaveDevice::FileWrite(HMMIO h, const char* data, LONG n)
{
    PassGate();
    auto& d = Current();
    if (d.fileWriteLimit >= 0 && n > d.fileWriteLimit) {
        const LONG part = d.fileWriteLimit;
        d.fileWriteLimit = 0;
        return part > 0 ? mmioWrite(h, data, part) : -1;
    }
    if (d.fileWriteLimit >= 0)
        d.fileWriteLimit -= n;
    return mmioWrite(h, data, n);
}

}  // namespace rectest
