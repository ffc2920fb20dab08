/*
 * Holds equal-sized sound blocks, their headers and a ring of block indexes in the order they were
 * queued. Nothing locks here: the player and the recorder guard the ring with their job's lock.
 */
#include "WaveBuffers.h"

#include <new>

CWaveBuffers::~CWaveBuffers()
{
    Free();
}

bool CWaveBuffers::Allocate(int count, int size)
{
    Free();
    if (count <= 0 || size <= 0)
        return false;
    m_blocks = new (std::nothrow) char[static_cast<size_t>(count) * size]();
    m_headers = new (std::nothrow) WAVEHDR[count]();
    m_order = new (std::nothrow) int[count]();
    if (!m_blocks || !m_headers || !m_order) {
        Free();
        return false;
    }
    m_count = count;
    m_size = size;
    return true;
}

void CWaveBuffers::Free()
{
    delete[] m_blocks;
    delete[] m_headers;
    delete[] m_order;
    m_blocks = nullptr;
    m_headers = nullptr;
    m_order = nullptr;
    m_count = m_size = 0;
    ClearQueue();
}

void CWaveBuffers::Queued(int i)
{
    if (m_queued >= m_count)
        return;
    // With 8 blocks, head 6 and 3 queued, the index goes to slot (6 + 3) % 8 = 1.
    m_order[(m_head + m_queued) % m_count] = i;
    ++m_queued;
}

int CWaveBuffers::TakeDone()
{
    // Only the oldest block is looked at, so a later one already done waits its turn.
    if (m_queued == 0 || !IsDone(m_headers[m_order[m_head]]))
        return -1;
    const int i = m_order[m_head];
    m_head = (m_head + 1) % m_count;
    --m_queued;
    return i;
}
