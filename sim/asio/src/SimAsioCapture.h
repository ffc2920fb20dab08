// SimAsioCapture.h - what the simulated card played: the output channels' samples as the host
// wrote them, kept in a named file mapping (readable live by a test) or in private memory, and
// written to a WAV file when streaming stops. Also the counters a test reads (SimAsioCaptureHeader).
//
// Ownership and threads: owned by the driver object. Open/Close/Begin/WriteWav run on the host's
// thread while the driver's thread is not running; CaptureBlock and the counters run on the
// driver's thread while streaming (outputReady and controlPanel may count from any thread, hence
// interlocked). The store is allocated in Open, never on the driver's thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <windows.h>

#include "AsioSampleCodec.h"
#include "SimAsioBuffers.h"
#include "SimAsioConfig.h"
#include "SimAsioSettings.h"

class CSimAsioCapture {
public:
    CSimAsioCapture() = default;
    ~CSimAsioCapture();
    CSimAsioCapture(const CSimAsioCapture&) = delete;
    CSimAsioCapture& operator=(const CSimAsioCapture&) = delete;

    // Sizes the store for the configured capacity; false (with a reason) when it cannot be made.
    bool Open(const CSimAsioSettings& settings, const CAsioSampleCodec& codec, int32_t frames,
              std::string& problem);
    void Close();

    // A new run: no frames, counters 0.
    void Begin(uint32_t sampleRate);
    // Copies buffer half (block & 1) of every output channel as block number `block`.
    void CaptureBlock(uint32_t block, const CSimAsioBuffers& buffers);
    // Writes the captured frames to the configured WAV file (if any); false when writing failed.
    bool WriteWav() const;

    void SetTimeInfoMode(bool timeInfo);
    // Whether a stream thread exists that may still hand over blocks.
    void SetStreaming(bool streaming);
    void CountSwitch();
    void CountReset(int32_t answer);
    void CountOutputReady();
    void CountControlPanel();

private:
    bool MapStore(const std::wstring& name, size_t bytes, size_t& available, std::string& problem);

    qx47sim::SimAsioCaptureHeader m_privateHeader{};
    qx47sim::SimAsioCaptureHeader* m_header = &m_privateHeader;
    uint8_t* m_frames = nullptr;
    std::vector<uint8_t> m_private;     // the store when no mapping is named
    HANDLE m_mapping = nullptr;
    void* m_view = nullptr;
    CAsioSampleCodec m_codec{ASIOSTInt32LSB};
    std::wstring m_wavPath;
    uint32_t m_frameBytes = 0;
};
