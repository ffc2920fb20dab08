// AsioSampleCodec.h - one ASIO sample type: its size, byte order, and the conversions the
// simulated driver needs (signal -> driver buffer, driver buffer -> WAV sample).
#pragma once

#include <cstdint>

#include "AsioInterface.h"

class CAsioSampleCodec {
public:
    explicit CAsioSampleCodec(ASIOSampleType type);

    // The integer and float types in both byte orders; not the one-bit stream types.
    static bool IsSupported(ASIOSampleType type);

    ASIOSampleType Type() const { return m_type; }
    uint32_t BytesPerSample() const { return m_bytes; }
    bool IsBigEndian() const { return m_bigEndian; }
    bool IsFloat() const { return m_float; }
    // Significant bits: 16, 18, 20, 24 or 32 for integers (the 32-bit containers of the
    // LSB16/18/20/24 types hold that many right-aligned, sign-extended), 32 or 64 for floats.
    uint32_t SignificantBits() const { return m_bits; }

    // x is clipped to -1..1 and rounded to the nearest step; full scale is symmetric (2^(B-1) - 1).
    void Encode(double x, uint8_t* out) const;

    // The WAV file that holds this type: 16-, 24- or 32-bit PCM, or IEEE float 32/64. The 32-bit
    // containers with fewer significant bits become full 32-bit PCM (shifted left), so levels keep.
    uint16_t WavFormatTag() const { return m_float ? 3 : 1; }
    uint16_t WavBitsPerSample() const { return static_cast<uint16_t>(m_bytes * 8); }
    void ToWav(const uint8_t* in, uint8_t* out) const;

private:
    void StoreLittle(const uint8_t* little, uint8_t* out) const;

    ASIOSampleType m_type;
    uint32_t m_bytes = 0;
    uint32_t m_bits = 0;
    bool m_bigEndian = false;
    bool m_float = false;
};
