/*
 * Derives test values, buffer bytes and WAV bytes for a sample type from its row in one table.
 * PatternValue yields a raw integer code or a float, which Encode and WavBytes take unchanged,
 * while DecodeUnit returns a scaled value that is no integer code. Nothing is kept between calls,
 * so an expected sample can be recomputed from its block, channel and frame.
 */
#include "TestSampleFormat.h"

#include <algorithm>
#include <cmath>
#include <cstring>

const std::vector<TestSampleFormat> kAllTestFormats = {
    {ASIOSTInt16LSB, "Int16LSB", 2, 16, false, false},
    {ASIOSTInt24LSB, "Int24LSB", 3, 24, false, false},
    {ASIOSTInt32LSB, "Int32LSB", 4, 32, false, false},
    {ASIOSTFloat32LSB, "Float32LSB", 4, 32, true, false},
    {ASIOSTFloat64LSB, "Float64LSB", 8, 64, true, false},
    {ASIOSTInt32LSB16, "Int32LSB16", 4, 16, false, false},
    {ASIOSTInt32LSB18, "Int32LSB18", 4, 18, false, false},
    {ASIOSTInt32LSB20, "Int32LSB20", 4, 20, false, false},
    {ASIOSTInt32LSB24, "Int32LSB24", 4, 24, false, false},
    {ASIOSTInt16MSB, "Int16MSB", 2, 16, false, true},
    {ASIOSTInt24MSB, "Int24MSB", 3, 24, false, true},
    {ASIOSTInt32MSB, "Int32MSB", 4, 32, false, true},
    {ASIOSTFloat32MSB, "Float32MSB", 4, 32, true, true},
    {ASIOSTFloat64MSB, "Float64MSB", 8, 64, true, true},
    {ASIOSTInt32MSB16, "Int32MSB16", 4, 16, false, true},
    {ASIOSTInt32MSB18, "Int32MSB18", 4, 18, false, true},
    {ASIOSTInt32MSB20, "Int32MSB20", 4, 20, false, true},
    {ASIOSTInt32MSB24, "Int32MSB24", 4, 24, false, true},
};

namespace {

uint32_t Mix(uint32_t block, int channel, int frame)
{
    uint32_t h = block * 0x9E3779B1u ^ static_cast<uint32_t>(channel) * 0x85EBCA77u ^
                 static_cast<uint32_t>(frame) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return h;
}

// Little-endian bytes of value's low `bytes` bytes (two's complement).
void PutLittle(int64_t value, int bytes, uint8_t* out)
{
    for (int i = 0; i < bytes; ++i)
        out[i] = static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i));
}

}  // namespace

double TestSampleFormat::PatternValue(uint32_t block, int channel, int frame) const
{
    const uint32_t h = Mix(block, channel, frame);
    // Dividing a 16-bit count by 32768 gives -1 up to 32767/32768, which a 32-bit float holds
    // without rounding.
    if (isFloat)
        return (static_cast<int32_t>(h % 65536) - 32768) / 32768.0;
    // The 64-bit shift is needed for the 32-bit types, whose range is 2^32. For 16 bits, results
    // run from -32768 to 32767.
    const uint64_t range = uint64_t(1) << bits;
    return static_cast<double>(static_cast<int64_t>(h % range) - static_cast<int64_t>(range / 2));
}

void TestSampleFormat::Encode(double value, uint8_t* out) const
{
    uint8_t little[8];
    if (isFloat && bytes == 4) {
        const float f = static_cast<float>(value);
        std::memcpy(little, &f, 4);
    } else if (isFloat) {
        std::memcpy(little, &value, 8);
    } else {
        PutLittle(static_cast<int64_t>(value), bytes, little);   // sign-extends into the container
    }
    // Int24MSB with value -2 has FE FF FF in little and is written as FF FF FE.
    for (int i = 0; i < bytes; ++i)
        out[i] = little[bigEndian ? bytes - 1 - i : i];
}

double TestSampleFormat::DecodeUnit(const uint8_t* in) const
{
    uint8_t little[8];
    for (int i = 0; i < bytes; ++i)
        little[i] = in[bigEndian ? bytes - 1 - i : i];
    if (isFloat && bytes == 4) {
        float f;
        std::memcpy(&f, little, 4);
        return f;
    }
    if (isFloat) {
        double d;
        std::memcpy(&d, little, 8);
        return d;
    }
    uint64_t raw = 0;
    for (int i = 0; i < bytes; ++i)
        raw |= uint64_t(little[i]) << (8 * i);
    // Lifts the sign bit to bit 63, dropping what lies above it, then shifts back to extend the
    // sign: for 18 bits, 0x3FFFF moves by 46 each way and becomes -1.
    const int64_t v = static_cast<int64_t>(raw << (64 - bits)) >> (64 - bits);
    return static_cast<double>(v) / (std::ldexp(1.0, bits - 1) - 1.0);
}

std::vector<uint8_t> TestSampleFormat::WavBytes(double value) const
{
    std::vector<uint8_t> out(static_cast<size_t>(bytes));
    if (isFloat) {
        TestSampleFormat little = *this;
        little.bigEndian = false;
        little.Encode(value, out.data());
        return out;
    }
    // Moves the value to the top of its container: 18 bits in 4 bytes multiply by 2^14, so 1 is
    // stored as 00 40 00 00.
    const int64_t v = static_cast<int64_t>(value) * (int64_t(1) << (bytes * 8 - bits));
    PutLittle(v, bytes, out.data());
    return out;
}

double TestSampleFormat::Step() const
{
    if (isFloat)
        return bytes == 4 ? 1e-6 : 1e-12;
    // Uses DecodeUnit's divisor, so it is the distance between neighbouring codes: 1/32767 for 16
    // bits.
    return 1.0 / (std::ldexp(1.0, bits - 1) - 1.0);
}
