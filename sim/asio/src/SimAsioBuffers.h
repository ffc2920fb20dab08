// SimAsioBuffers.h - the double buffers the host asked for in createBuffers.
//
// Owned by the driver object; created and freed on the host's thread (createBuffers and
// disposeBuffers, both refused while streaming), read by the driver's thread while streaming.
#pragma once

#include <cstdint>
#include <vector>

#include "AsioInterface.h"

class CSimAsioBuffers {
public:
    // Validates the requests against the channel counts, allocates one zeroed block for all halves
    // and writes the half pointers into the requests. ASE_OK or ASE_InvalidParameter/ASE_NoMemory.
    ASIOError Create(ASIOBufferInfo* infos, int32_t count, int32_t frames, uint32_t bytesPerSample,
                     int32_t inputs, int32_t outputs);
    void Dispose();

    bool Exists() const { return m_frames > 0; }
    int32_t Frames() const { return m_frames; }
    uint32_t BlockBytes() const { return m_blockBytes; }
    // Half h (0 or 1) of a channel's buffer; null when the host made no buffer for it.
    uint8_t* Input(int32_t channel, int half) const { return Half(m_inputs, channel, half); }
    uint8_t* Output(int32_t channel, int half) const { return Half(m_outputs, channel, half); }
    int32_t InputCount() const { return static_cast<int32_t>(m_inputs.size()); }
    int32_t OutputCount() const { return static_cast<int32_t>(m_outputs.size()); }

private:
    // Per driver channel: the offset of its first half in m_storage, or -1 without a buffer.
    uint8_t* Half(const std::vector<int64_t>& offsets, int32_t channel, int half) const;

    std::vector<uint8_t> m_storage;
    std::vector<int64_t> m_inputs;
    std::vector<int64_t> m_outputs;
    int32_t m_frames = 0;
    uint32_t m_blockBytes = 0;
    uint8_t* m_base = nullptr;
};
