// WavFile.h - the few RIFF WAVE operations the simulated driver needs: write captured frames,
// read a file to feed the inputs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CWavFile {
public:
    struct Format {
        uint16_t formatTag = 1;     // 1 PCM, 3 IEEE float
        uint16_t channels = 0;
        uint32_t sampleRate = 0;
        uint16_t bitsPerSample = 0;
    };

    // Writes a canonical 44-byte header and the interleaved frames. False when the file cannot be
    // written (or the data would not fit a RIFF chunk).
    static bool Write(const std::wstring& path, const Format& format, const uint8_t* data,
                      size_t bytes);

    // Reads PCM 16/24/32 or float 32/64 into interleaved doubles in -1..1. False for anything else.
    static bool Read(const std::wstring& path, Format& format, std::vector<double>& samples);
};
