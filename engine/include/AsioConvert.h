#pragma once
// Sample conversions between an ASIO driver's channel buffers and the engine's 32-bit float
// buffers, for every integer and float sample type in both byte orders. Big-endian types are
// handled as their little-endian twins with the bytes of each sample reversed.
//
// Threads: called on the driver's thread (and the work thread) for every channel of every block:
// works on caller buffers only, allocates nothing.
#include <stdint.h>
#include <AsioInterface.h>
#include "SonaferExport.h"

class SONAFER_API CAsioConvert
{
public:
    // Bytes per sample of a type; 0 for a type that is not converted.
    static int BytesPerSample(ASIOSampleType type);
    // n samples of the driver's buffer into floats; false (dst untouched) for an unknown type.
    static bool ToFloat(ASIOSampleType type, const void* src, float* dst, long n);
    // n floats into the driver's buffer (clipped to -1 .. 1); false for an unknown type.
    static bool FromFloat(ASIOSampleType type, const float* src, void* dst, long n);

    // (|x + 1| - |x - 1|) / 2 in single precision: x limited to -1 .. 1.
    static float Clip(float x);
};
