// SimAsioSignal.h - what the simulated card hears on its inputs: a sine, or a WAV file in a loop.
//
// Prepared on the host's thread (createBuffers, where the file is read and kept in memory);
// Fill runs on the driver's thread and neither allocates nor locks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "AsioSampleCodec.h"
#include "SimAsioSettings.h"

class CSimAsioSignal {
public:
    // False (with a reason) when the configured WAV file cannot be read.
    bool Prepare(const CSimAsioSettings& settings, std::string& problem);
    void Release();

    // Writes frames first .. first + n - 1 of input channel `channel` into out, in the codec's type.
    // The sine at frame k is level * sin(2 pi * ((f * k) mod rate) / rate): exact for any k.
    void Fill(uint8_t* out, int32_t channel, uint64_t first, int32_t n, uint32_t rate,
              const CAsioSampleCodec& codec) const;

private:
    double Sample(int32_t channel, uint64_t frame, uint32_t rate) const;

    uint32_t m_frequency = 0;
    double m_level = 0.0;
    std::vector<double> m_file;     // interleaved samples of the input WAV file, when one is used
    uint32_t m_fileChannels = 0;
    uint64_t m_fileFrames = 0;
};
