/*
 * Converts between signal values, samples in an ASIO type's layout and WAV samples. The
 * constructor looks the type up through Describe and keeps its size, significant bits, kind and
 * byte order, which the conversions then rely on. Encode and ToWav both work on a little-endian
 * scratch copy; StoreLittle turns Encode's result into the type's byte order. An unsupported type
 * leaves the sizes at 0.
 */
#include "AsioSampleCodec.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// bytes is the container's size and bits the part that carries signal, so an 18-bit sample in 32
// bits has 4 and 18.
struct TypeInfo {
    ASIOSampleType lsb;      // the little-endian twin
    uint32_t bytes;
    uint32_t bits;
    bool isFloat;
};

// The big-endian types sit 16 below their little-endian twins.
bool Describe(ASIOSampleType type, TypeInfo& info)
{
    // For example, big-endian type 2 becomes 18, Int32LSB.
    const ASIOSampleType lsb = type < ASIOSTInt16LSB ? type + 16 : type;
    switch (lsb) {
    case ASIOSTInt16LSB: info = {lsb, 2, 16, false}; return true;
    case ASIOSTInt24LSB: info = {lsb, 3, 24, false}; return true;
    case ASIOSTInt32LSB: info = {lsb, 4, 32, false}; return true;
    case ASIOSTFloat32LSB: info = {lsb, 4, 32, true}; return true;
    case ASIOSTFloat64LSB: info = {lsb, 8, 64, true}; return true;
    case ASIOSTInt32LSB16: info = {lsb, 4, 16, false}; return true;
    case ASIOSTInt32LSB18: info = {lsb, 4, 18, false}; return true;
    case ASIOSTInt32LSB20: info = {lsb, 4, 20, false}; return true;
    case ASIOSTInt32LSB24: info = {lsb, 4, 24, false}; return true;
    default: return false;
    }
}

}  // namespace

bool CAsioSampleCodec::IsSupported(ASIOSampleType type)
{
    TypeInfo info;
    return type >= 0 && Describe(type, info);
}

CAsioSampleCodec::CAsioSampleCodec(ASIOSampleType type) : m_type(type)
{
    TypeInfo info{};
    if (!IsSupported(type))
        return;
    Describe(type, info);
    m_bytes = info.bytes;
    m_bits = info.bits;
    m_float = info.isFloat;
    m_bigEndian = type < ASIOSTInt16LSB;
}

void CAsioSampleCodec::StoreLittle(const uint8_t* little, uint8_t* out) const
{
    if (m_bigEndian)
        std::reverse_copy(little, little + m_bytes, out);
    else
        std::memcpy(out, little, m_bytes);
}

void CAsioSampleCodec::Encode(double x, uint8_t* out) const
{
    x = std::clamp(x, -1.0, 1.0);
    uint8_t little[8];
    if (m_float && m_bytes == 4) {
        const float f = static_cast<float>(x);
        std::memcpy(little, &f, 4);
    } else if (m_float) {
        std::memcpy(little, &x, 8);
    } else {
        // With 16 bits full scale is 32767, so 0.5 gives 16383.5 and rounds to 16384, while -1
        // gives -32767; -32768 is never produced.
        const double fullScale = std::ldexp(1.0, static_cast<int>(m_bits) - 1) - 1.0;
        const int32_t v = static_cast<int32_t>(std::llround(x * fullScale));
        std::memcpy(little, &v, 4);   // little-endian host: the low m_bytes bytes are the sample
    }
    StoreLittle(little, out);
}

void CAsioSampleCodec::ToWav(const uint8_t* in, uint8_t* out) const
{
    uint8_t little[8];
    if (m_bigEndian)
        std::reverse_copy(in, in + m_bytes, little);
    else
        std::memcpy(little, in, m_bytes);
    if (!m_float && m_bytes == 4 && m_bits < 32) {
        uint32_t v;
        std::memcpy(&v, little, 4);
        // Moves the sample to the top of the container and drops the sign-extension bits: with 24
        // bits the shift is 8 and 0x007FFFFF becomes 0x7FFFFF00. Being unsigned, v shifts negative
        // samples without trouble.
        v <<= 32 - m_bits;
        std::memcpy(little, &v, 4);
    }
    std::memcpy(out, little, m_bytes);
}
