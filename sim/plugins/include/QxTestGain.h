// QxTestGain.dll: a VST 2 test plug-in that multiplies its input by a gain.
//
// Behaviour (fixed, for tests that check samples exactly):
// - Entry functions "VSTPluginMain" and "main" (same behaviour). Magic 'VstP', unique id 'QxGn'
//   (QX_TEST_GAIN_UNIQUE_ID), 2 inputs, 2 outputs, 1 program, effect name "QxTestGain".
// - One parameter, index 0, named "Gain", label "x": parameter value v in 0..1 (clamped) gives
//   the linear factor g = 2 * v. The initial value is 0.5, so a freshly loaded plug-in passes
//   its input through unchanged (g = 1). effGetParamDisplay shows g with three decimals.
// - processReplacing: out[c][i] = in[c][i] * g for c = 0, 1 (in place allowed).
//   process (accumulating): out[c][i] += in[c][i] * g.
//   processDoubleReplacing (flag effFlagsCanDoubleReplacing): the same in double precision.
// - No latency, no tail, no editor, no state between blocks.
// It has no control functions: everything goes through the VST 2 interface.
#pragma once

#define QX_TEST_GAIN_UNIQUE_ID 0x5178476E  // 'QxGn'
