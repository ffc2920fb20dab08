#pragma once
// The DSP code record that a KX plug-in hands its host through AEffect::user, and its register
// and instruction entries. Shared by the host, the DSP compiler, the device library and the KX
// plug-ins themselves. The host takes a copy of the record and its arrays into the graph node when
// it loads the plug-in; the compiler writes its results (state, allocator state, addresses,
// routing patches) into that copy only.
//
// The 32-bit layout is the contract with existing plug-ins and is asserted offset by offset.
// In 64-bit processes the two pointers widen to 8 bytes and the fields after them move; host and
// plug-in of such a process share this header.
#include <stddef.h>
#include <stdint.h>

#pragma pack(push, 1)
// A register as the plug-in declares it. Format 1 uses all 44 bytes, format 0 the first 32.
struct KxRegister
{
    char name[20];       // NUL-terminated; input and output registers name the node's pins
    uint8_t type;        // KX_REG_* below
    uint8_t zero;
    uint16_t id;         // id within the plug-in; for the absolute types the DSP address claimed
    int32_t value;       // initial value; a parameter change writes the new value here
    uint16_t address;    // DSP address given by the compiler
    uint16_t unused;
    uint16_t operandUse; // format 1: 2 used as A operand, 4 as X, 8 as Y
    uint8_t extra[10];   // format 1: bit 0 of extra[2] marks a register the VU meters read
};

// One DSP instruction. Format 1 uses all 24 bytes, format 0 the first 12.
struct KxInstruction
{
    uint32_t opcode; // low byte: the DSP instruction code
    uint16_t r;      // operands: index << 3 | kind (0 own register, 1 model constant, 2 I/O channel)
    uint16_t a;
    uint16_t x;
    uint16_t y;
    uint32_t flags;  // format 1: low 16 bits 1 = Y names a register used as an immediate
    uint8_t zero[8];
};
#pragma pack(pop)

static_assert(sizeof(KxRegister) == 44, "KX register entry is 44 bytes");
static_assert(offsetof(KxRegister, type) == 20 && offsetof(KxRegister, id) == 22, "KX register layout");
static_assert(offsetof(KxRegister, value) == 24 && offsetof(KxRegister, address) == 28, "KX register layout");
static_assert(offsetof(KxRegister, operandUse) == 32 && offsetof(KxRegister, extra) == 34, "KX register layout");
static_assert(sizeof(KxInstruction) == 24, "KX instruction is 24 bytes");
static_assert(offsetof(KxInstruction, r) == 4 && offsetof(KxInstruction, a) == 6, "KX instruction layout");
static_assert(offsetof(KxInstruction, x) == 8 && offsetof(KxInstruction, y) == 10, "KX instruction layout");
static_assert(offsetof(KxInstruction, flags) == 12 && offsetof(KxInstruction, zero) == 16, "KX instruction layout");

enum
{
    KX_REG_INPUT = 1,
    KX_REG_OUTPUT = 2,
    KX_REG_CONTROL = 3,
    KX_REG_GENERAL = 4,
    KX_REG_CONSTANT = 5,
    KX_REG_ABS_INPUT = 6,
    KX_REG_ABS_OUTPUT = 7,
    KX_REG_ABS_CONTROL = 8,
    KX_REG_ITRAM_DATA = 0x10,
    KX_REG_TRAM_WRITE = 0x11,
    KX_REG_TRAM_READ = 0x12,
};

enum
{
    KX_STATE_DISCONNECTED = 0,
    KX_STATE_ACTIVE = 1,
    KX_STATE_MUTED = 3,
    KX_STATE_BYPASSED = 5,
};

enum
{
    KX_FORMAT_SMALL = 0, // 32-byte registers, 12-byte instructions
    KX_FORMAT_FULL = 1,  // 44-byte registers, 24-byte instructions
    KX_REG_SIZE_0 = 32,
    KX_REG_SIZE_1 = 44,
    KX_CODE_SIZE_0 = 12,
    KX_CODE_SIZE_1 = 24,
    KX_NAME_SIZE = 32,
    KX_REG_NAME_SIZE = 20,
};

struct KxMicrocode
{
    uint32_t format;         // 0 or 1; anything else is refused
    char name[32];           // effect name, NUL-terminated
    uint32_t pluginField24;  // the plug-in's own
    uint32_t state;          // KX_STATE_*; written by the compiler and the device library
    uint32_t gprCount;       // general registers needed (low 16 bits used)
    uint32_t ctrlCount;      // control registers needed (low 16 bits used)
    uint32_t itramCount;     // internal delay lines (low 16 bits used)
    uint32_t xtramCount;     // external delay lines (low 16 bits used)
    uint32_t itramSize;      // internal delay memory
    uint32_t xtramSize;      // external delay memory
    uint32_t pluginField44;  // the plug-in's own
    uint16_t nextItramData;  // compiler's allocator state when this effect's compilation starts
    uint16_t nextItramAddr;
    uint16_t nextXtramData;
    uint16_t nextXtramAddr;
    uint16_t nextGpr;
    uint16_t nextCtrl;
    uint16_t firstCodeLine;  // index of the effect's first line in the DSP code list
    uint16_t spare56;
    uint8_t* code;           // instruction array
    uint16_t codeBytes;      // size of the instruction array in bytes
    uint16_t spare5E;
    uint8_t* info;           // register array
    uint16_t infoBytes;      // size of the register array in bytes
    uint16_t spare66;
    int32_t itramBase;       // this effect's share of the internal delay memory (compiler)
    int32_t xtramBase;       // this effect's share of the external delay memory (compiler)
    uint8_t programId[10];   // bytes 3 and 4 hold the plug-in's unique id, low byte first
    uint8_t spare7A[6];
    uint32_t pluginField80;
    uint32_t pluginField84;

    unsigned RegisterSize() const { return format == KX_FORMAT_FULL ? KX_REG_SIZE_1 : KX_REG_SIZE_0; }
    unsigned InstructionSize() const { return format == KX_FORMAT_FULL ? KX_CODE_SIZE_1 : KX_CODE_SIZE_0; }
    uint16_t RegisterCount() const { return (uint16_t)(infoBytes / RegisterSize()); }
    uint16_t InstructionCount() const { return (uint16_t)(codeBytes / InstructionSize()); }
    // Entries of format 0 are the leading part of the full entry; bytes past it are not theirs.
    KxRegister* Register(unsigned i) const { return (KxRegister*)(info + (size_t)i * RegisterSize()); }
    KxInstruction* Instruction(unsigned i) const { return (KxInstruction*)(code + (size_t)i * InstructionSize()); }
    // Read bytewise: the field sits on an odd offset.
    uint16_t ProgramUniqueId() const { return (uint16_t)(programId[3] | (programId[4] << 8)); }
};

#if defined(_WIN64) || defined(__x86_64__)
static_assert(offsetof(KxMicrocode, code) == 0x58 && offsetof(KxMicrocode, codeBytes) == 0x60, "KX record, 64-bit");
static_assert(offsetof(KxMicrocode, info) == 0x68 && offsetof(KxMicrocode, infoBytes) == 0x70, "KX record, 64-bit");
static_assert(offsetof(KxMicrocode, itramBase) == 0x74 && offsetof(KxMicrocode, programId) == 0x7C, "KX record, 64-bit");
static_assert(offsetof(KxMicrocode, pluginField84) == 0x90 && sizeof(KxMicrocode) == 0x98, "KX record, 64-bit");
#else
static_assert(sizeof(KxMicrocode) == 0x88, "KX record header is 136 bytes");
static_assert(offsetof(KxMicrocode, code) == 0x58 && offsetof(KxMicrocode, codeBytes) == 0x5C, "KX record layout");
static_assert(offsetof(KxMicrocode, info) == 0x60 && offsetof(KxMicrocode, infoBytes) == 0x64, "KX record layout");
static_assert(offsetof(KxMicrocode, itramBase) == 0x68 && offsetof(KxMicrocode, xtramBase) == 0x6C, "KX record layout");
static_assert(offsetof(KxMicrocode, programId) == 0x70 && offsetof(KxMicrocode, spare7A) == 0x7A, "KX record layout");
static_assert(offsetof(KxMicrocode, pluginField80) == 0x80 && offsetof(KxMicrocode, pluginField84) == 0x84, "KX record layout");
#endif
static_assert(offsetof(KxMicrocode, name) == 0x04 && offsetof(KxMicrocode, pluginField24) == 0x24, "KX record layout");
static_assert(offsetof(KxMicrocode, state) == 0x28 && offsetof(KxMicrocode, gprCount) == 0x2C, "KX record layout");
static_assert(offsetof(KxMicrocode, ctrlCount) == 0x30 && offsetof(KxMicrocode, itramCount) == 0x34, "KX record layout");
static_assert(offsetof(KxMicrocode, xtramCount) == 0x38 && offsetof(KxMicrocode, itramSize) == 0x3C, "KX record layout");
static_assert(offsetof(KxMicrocode, xtramSize) == 0x40 && offsetof(KxMicrocode, pluginField44) == 0x44, "KX record layout");
static_assert(offsetof(KxMicrocode, nextItramData) == 0x48 && offsetof(KxMicrocode, nextItramAddr) == 0x4A, "KX record layout");
static_assert(offsetof(KxMicrocode, nextXtramData) == 0x4C && offsetof(KxMicrocode, nextXtramAddr) == 0x4E, "KX record layout");
static_assert(offsetof(KxMicrocode, nextGpr) == 0x50 && offsetof(KxMicrocode, nextCtrl) == 0x52, "KX record layout");
static_assert(offsetof(KxMicrocode, firstCodeLine) == 0x54 && offsetof(KxMicrocode, spare56) == 0x56, "KX record layout");
