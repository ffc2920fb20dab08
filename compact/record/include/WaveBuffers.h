#pragma once
// The blocks of a wave device and their headers, with the order in which they were handed to the
// device: the device gives them back in that order, so the oldest one queued is the next to
// finish. Used by the recorder and the player, which guard it with their own lock.
//
// Ownership: the object owns the blocks and headers from Allocate to Free (or its destruction).
#include <atomic>

#include <windows.h>
#include <mmsystem.h>

class CWaveBuffers
{
public:
    CWaveBuffers() = default;
    ~CWaveBuffers();
    CWaveBuffers(const CWaveBuffers&) = delete;
    CWaveBuffers& operator=(const CWaveBuffers&) = delete;

    // count blocks of size bytes and as many headers, all zeroed; false when memory ran out
    // (nothing is then held).
    bool Allocate(int count, int size);
    void Free();

    int Count() const { return m_count; }
    int Size() const { return m_size; }
    bool Has(int i) const { return i >= 0 && i < m_count && m_blocks; }
    WAVEHDR& Header(int i) { return m_headers[i]; }
    char* Block(int i) { return m_blocks + static_cast<size_t>(i) * m_size; }

    // The queue of blocks the device holds, oldest first.
    void Queued(int i);
    int QueuedCount() const { return m_queued; }
    // The oldest queued block when the device has marked it done, else -1.
    int TakeDone();
    void ClearQueue() { m_head = m_queued = 0; }

    // The device sets the done bit on its own thread: an atomic read, ordered before the reads of
    // the block that the bit hands over.
    static bool IsDone(const WAVEHDR& h)
    {
        return (std::atomic_ref<DWORD>(const_cast<DWORD&>(h.dwFlags)).load() & WHDR_DONE) != 0;
    }

private:
    char* m_blocks = nullptr;
    WAVEHDR* m_headers = nullptr;
    int* m_order = nullptr;   // ring of queued block indices
    int m_count = 0;
    int m_size = 0;
    int m_head = 0;
    int m_queued = 0;
};
