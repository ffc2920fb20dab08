// QxTestHang.dll: a VST 2 test plug-in whose block never returns, for tests of how a host stops,
// unloads and ends while a block is stuck in a plug-in.
//
// - Entries "VSTPluginMain" and "main". Unique id 'QxHg' (QX_TEST_HANG_UNIQUE_ID), 2 inputs,
//   2 outputs, effect name "QxTestHang", no parameters.
// - processReplacing and process count the block as entered, set the process's entered event and
//   then wait until a test releases the plug-in: without a release the calling thread stays in
//   the plug-in until the process ends. Released, the block (and every later one) passes its
//   inputs through (output c = input c) and returns.
// - The entered event is the manual-reset event named QX_TEST_HANG_EVENT_FORMAT with the process
//   id, so a test of another process sees the block stuck: OpenEventW(SYNCHRONIZE, FALSE, name).
//
// Control function (GetProcAddress on the same module the host loaded):
//   int32_t __cdecl QxTestHang_GetStuckCount(AEffect* effect)
//     Blocks inside the plug-in now (entered and not released); 0 for a null effect.
//   void __cdecl QxTestHang_Release(AEffect* effect)
//     Lets the plug-in's waiting blocks go and makes it pass every later block through.
#pragma once

#include <cstdint>

#define QX_TEST_HANG_UNIQUE_ID 0x51784867  // 'QxHg'
#define QX_TEST_HANG_EVENT_FORMAT L"Local\\QxTestHang.Entered.%lu"

struct AEffect;
typedef int32_t(__cdecl* QxTestHang_GetStuckCountProc)(AEffect* effect);
typedef void(__cdecl* QxTestHang_ReleaseProc)(AEffect* effect);
