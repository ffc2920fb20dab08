#include "AsioConvert.h"
#include <math.h>
#include <string.h>

namespace
{
const float kInt16InScale = 3.0518040e-05f;    // slightly below 1 / 32767.5
const float kInt16OutScale = 32767.506f;       // 32767.505859375 in single precision
const float kInt24Scale = 8388608.0f;          // 2^23
const float kInt24InScale = 1.0f / 8388608.0f;

// The little-endian twin of a type, its significant bits for the 32-bit containers, and whether
// its bytes are reversed.
struct SFormat
{
    ASIOSampleType twin;
    int bits;
    bool bigEndian;
};

bool Describe(ASIOSampleType type, SFormat& f)
{
    f.bigEndian = type < ASIOSTInt16LSB;
    f.twin = f.bigEndian ? type + ASIOSTInt16LSB : type;
    switch (f.twin)
    {
    case ASIOSTInt16LSB: f.bits = 16; return true;
    case ASIOSTInt24LSB: f.bits = 24; return true;
    case ASIOSTInt32LSB: f.bits = 32; return true;
    case ASIOSTFloat32LSB: f.bits = 32; return true;
    case ASIOSTFloat64LSB: f.bits = 64; return true;
    case ASIOSTInt32LSB16: f.bits = 16; return true;
    case ASIOSTInt32LSB18: f.bits = 18; return true;
    case ASIOSTInt32LSB20: f.bits = 20; return true;
    case ASIOSTInt32LSB24: f.bits = 24; return true;
    default: return false;
    }
}

int SizeOf(ASIOSampleType twin)
{
    switch (twin)
    {
    case ASIOSTInt16LSB: return 2;
    case ASIOSTInt24LSB: return 3;
    case ASIOSTFloat64LSB: return 8;
    default: return 4;
    }
}

// One sample's bytes, in little-endian order whatever the driver's order is.
inline void Fetch(const uint8_t* p, int size, bool reverse, uint8_t* out)
{
    for (int b = 0; b < size; ++b)
        out[b] = reverse ? p[size - 1 - b] : p[b];
}

inline void Store(const uint8_t* in, int size, bool reverse, uint8_t* p)
{
    for (int b = 0; b < size; ++b)
        p[reverse ? size - 1 - b : b] = in[b];
}

// A 32-bit container of B significant bits to and from the 24-bit scale.
inline int32_t To24(int32_t s, int bits)
{
    return bits < 24 ? (int32_t)((uint32_t)s << (24 - bits)) : s >> (bits - 24);
}

inline int32_t From24(int32_t v, int bits)
{
    return bits < 24 ? v >> (24 - bits) : (int32_t)((uint32_t)v << (bits - 24));
}

inline float Int24ToFloat(int32_t v)
{
    return ((float)v + 0.5f) * kInt24InScale;
}

inline int32_t FloatToInt24(float x)
{
    return (int32_t)(CAsioConvert::Clip(x) * kInt24Scale - 0.5f);
}

inline float DecodeInt16(const uint8_t* b)
{
    const int16_t s = (int16_t)(b[0] | b[1] << 8);
    return ((float)s + 0.5f) * kInt16InScale;
}

inline float DecodeInt24(const uint8_t* b)
{
    int32_t v = (int32_t)(b[0] | b[1] << 8 | (uint32_t)b[2] << 16);
    if (v & 0x800000)
        v -= 0x1000000;
    return Int24ToFloat(v);
}

inline float DecodeFloat64(const uint8_t* b)
{
    double d;
    memcpy(&d, b, 8);
    return (float)d;
}

inline void EncodeInt16(float x, uint8_t* b)
{
    const int32_t v = (int32_t)(CAsioConvert::Clip(x) * kInt16OutScale - 0.5f);
    b[0] = (uint8_t)v;
    b[1] = (uint8_t)(v >> 8);
}

inline void EncodeInt24(float x, uint8_t* b)
{
    const int32_t v = FloatToInt24(x);
    b[0] = (uint8_t)v;
    b[1] = (uint8_t)(v >> 8);
    b[2] = (uint8_t)(v >> 16);
}

inline void EncodeFloat64(float x, uint8_t* b)
{
    const double d = (double)CAsioConvert::Clip(x);
    memcpy(b, &d, 8);
}

// One loop per type, so the per-sample work has no branch on the type; reversed samples go
// through a small byte copy first.
template <int SIZE, class DECODE>
void DecodeLoop(const uint8_t* p, float* dst, long n, bool reverse, DECODE decode)
{
    uint8_t bytes[SIZE];
    if (!reverse)
        for (long i = 0; i < n; ++i)
            dst[i] = decode(p + i * SIZE);
    else
        for (long i = 0; i < n; ++i)
        {
            Fetch(p + i * SIZE, SIZE, true, bytes);
            dst[i] = decode(bytes);
        }
}

template <int SIZE, class ENCODE>
void EncodeLoop(const float* src, uint8_t* p, long n, bool reverse, ENCODE encode)
{
    uint8_t bytes[SIZE];
    if (!reverse)
        for (long i = 0; i < n; ++i)
            encode(src[i], p + i * SIZE);
    else
        for (long i = 0; i < n; ++i)
        {
            encode(src[i], bytes);
            Store(bytes, SIZE, true, p + i * SIZE);
        }
}

void Decode(const SFormat& f, const uint8_t* p, float* dst, long n)
{
    const int bits = f.bits;
    switch (f.twin)
    {
    case ASIOSTInt16LSB: DecodeLoop<2>(p, dst, n, f.bigEndian, DecodeInt16); return;
    case ASIOSTInt24LSB: DecodeLoop<3>(p, dst, n, f.bigEndian, DecodeInt24); return;
    case ASIOSTFloat64LSB: DecodeLoop<8>(p, dst, n, f.bigEndian, DecodeFloat64); return;
    case ASIOSTFloat32LSB:
        DecodeLoop<4>(p, dst, n, f.bigEndian, [](const uint8_t* b) {
            float x;
            memcpy(&x, b, 4);
            return x;
        });
        return;
    default:
        DecodeLoop<4>(p, dst, n, f.bigEndian, [bits](const uint8_t* b) {
            int32_t s;
            memcpy(&s, b, 4);
            return Int24ToFloat(To24(s, bits));
        });
        return;
    }
}

void Encode(const SFormat& f, const float* src, uint8_t* p, long n)
{
    const int bits = f.bits;
    switch (f.twin)
    {
    case ASIOSTInt16LSB: EncodeLoop<2>(src, p, n, f.bigEndian, EncodeInt16); return;
    case ASIOSTInt24LSB: EncodeLoop<3>(src, p, n, f.bigEndian, EncodeInt24); return;
    case ASIOSTFloat64LSB: EncodeLoop<8>(src, p, n, f.bigEndian, EncodeFloat64); return;
    case ASIOSTFloat32LSB:
        EncodeLoop<4>(src, p, n, f.bigEndian, [](float x, uint8_t* b) { memcpy(b, &x, 4); });
        return;
    default:
        EncodeLoop<4>(src, p, n, f.bigEndian, [bits](float x, uint8_t* b) {
            const int32_t v = From24(FloatToInt24(x), bits);
            memcpy(b, &v, 4);
        });
        return;
    }
}
}  // namespace

float CAsioConvert::Clip(float x)
{
    const float a = fabsf(x + 1.0f);
    const float b = fabsf(x - 1.0f);
    const float d = a - b;
    return d * 0.5f;
}

int CAsioConvert::BytesPerSample(ASIOSampleType type)
{
    SFormat f;
    return Describe(type, f) ? SizeOf(f.twin) : 0;
}

bool CAsioConvert::ToFloat(ASIOSampleType type, const void* src, float* dst, long n)
{
    SFormat f;
    if (!Describe(type, f) || src == nullptr || dst == nullptr)
        return false;
    Decode(f, (const uint8_t*)src, dst, n);
    return true;
}

bool CAsioConvert::FromFloat(ASIOSampleType type, const float* src, void* dst, long n)
{
    SFormat f;
    if (!Describe(type, f) || src == nullptr || dst == nullptr)
        return false;
    Encode(f, src, (uint8_t*)dst, n);
    return true;
}
