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

// The sample codecs: each takes and gives a sample as its container type in little-endian order
// (Raw), so that a group of samples is an array the compiler can convert with vector instructions.
struct SInt16
{
    using Raw = int16_t;
    static float Decode(Raw s) { return ((float)s + 0.5f) * kInt16InScale; }
    static Raw Encode(float x) { return (Raw)(int32_t)(ClipSample(x) * kInt16OutScale - 0.5f); }
};

struct SInt24
{
    struct Raw
    {
        uint8_t b[3];
    };
    static float Decode(Raw r)
    {
        int32_t v = (int32_t)(r.b[0] | r.b[1] << 8 | (uint32_t)r.b[2] << 16);
        if (v & 0x800000)
            v -= 0x1000000;
        return Int24ToFloat(v);
    }
    static Raw Encode(float x)
    {
        const int32_t v = FloatToInt24(x);
        return Raw{{(uint8_t)v, (uint8_t)(v >> 8), (uint8_t)(v >> 16)}};
    }
};

struct SFloat32
{
    using Raw = float;
    static float Decode(Raw x) { return x; }
    static Raw Encode(float x) { return x; }
};

struct SFloat64
{
    using Raw = double;
    static float Decode(Raw d) { return (float)d; }
    static Raw Encode(float x) { return (double)ClipSample(x); }
};

// A 32-bit integer container of BITS significant bits.
template <int BITS>
struct SInt32
{
    using Raw = int32_t;
    static float Decode(Raw s) { return Int24ToFloat(To24(s, BITS)); }
    static Raw Encode(float x) { return From24(FloatToInt24(x), BITS); }
};

// One loop per type, so the per-sample work has no branch on the type. Samples in their own byte
// order go in groups of GROUP through local arrays of the container type: a straight run of
// fixed length, which the compiler turns into vector instructions (the driver's thread converts
// every channel of every block). Reversed samples and the last few go one by one.
const long GROUP = 8;

template <class Codec>
void DecodeLoop(const uint8_t* p, float* dst, long n, bool reverse)
{
    using Raw = typename Codec::Raw;
    long i = 0;
    if (!reverse)
        for (; i + GROUP <= n; i += GROUP)
        {
            Raw raw[GROUP];
            float x[GROUP];
            memcpy(raw, p + i * sizeof(Raw), sizeof(raw));
            for (long k = 0; k < GROUP; ++k)
                x[k] = Codec::Decode(raw[k]);
            memcpy(dst + i, x, sizeof(x));
        }
    for (; i < n; ++i)
    {
        Raw raw;
        Fetch(p + i * sizeof(Raw), (int)sizeof(Raw), reverse, (uint8_t*)&raw);
        dst[i] = Codec::Decode(raw);
    }
}

template <class Codec>
void EncodeLoop(const float* src, uint8_t* p, long n, bool reverse)
{
    using Raw = typename Codec::Raw;
    long i = 0;
    if (!reverse)
        for (; i + GROUP <= n; i += GROUP)
        {
            float x[GROUP];
            Raw raw[GROUP];
            memcpy(x, src + i, sizeof(x));
            for (long k = 0; k < GROUP; ++k)
                raw[k] = Codec::Encode(x[k]);
            memcpy(p + i * sizeof(Raw), raw, sizeof(raw));
        }
    for (; i < n; ++i)
    {
        const Raw raw = Codec::Encode(src[i]);
        Store((const uint8_t*)&raw, (int)sizeof(Raw), reverse, p + i * sizeof(Raw));
    }
}

// Hands fn the codec of the driver's sample type (an empty tag whose type picks the loop).
template <class Fn>
void WithCodec(const SFormat& f, Fn fn)
{
    switch (f.twin)
    {
    case ASIOSTInt16LSB: fn(SInt16{}); return;
    case ASIOSTInt24LSB: fn(SInt24{}); return;
    case ASIOSTFloat64LSB: fn(SFloat64{}); return;
    case ASIOSTFloat32LSB: fn(SFloat32{}); return;
    case ASIOSTInt32LSB16: fn(SInt32<16>{}); return;
    case ASIOSTInt32LSB18: fn(SInt32<18>{}); return;
    case ASIOSTInt32LSB20: fn(SInt32<20>{}); return;
    case ASIOSTInt32LSB24: fn(SInt32<24>{}); return;
    default: fn(SInt32<32>{}); return;
    }
}

void Decode(const SFormat& f, const uint8_t* p, float* dst, long n)
{
    WithCodec(f, [&](auto codec) { DecodeLoop<decltype(codec)>(p, dst, n, f.bigEndian); });
}

void Encode(const SFormat& f, const float* src, uint8_t* p, long n)
{
    WithCodec(f, [&](auto codec) { EncodeLoop<decltype(codec)>(src, p, n, f.bigEndian); });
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
