// QxTestRecorder.dll: a VST 2 test plug-in that records everything a host does with it, so a test
// can assert a host's exact load sequence and its answers.
//
// Libraries built from the same code, differing only in the entry names they export:
//   "QxTestRecorder.dll"          exports "VSTPluginMain" and "main"
//   "QxTestRecorderOldMain.dll"   exports "main" only (an old-style plug-in)
//   "QxTestRecorderUpperMain.dll" exports "MAIN" only (no entry a host may use)
// Each is a separate module with its own configuration and log.
//
// Use: the test loads the library itself first (LoadLibrary), configures it through the control
// functions below (GetProcAddress on that module), then lets the host load the same path; the
// host gets the same module, so the configuration is in effect when the host calls the entry.
// The configuration and log live as long as the module (they survive effClose).
//
// Defaults (also after QxTestRecorder_Reset): magic 'VstP', unique id 'QxRc'
// (QX_TEST_RECORDER_UNIQUE_ID), 2 inputs, 2 outputs, 1 parameter (named "Param1", "Param2", ...; 0..1, initially 0),
// 1 program, flags effFlagsCanReplacing, effect name "QxTestRecorder", entry succeeds, no
// scheduled host calls, dispatcher answers as below, empty log.
// Default dispatcher answers: effGetEffectName/effGetProductString give "QxTestRecorder" and
// answer 1, effGetVendorString "QX47 Tests" (1), effGetVstVersion 2400, effCanDo -1, effGetParam*
// and effGetProgramName* fill their texts, every other opcode 0. Processing copies input c to
// output c (outputs without an input are silent, or carry the fill level); the accumulating form
// adds it.
//
// What is logged, in order, each as one QxRecorderEntry:
// - QXREC_ENTRY: an entry function was called (text = the exported name it was called by, opcode
//   = 0, effect = the AEffect it returns or null). Logged first, before its host calls.
// - QXREC_DISPATCH: every dispatcher call (opcode, index, value, ptr, opt as received; result =
//   the answer given; text = the query string for effCanDo / effSetProgramName /
//   effString2Parameter, or the text written for opcodes that fill a string). Logged before the
//   host calls it triggers; effClose is logged and then the plug-in frees itself.
// - QXREC_HOSTCALL: every call the recorder makes to its host (opcode, index, value, ptr, opt as
//   sent; result = the host's answer; effect = the AEffect passed, null for QXREC_AT_ENTRY_NULL;
//   text = the string at ptr after the call for audioMasterGetVendorString,
//   audioMasterGetProductString, audioMasterCanDo and any negative (vendor) opcode with a ptr, or
//   the string the host answered for audioMasterGetDirectory).
// - QXREC_SETPARAM / QXREC_GETPARAM: setParameter / getParameter (opcode = parameter index,
//   opt = the value set / answered).
// Processing calls are only counted (QxTestRecorder_GetProcessCount), since a streaming host
// makes thousands of them. The log holds QX_TEST_RECORDER_LOG_CAPACITY entries; later ones are
// counted but dropped. Read it while the plug-in is idle (entries are written without a lock).
//
// Control functions, all extern "C" __cdecl, exported by name:
//   void     QxTestRecorder_Reset(void)
//   void     QxTestRecorder_SetIdentity(int32_t magic, int32_t uniqueId)
//   void     QxTestRecorder_SetShape(int32_t numInputs, int32_t numOutputs, int32_t numParams,
//                                    int32_t numPrograms, int32_t flags)
//              inputs and outputs are limited to 0..32, parameters to 0..64.
//   void     QxTestRecorder_SetEntryFails(int32_t fails)
//              nonzero: the entry still logs and makes its host calls, then returns null.
//   void     QxTestRecorder_SetFill(float level)
//              outputs without an input of their own carry this constant instead of silence
//              (0, the default, is silence); read per processing call.
//   int32_t  QxTestRecorder_SetAnswer(int32_t opcode, intptr_t answer)
//              the dispatcher answers `answer` to this opcode (0..127) instead of its default
//              (string-filling opcodes then write nothing); 1, or 0 for an opcode out of range.
//   int32_t  QxTestRecorder_AddHostCall(int32_t when, int32_t opcode, int32_t index,
//                                       intptr_t value, void* ptr, float opt)
//              schedules a host call; `when` is QXREC_AT_ENTRY_NULL, QXREC_AT_ENTRY,
//              QXREC_AT_PROCESS or a dispatcher opcode 0..127 (made on receipt of that opcode,
//              before answering it; every time it is received). Calls of the same moment are
//              made in the order added. ptr = QXREC_OWN_BUFFER passes a zeroed 512-byte buffer of
//              the recorder's. 1, or 0 when the schedule (QX_TEST_RECORDER_MAX_CALLS) is full or
//              `when` is invalid.
//   int32_t  QxTestRecorder_GetLog(QxRecorderEntry* entries, int32_t capacity)
//              copies up to `capacity` entries (entries may be null with capacity 0) and answers
//              how many were logged in all (dropped ones included).
//   int32_t  QxTestRecorder_GetProcessCount(int32_t which)
//              calls of QXREC_PROCESS_REPLACING, QXREC_PROCESS_ACCUMULATING or
//              QXREC_PROCESS_DOUBLE since the last reset.
//   AEffect* QxTestRecorder_GetLastEffect(void)
//              the AEffect most recently returned by an entry, null after its effClose.
#pragma once

#include <cstdint>

#define QX_TEST_RECORDER_UNIQUE_ID 0x51785263  // 'QxRc'
#define QX_TEST_RECORDER_LOG_CAPACITY 4096
#define QX_TEST_RECORDER_MAX_CALLS 64

// Log entry kinds.
#define QXREC_ENTRY 1
#define QXREC_DISPATCH 2
#define QXREC_HOSTCALL 3
#define QXREC_SETPARAM 4
#define QXREC_GETPARAM 5

// Moments of a scheduled host call (besides a dispatcher opcode 0..127).
#define QXREC_AT_ENTRY_NULL (-1)  // in the entry, before the AEffect exists; null effect argument
#define QXREC_AT_ENTRY (-2)       // in the entry, with the AEffect about to be returned
#define QXREC_AT_PROCESS (-3)     // in every processing call (on the host's audio thread)

#define QXREC_OWN_BUFFER (reinterpret_cast<void*>(static_cast<intptr_t>(1)))

// Processing forms counted.
#define QXREC_PROCESS_REPLACING 0
#define QXREC_PROCESS_ACCUMULATING 1
#define QXREC_PROCESS_DOUBLE 2

struct AEffect;

struct QxRecorderEntry {
    int32_t kind;  // QXREC_...
    int32_t opcode;
    int32_t index;
    float opt;
    intptr_t value;
    void* ptr;
    intptr_t result;
    AEffect* effect;
    char text[64];  // NUL-terminated, cut at 63 characters
};

typedef void(__cdecl* QxTestRecorder_ResetProc)(void);
typedef void(__cdecl* QxTestRecorder_SetIdentityProc)(int32_t magic, int32_t uniqueId);
typedef void(__cdecl* QxTestRecorder_SetShapeProc)(int32_t numInputs, int32_t numOutputs, int32_t numParams,
                                                   int32_t numPrograms, int32_t flags);
typedef void(__cdecl* QxTestRecorder_SetEntryFailsProc)(int32_t fails);
typedef void(__cdecl* QxTestRecorder_SetFillProc)(float level);
typedef int32_t(__cdecl* QxTestRecorder_SetAnswerProc)(int32_t opcode, intptr_t answer);
typedef int32_t(__cdecl* QxTestRecorder_AddHostCallProc)(int32_t when, int32_t opcode, int32_t index,
                                                         intptr_t value, void* ptr, float opt);
typedef int32_t(__cdecl* QxTestRecorder_GetLogProc)(QxRecorderEntry* entries, int32_t capacity);
typedef int32_t(__cdecl* QxTestRecorder_GetProcessCountProc)(int32_t which);
typedef AEffect*(__cdecl* QxTestRecorder_GetLastEffectProc)(void);
