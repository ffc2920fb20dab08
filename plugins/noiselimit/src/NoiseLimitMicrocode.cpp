/*
 * Holds the DSP program as constant data: a register table, an instruction table and the header
 * values that go with them. The effect calls FillHeader first, then copies both tables into arrays
 * of its own and changes register values only in that copy. The program sums the left input's
 * magnitude over a window, compares the sum with four thresholds and moves one gain, which scales
 * both outputs.
 */
#include "NoiseLimitMicrocode.h"

#include <cstring>

namespace NoiseLimitMicrocode {

namespace {

// Register indexes, in array order; instruction operands address registers by these.
enum Reg : uint16_t
{
    // A name's position must equal its row in kRegisters: Gate is 4, so R(Gate) is 4 * 8 = 32. A
    // register added to one list only would leave the operands after it pointing at wrong rows.
    inL, inR, outL, outR, Gate, GateTmp1, GateTmp2, GateTmp3, GateTmp4, HpfSum, tmp, tmp1, runCnt,
    GainSnapP, GainSnap, GainCtrl, GainTmp, wt_hpf, wt_hpf_addr, rd_hpf, rd_hpf_addr, tmp_502,
    c_ffff0000, c_200000, c_400, c_80
};

// An operand is (index << 3) | kind: kind 0 one of our registers, kind 1 a built-in constant.
constexpr uint16_t R(Reg r) { return uint16_t(r << 3); }
constexpr uint16_t K(uint16_t n) { return uint16_t((n << 3) | 1); }

constexpr uint16_t K0 = K(0), K1 = K(1), K3 = K(3), K4 = K(4), K11 = K(11), K12 = K(12),
                   K13 = K(13), K14 = K(14), CCR = K(23);

// DSP opcodes.
enum Op : uint32_t
{
    macs = 0, macsn = 1, acc3 = 6, andxor = 8, tstneg = 9, limit = 10, skip = 15
};

constexpr KxInstruction I(Op op, uint16_t r, uint16_t a, uint16_t x, uint16_t y)
{
    return KxInstruction{op, r, a, x, y, 0, {}};
}

// Usable at compile time, so the table is constant data. The loop bound keeps a zero byte at the
// end of the name; a longer name is cut.
constexpr KxRegister G(const char* name, uint8_t type, uint16_t id, int32_t value, uint16_t flags)
{
    KxRegister reg{};
    for (int i = 0; i < KX_REG_NAME_SIZE - 1 && name[i]; ++i)
        reg.name[i] = name[i];
    reg.type = type;
    reg.id = id;
    reg.value = value;
    reg.operandUse = flags;
    return reg;
}

} // namespace

// The id is separate from the row number and is what SetMicrocodeRegister looks for: Gate is row 4
// with id 0x0401. Each delay-line data row is followed by its address row, whose id is 0x100
// higher.
const KxRegister kRegisters[kRegisterCount] = {
    G("inL", KX_REG_INPUT, 0x0400, 0, 6),
    G("inR", KX_REG_INPUT, 0x0604, 0, 4),
    G("outL", KX_REG_OUTPUT, 0x0605, 0, 0),
    G("outR", KX_REG_OUTPUT, 0x0606, 0, 0),
    G("Gate", KX_REG_GENERAL, 0x0401, 539426, 6),
    G("GateTmp1", KX_REG_GENERAL, 0x0402, 0, 2),
    G("GateTmp2", KX_REG_GENERAL, 0x0403, 0, 2),
    G("GateTmp3", KX_REG_GENERAL, 0x0404, 0, 2),
    G("GateTmp4", KX_REG_GENERAL, 0x0405, 0, 2),
    G("HpfSum", KX_REG_GENERAL, 0x0406, 0, 6),
    G("tmp", KX_REG_GENERAL, 0x0407, 0, 6),
    G("tmp1", KX_REG_GENERAL, 0x0408, 0, 6),
    G("runCnt", KX_REG_GENERAL, 0x0409, 0, 2),
    G("GainSnapP", KX_REG_GENERAL, 0x040A, 4294967, 6),
    G("GainSnap", KX_REG_GENERAL, 0x040B, -21475, 6),
    G("GainCtrl", KX_REG_GENERAL, 0x040C, 2147483647, 14),
    G("GainTmp", KX_REG_GENERAL, 0x040D, 0, 6),
    G("wt_hpf", KX_REG_ITRAM_DATA, 0x0200, 0, 0),
    G("&wt_hpf", KX_REG_TRAM_WRITE, 0x0300, 0x00600000, 0),
    G("rd_hpf", KX_REG_ITRAM_DATA, 0x0201, 0, 6),
    G("&rd_hpf", KX_REG_TRAM_READ, 0x0301, 0x001003FF, 0),
    G("_tmp_502__", KX_REG_GENERAL, 0x040E, 0, 2),
    G("#0xffff0000", KX_REG_CONSTANT, 0x0600, int32_t(0xFFFF0000u), 4),
    G("#0x200000", KX_REG_CONSTANT, 0x0601, 0x00200000, 8),
    G("#0x400", KX_REG_CONSTANT, 0x0602, 0x400, 4),
    G("#0x80", KX_REG_CONSTANT, 0x0603, 0x80, 4),
};

// Order matters: the thresholds are chained from GateTmp4 down to GateTmp1, and each skip tests
// the CCR written just before it. A skip passes over a set number of instructions, so one added
// inside such a stretch changes what is left out. GainTmp starts as the rise step; the first
// threshold replaces it with GainSnap and each later one adds GainSnap, so a sum below all four
// gives 4 * -21475 = -85900.
const KxInstruction kInstructions[kInstructionCount] = {
    // Running magnitude sum of the left input over the delay line's window.
    I(tstneg, R(tmp), R(inL), R(inL), K0),
    I(acc3, R(wt_hpf), R(tmp), K0, K0),
    I(acc3, R(tmp_502), K0, R(rd_hpf), K0),
    I(acc3, R(tmp1), R(tmp_502), K0, K0),
    I(andxor, R(tmp), R(tmp), R(c_ffff0000), K0),
    I(andxor, R(tmp1), R(tmp1), R(c_ffff0000), K0),
    I(macs, R(tmp), K0, R(tmp), R(c_200000)),
    I(macs, R(tmp1), K0, R(tmp1), R(c_200000)),
    I(macs, R(tmp), R(tmp), R(tmp1), K14),
    I(acc3, R(HpfSum), R(HpfSum), R(tmp), K0),
    // Warm-up: hold the window at zero until 1024 samples have passed.
    I(macs, CCR, R(runCnt), R(c_400), K14),
    I(skip, CCR, CCR, R(c_80), K3),
    I(acc3, R(runCnt), R(runCnt), K1, K0),
    I(acc3, R(wt_hpf), K0, K0, K0),
    I(acc3, R(HpfSum), K0, K0, K0),
    // Four thresholds from the gate level.
    I(acc3, R(GateTmp4), R(Gate), K0, K0),
    I(macsn, R(GateTmp3), R(GateTmp4), R(Gate), K11),
    I(macsn, R(GateTmp2), R(GateTmp3), R(Gate), K12),
    I(macsn, R(GateTmp1), R(GateTmp2), R(Gate), K13),
    // The gain step: rise, or one fade step per threshold the sum falls below.
    I(tstneg, R(GainTmp), R(GainSnapP), R(GainSnapP), K0),
    I(macs, CCR, R(GateTmp4), R(HpfSum), K14),
    I(skip, CCR, CCR, K4, K1),
    I(acc3, R(GainTmp), R(GainSnap), K0, K0),
    I(macs, CCR, R(GateTmp3), R(HpfSum), K14),
    I(skip, CCR, CCR, K4, K1),
    I(acc3, R(GainTmp), R(GainTmp), R(GainSnap), K0),
    I(macs, CCR, R(GateTmp2), R(HpfSum), K14),
    I(skip, CCR, CCR, K4, K1),
    I(acc3, R(GainTmp), R(GainTmp), R(GainSnap), K0),
    I(macs, CCR, R(GateTmp1), R(HpfSum), K14),
    I(skip, CCR, CCR, K4, K1),
    I(acc3, R(GainTmp), R(GainTmp), R(GainSnap), K0),
    // Apply the step, limited, to both channels alike.
    I(acc3, R(GainCtrl), R(GainCtrl), R(GainTmp), K0),
    I(limit, R(GainCtrl), R(GainCtrl), R(GainCtrl), K0),
    I(macs, R(outL), K0, R(inL), R(GainCtrl)),
    I(macs, R(outR), K0, R(inR), R(GainCtrl)),
};

void FillHeader(KxMicrocode& record)
{
    // Also clears the code and info pointers, so the caller must free old arrays before this call
    // and allocate new ones after it, as BuildMicrocode does.
    memset(&record, 0, sizeof(record));
    record.format = KX_FORMAT_FULL;
    memcpy(record.name, "NoiseLimit", sizeof("NoiseLimit"));
    record.pluginField24 = 1;
    record.state = 0;
    record.gprCount = 23;
    record.ctrlCount = 0;
    record.itramCount = 2;
    record.xtramCount = 0;
    record.itramSize = 1026;
    record.xtramSize = 0;
    record.pluginField44 = 1000000;
    record.nextItramData = 512;
    record.nextItramAddr = 768;
    record.nextXtramData = 128;
    record.nextXtramAddr = 192;
    record.nextGpr = 1024;
    record.nextCtrl = 1024;
    record.firstCodeLine = 0;
    // Both sizes are 16-bit fields: at 24 bytes each, at most 2730 instructions fit.
    record.codeBytes = uint16_t(sizeof(kInstructions));
    record.infoBytes = uint16_t(sizeof(kRegisters));
    // The compiled program's identity; bytes 3 and 4 are the unique id 314.
    const uint8_t identity[10] = {0x02, 0x04, 0x00, 0x3A, 0x01, 0x02, 0x02, 0x01, 0x10, 0x00};
    // The id is stored low byte first: 0x3A + 0x01 * 256 = 58 + 256 = 314.
    memcpy(record.programId, identity, sizeof(identity));
}

// 26 registers of 44 bytes and 36 instructions of 24. The tables are copied as raw bytes, so a
// changed row count or structure size must stop the build.
static_assert(sizeof(kRegisters) == 1144 && sizeof(kInstructions) == 864, "NoiseLimit images");
#if !defined(_WIN64)
// 32-bit hosts read the record at the fixed offsets of the shared header.
static_assert(sizeof(KxMicrocode) == 136, "KX record header is 136 bytes in 32-bit processes");
#endif

} // namespace NoiseLimitMicrocode
