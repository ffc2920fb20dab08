/*
 * Lays the double buffers of the requested channels into one zeroed block and hands out pointers
 * into it. Create first maps each channel to a byte offset, then allocates, then fills the host's
 * requests through the same lookup that serves later reads. Dispose returns to the empty state, in
 * which every lookup yields null.
 */
#include "SimAsioBuffers.h"

#include <new>

ASIOError CSimAsioBuffers::Create(ASIOBufferInfo* infos, int32_t count, int32_t frames,
                                  uint32_t bytesPerSample, int32_t inputs, int32_t outputs)
{
    Dispose();
    if (!infos || count <= 0 || count > inputs + outputs || frames <= 0)
        return ASE_InvalidParameter;
    std::vector<int64_t> in(static_cast<size_t>(inputs), -1), out(static_cast<size_t>(outputs), -1);
    const uint32_t blockBytes = static_cast<uint32_t>(frames) * bytesPerSample;
    int64_t next = 0;
    for (int32_t i = 0; i < count; ++i) {
        std::vector<int64_t>& side = infos[i].isInput ? in : out;
        const int32_t channel = infos[i].channelNum;
        if (channel < 0 || channel >= static_cast<int32_t>(side.size()) || side[channel] >= 0)
            return ASE_InvalidParameter;   // out of range, or asked twice
        // The two halves lie back to back: 64 frames of 4 bytes make blockBytes 256, so the first
        // request gets offset 0 and the second 512.
        side[channel] = next;
        next += 2 * static_cast<int64_t>(blockBytes);
    }
    try {
        m_storage.assign(static_cast<size_t>(next), 0);
    } catch (const std::bad_alloc&) {
        return ASE_NoMemory;
    }
    // The lookups below need the offsets, block size and base in place; a request refused earlier
    // leaves the object empty.
    m_inputs.swap(in);
    m_outputs.swap(out);
    m_frames = frames;
    m_blockBytes = blockBytes;
    m_base = m_storage.data();
    for (int32_t i = 0; i < count; ++i) {
        const bool input = infos[i].isInput != ASIOFalse;
        for (int half = 0; half < 2; ++half)
            infos[i].buffers[half] = input ? Input(infos[i].channelNum, half)
                                           : Output(infos[i].channelNum, half);
    }
    return ASE_OK;
}

void CSimAsioBuffers::Dispose()
{
    std::vector<uint8_t>().swap(m_storage);
    m_inputs.clear();
    m_outputs.clear();
    m_frames = 0;
    m_blockBytes = 0;
    m_base = nullptr;
}

uint8_t* CSimAsioBuffers::Half(const std::vector<int64_t>& offsets, int32_t channel, int half) const
{
    if (channel < 0 || channel >= static_cast<int32_t>(offsets.size()) || offsets[channel] < 0)
        return nullptr;
    return m_base + offsets[channel] + (half & 1) * static_cast<int64_t>(m_blockBytes);
}
