#pragma once
// Block copies and clears for the audio thread. A block is short (typically 64 to 512 samples)
// and the graph copies several per node and block, so the call into the C runtime (through its
// import thunk, with its size dispatch) costs as much as the copy; these stay inline and move 16
// samples per step with fixed-size copies the compiler turns into vector moves.
#include <stddef.h>
#include <string.h>

class CAudioBlock
{
public:
    enum { STEP = 16 };

    // Source and destination must not overlap.
    static void Copy(float* __restrict pDst, const float* __restrict pSrc, long n)
    {
        long i = 0;
        for (; i + STEP <= n; i += STEP)
            __builtin_memcpy(pDst + i, pSrc + i, STEP * sizeof(float));
        for (; i < n; ++i)
            pDst[i] = pSrc[i];
    }

    static void Zero(float* pDst, long n)
    {
        static const float kZeros[STEP] = {};
        long i = 0;
        for (; i + STEP <= n; i += STEP)
            __builtin_memcpy(pDst + i, kZeros, STEP * sizeof(float));
        for (; i < n; ++i)
            pDst[i] = 0.0f;
    }
};
