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
//
// QxTestGainEditor.dll is the same plug-in with an editor and programs, for the plug-in windows:
// - effFlagsHasEditor; the editor is QX_TEST_GAIN_EDITOR_WIDTH x QX_TEST_GAIN_EDITOR_HEIGHT pixels,
//   a child window of the host's window holding a trackbar (range 0..100) over the gain
//   parameter; moving it sets the parameter and calls audioMasterAutomate. effEditIdle is counted.
// - Four programs: "Unity" (0.5), unnamed (0.25), "Double" (1.0), unnamed (0.0); setting a program
//   sets the gain parameter to its value; program 0 is current at the start.
#pragma once

#define QX_TEST_GAIN_UNIQUE_ID 0x5178476E  // 'QxGn'
#define QX_TEST_GAIN_EDITOR_WIDTH 240
#define QX_TEST_GAIN_EDITOR_HEIGHT 90
#define QX_TEST_GAIN_PROGRAMS 4
