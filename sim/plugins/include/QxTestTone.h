// QxTestTone.dll: a VST 2 test plug-in whose output depends on the sample rate its host gave it,
// for tests that a rate change reaches the plug-ins.
//
// - Entries "VSTPluginMain" and "main". Unique id 'QxTn' (QX_TEST_TONE_UNIQUE_ID), 2 inputs,
//   2 outputs, no parameters, effect name "QxTestTone".
// - Every output carries QX_TEST_TONE_LEVEL * sin(2 pi * QX_TEST_TONE_HZ * k / rate): rate is the
//   last effSetSampleRate (44100 before any), k counts the frames made since the last resume
//   (effMainsChanged 1). The inputs are not used. So a host that runs the plug-in at another
//   rate than it told it hears the tone off pitch by the ratio of the two rates.
// - processReplacing and process (accumulating). No control functions.
#pragma once

#define QX_TEST_TONE_UNIQUE_ID 0x5178546E  // 'QxTn'
#define QX_TEST_TONE_HZ 1000
#define QX_TEST_TONE_LEVEL 0.5f
