// QxTestSlow.dll: a VST 2 test plug-in that takes a set time for every block it processes, for
// tests of the audio thread's hand-over and time-outs.
//
// - Entries "VSTPluginMain" and "main". Unique id 'QxSl' (QX_TEST_SLOW_UNIQUE_ID), 2 inputs,
//   2 outputs, effect name "QxTestSlow".
// - Parameter 0 "Sleep" (label "ms"): value v in 0..1 gives round(v * 1000) ms
//   (QX_TEST_SLOW_MAX_MS); initial value 0.1 (100 ms). E.g. setParameter(0, 0.7f) for 700 ms.
// - processReplacing and process (accumulating) sleep that long, then pass the input through
//   (output c = input c; the accumulating form adds it) and count the block.
//
// Control function (GetProcAddress on the same module the host loaded):
//   int32_t __cdecl QxTestSlow_GetBlockCount(AEffect* effect)
//     Blocks whose processing has finished (the count rises after the sleep); 0 for a null effect.
#pragma once

#include <cstdint>

#define QX_TEST_SLOW_UNIQUE_ID 0x5178536C  // 'QxSl'
#define QX_TEST_SLOW_MAX_MS 1000

struct AEffect;
typedef int32_t(__cdecl* QxTestSlow_GetBlockCountProc)(AEffect* effect);
