// TestSampleFormat.h - the tests' own description of the ASIO sample types, written independently
// of the driver's codec so the tests check it rather than repeat it.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "AsioInterface.h"

struct TestSampleFormat {
    ASIOSampleType type;
    const char* name;
    int bytes;          // container size
    int bits;           // significant bits (integers) or 32/64 (floats)
    bool isFloat;
    bool bigEndian;

    // A legal sample value for this type, different for every (block, channel, frame): an integer
    // in the type's range, or for floats a value in -1..1 that the type holds exactly.
    double PatternValue(uint32_t block, int channel, int frame) const;
    // The value's bytes as the driver's buffer holds them.
    void Encode(double value, uint8_t* out) const;
    // A buffer sample back to a value in -1..1 (integers divided by 2^(bits-1) - 1).
    double DecodeUnit(const uint8_t* in) const;
    // The bytes a WAV file of this type holds for the value (little-endian; integers in 32-bit
    // containers are scaled to the full 32 bits).
    std::vector<uint8_t> WavBytes(double value) const;
    // One step of the type, for comparing a decoded sine.
    double Step() const;
};

extern const std::vector<TestSampleFormat> kAllTestFormats;

inline std::string FormatName(const TestSampleFormat& f) { return f.name; }
inline void PrintTo(const TestSampleFormat& f, std::ostream* os) { *os << f.name; }
