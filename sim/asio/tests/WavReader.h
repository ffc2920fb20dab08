// WavReader.h - the tests' own minimal RIFF WAVE reader and writer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct WavData {
    int formatTag = 0;
    int channels = 0;
    uint32_t sampleRate = 0;
    int bitsPerSample = 0;
    std::vector<uint8_t> data;      // the "data" chunk as stored
};

bool ReadWav(const std::wstring& path, WavData& out);
bool WriteWav16(const std::wstring& path, int channels, uint32_t rate, const std::vector<int16_t>& samples);
