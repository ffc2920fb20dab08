// QxTestLevel.dll: a VST 2 test plug-in that passes its input through and records its level.
//
// - Entries "VSTPluginMain" and "main". Unique id 'QxLv' (QX_TEST_LEVEL_UNIQUE_ID), 2 inputs,
//   2 outputs, no parameters, effect name "QxTestLevel".
// - processReplacing and process (accumulating) copy input c to output c (the accumulating form
//   adds it) and record, per channel, over every frame processed since the last reset: the peak
//   (largest absolute sample), the RMS (square root of the mean square) and the frame count.
// - The record restarts on resume (effMainsChanged 1) and after QxTestLevel_Reset.
//
// Control functions (resolve them with GetProcAddress on the same module the host loaded):
//   int32_t __cdecl QxTestLevel_Read(AEffect* effect, int32_t channel, float* peak, float* rms,
//                                    int64_t* frames)
//     Copies the channel's record (any out-pointer may be null); 1 on success, 0 for a null effect
//     or a channel outside 0..1. Safe while the audio thread processes: it never sees a half-
//     written record.
//   void __cdecl QxTestLevel_Reset(AEffect* effect)
//     Asks for a fresh record; the audio thread clears it at the start of its next block, so
//     readings taken before that block still show the old record.
// `effect` is the AEffect this library's entry returned, still open (not closed by effClose).
#pragma once

#include <cstdint>

#define QX_TEST_LEVEL_UNIQUE_ID 0x51784C76  // 'QxLv'

struct AEffect;
typedef int32_t(__cdecl* QxTestLevel_ReadProc)(AEffect* effect, int32_t channel, float* peak, float* rms,
                                               int64_t* frames);
typedef void(__cdecl* QxTestLevel_ResetProc)(AEffect* effect);
