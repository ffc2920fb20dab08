#pragma once
// Control API of the test KX plug-in QxTestKx.dll: a test loads the same library and calls these
// through GetProcAddress before the host loads the plug-in.
#include <stdint.h>

enum
{
    QXKX_SOUND = 0,
    QXKX_NAME_UNTERMINATED = 1,      // the record's name fills its 32 bytes
    QXKX_REGISTERS_OVERRUN = 2,      // the register byte count claims one entry more than exists
    QXKX_CODE_OVERRUN = 3,           // the same for the instructions
    QXKX_REGISTER_NAME_UNTERMINATED = 4,
    QXKX_NO_RECORD = 5,              // AEffect::user is null
};

enum
{
    QXKX_MAX_PINS = 8,
    QXKX_MAX_CODE = 16,
    QXKX_MAX_PARAMS = 160,
    QXKX_MAX_PROGRAMS = 16,
};

struct KxResources
{
    uint32_t gpr, ctrl, itram, xtram, itramSize, xtramSize;
};

typedef void (*PFN_QxKx_Configure)(int format, int damage, const KxResources* resources);
// numParams: 0 to QXKX_MAX_PARAMS.
typedef void (*PFN_QxKx_SetIdentity)(int uniqueId, int version, int numParams);
// Calls of getParameter and setParameter with an index outside numParams since the module loaded.
typedef int (*PFN_QxKx_GetOutOfRangeCalls)();
typedef struct KxMicrocode* (*PFN_QxKx_GetRecord)();
// Pins of the next load (2 and 2 by default); the record names them in0.., out0.., then "gain".
typedef void (*PFN_QxKx_SetPins)(int inputs, int outputs);
// The next load's instructions (operands index << 3 | kind over the registers above); null
// goes back to one copy per output.
typedef void (*PFN_QxKx_SetCode)(const struct KxInstruction* code, int count);
typedef void (*PFN_QxKx_SetEntryThrows)(int throws);
// readOnly: the record and both arrays lie in read-only pages; inputsFromIo: the instructions
// read hardware input 1 (an I/O operand that a routing plug-in's inputs are patched through).
typedef void (*PFN_QxKx_SetRecordMemory)(int readOnly, int inputsFromIo);
// The next load has an editor of width x height pixels (0 x 0: none, the default): a child
// window of the host's window whose slider moves parameter 0 and reports it (audioMasterAutomate).
typedef void (*PFN_QxKx_SetEditor)(int width, int height);
// The next load's programs (0: none, the default): names[i] is program i's name ("" or null for an
// unnamed one); setting program i sets parameter 0 to i / count.
typedef void (*PFN_QxKx_SetPrograms)(const char* const* names, int count);
// follows 1: from now on every parameter set also writes its value in thousandths (rounded) into
// the record's "gain" register, as a real KX effect keeps its parameters in registers.
typedef void (*PFN_QxKx_SetGainFollowsParameters)(int follows);
// Reads a live register as a KX effect's meter does: takes the DSP address that the compiler wrote
// into the named register of its own record and asks the host for the register's current value
// (vendor request 0x80000002, index 1, the address as value). *address gets the address asked
// for; the answer is the host's, or -1 when the record has no register of that name.
typedef long (*PFN_QxKx_ReadLiveRegister)(const char* name, unsigned* address);
