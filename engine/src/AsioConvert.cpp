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

// Inline here so that the conversion loops can work on several samples at once.
inline float ClipSample(float x)
{
    const float a = fabsf(x + 1.0f);
    const float b = fabsf(x - 1.0f);
    const float d = a - b;
    return d * 0.5f;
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
    return (int32_t)(ClipSample(x) * kInt24Scale - 0.5f);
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
    const int32_t v = (int32_t)(ClipSample(x) * kInt16OutScale - 0.5f);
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
    const double d = (double)ClipSample(x);
    memcpy(b, &d, 8);
}

// One loop per type, so the per-sample work has no branch on the type; reversed samples go
// through a small byte copy first. Samples in their own byte order go in groups of GROUP through
// a local copy, a straight run the compiler turns into vector instructions (the driver's thread
// converts every channel of every block).
const long GROUP = 8;

template <int SIZE, float (*decode)(const uint8_t*)>
void DecodeLoop(const uint8_t* p, float* dst, long n, bool reverse)
{
    uint8_t bytes[SIZE];
    long i = 0;
    if (!reverse)
        for (; i + GROUP <= n; i += GROUP)
        {
            uint8_t group[GROUP * SIZE];
            memcpy(group, p + i * SIZE, sizeof(group));
            for (long k = 0; k < GROUP; ++k)
                dst[i + k] = decode(group + k * SIZE);
        }
    for (; i < n; ++i)
    {
        Fetch(p + i * SIZE, SIZE, reverse, bytes);
        dst[i] = decode(bytes);
    }
}

template <int SIZE, void (*encode)(float, uint8_t*)>
void EncodeLoop(const float* src, uint8_t* p, long n, bool reverse)
{
    uint8_t bytes[SIZE];
    long i = 0;
    if (!reverse)
        for (; i + GROUP <= n; i += GROUP)
        {
            uint8_t group[GROUP * SIZE];
            for (long k = 0; k < GROUP; ++k)
                encode(src[i + k], group + k * SIZE);
            memcpy(p + i * SIZE, group, sizeof(group));
        }
    for (; i < n; ++i)
    {
        encode(src[i], bytes);
        Store(bytes, SIZE, reverse, p + i * SIZE);
    }
}

inline float DecodeFloat32(const uint8_t* b)
{
    float x;
    memcpy(&x, b, 4);
    return x;
}

inline void EncodeFloat32(float x, uint8_t* b)
{
    memcpy(b, &x, 4);
}

// The 32-bit integer containers, one instance per number of significant bits.
template <int BITS>
float DecodeInt32(const uint8_t* b)
{
    int32_t s;
    memcpy(&s, b, 4);
    return Int24ToFloat(To24(s, BITS));
}

template <int BITS>
void EncodeInt32(float x, uint8_t* b)
{
    const int32_t v = From24(FloatToInt24(x), BITS);
    memcpy(b, &v, 4);
}

template <int BITS>
void DecodeContainer(const SFormat& f, const uint8_t* p, float* dst, long n)
{
    DecodeLoop<4, DecodeInt32<BITS>>(p, dst, n, f.bigEndian);
}

template <int BITS>
void EncodeContainer(const SFormat& f, const float* src, uint8_t* p, long n)
{
    EncodeLoop<4, EncodeInt32<BITS>>(src, p, n, f.bigEndian);
}

void Decode(const SFormat& f, const uint8_t* p, float* dst, long n)
{
    switch (f.twin)
    {
    case ASIOSTInt16LSB: DecodeLoop<2, DecodeInt16>(p, dst, n, f.bigEndian); return;
    case ASIOSTInt24LSB: DecodeLoop<3, DecodeInt24>(p, dst, n, f.bigEndian); return;
    case ASIOSTFloat64LSB: DecodeLoop<8, DecodeFloat64>(p, dst, n, f.bigEndian); return;
    case ASIOSTFloat32LSB: DecodeLoop<4, DecodeFloat32>(p, dst, n, f.bigEndian); return;
    case ASIOSTInt32LSB16: DecodeContainer<16>(f, p, dst, n); return;
    case ASIOSTInt32LSB18: DecodeContainer<18>(f, p, dst, n); return;
    case ASIOSTInt32LSB20: DecodeContainer<20>(f, p, dst, n); return;
    case ASIOSTInt32LSB24: DecodeContainer<24>(f, p, dst, n); return;
    default: DecodeContainer<32>(f, p, dst, n); return;
    }
}

void Encode(const SFormat& f, const float* src, uint8_t* p, long n)
{
    switch (f.twin)
    {
    case ASIOSTInt16LSB: EncodeLoop<2, EncodeInt16>(src, p, n, f.bigEndian); return;
    case ASIOSTInt24LSB: EncodeLoop<3, EncodeInt24>(src, p, n, f.bigEndian); return;
    case ASIOSTFloat64LSB: EncodeLoop<8, EncodeFloat64>(src, p, n, f.bigEndian); return;
    case ASIOSTFloat32LSB: EncodeLoop<4, EncodeFloat32>(src, p, n, f.bigEndian); return;
    case ASIOSTInt32LSB16: EncodeContainer<16>(f, src, p, n); return;
    case ASIOSTInt32LSB18: EncodeContainer<18>(f, src, p, n); return;
    case ASIOSTInt32LSB20: EncodeContainer<20>(f, src, p, n); return;
    case ASIOSTInt32LSB24: EncodeContainer<24>(f, src, p, n); return;
    default: EncodeContainer<32>(f, src, p, n); return;
    }
}
}  // namespace

float CAsioConvert::Clip(float x)
{
    return ClipSample(x);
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
