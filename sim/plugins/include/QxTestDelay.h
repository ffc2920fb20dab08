// QxTestDelay.dll: a VST 2 test plug-in that delays both channels by a whole number of samples.
//
// - Entries "VSTPluginMain" and "main". Unique id 'QxDl' (QX_TEST_DELAY_UNIQUE_ID), 2 inputs,
//   2 outputs, effect name "QxTestDelay".
// - Parameter 0 "Delay" (label "smp"): value v in 0..1 gives d = round(v * 4096) samples
//   (QX_TEST_DELAY_MAX_SAMPLES); a value of n / 4096.0f is exact. Initial value 0 (no delay).
// - Output c at frame t is input c at frame t - d across block boundaries; before the first
//   input the delay line holds silence. Resume (effMainsChanged 1) clears the delay line.
// - processReplacing and process (accumulating). No control functions.
#pragma once

#define QX_TEST_DELAY_UNIQUE_ID 0x5178446C  // 'QxDl'
#define QX_TEST_DELAY_MAX_SAMPLES 4096
