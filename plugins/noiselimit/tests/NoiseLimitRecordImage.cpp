/*
 * Builds, from two constant tables, the bytes the tests expect to find in a code record. Register
 * and Instruction each turn one table row into a zero-filled entry of fixed size; Instruction
 * passes its four operand names through Operand, which encodes either a constant or the position
 * of a register's row. Header and ProgramId work from literals, and Bytes copies the memory under
 * test into the same vector form, so that both sides compare by length and content. Nothing here
 * changes state, so calls may come in any order.
 */
#include "NoiseLimitRecordImage.h"

#include <cstdlib>
#include <cstring>
#include <iterator>

namespace NoiseLimitRecordImage {

namespace {

struct RegisterRow
{
    const char* name;
    uint16_t type;
    uint16_t id;
    uint32_t value;
    uint16_t flags;
};

// Row order matters: Operand encodes a register by its row index, not its id, so inserting or
// moving a row changes the operands of instructions that name the shifted rows. Names must stay
// under 20 characters, because Register writes the type at byte 20.
const RegisterRow kRegisters[] = {
    {"inL", 1, 0x0400, 0, 6},
    {"inR", 1, 0x0604, 0, 4},
    {"outL", 2, 0x0605, 0, 0},
    {"outR", 2, 0x0606, 0, 0},
    {"Gate", 4, 0x0401, 0x00083B22, 6},
    {"GateTmp1", 4, 0x0402, 0, 2},
    {"GateTmp2", 4, 0x0403, 0, 2},
    {"GateTmp3", 4, 0x0404, 0, 2},
    {"GateTmp4", 4, 0x0405, 0, 2},
    {"HpfSum", 4, 0x0406, 0, 6},
    {"tmp", 4, 0x0407, 0, 6},
    {"tmp1", 4, 0x0408, 0, 6},
    {"runCnt", 4, 0x0409, 0, 2},
    {"GainSnapP", 4, 0x040A, 0x00418937, 6},
    {"GainSnap", 4, 0x040B, 0xFFFFAC1D, 6},
    {"GainCtrl", 4, 0x040C, 0x7FFFFFFF, 14},
    {"GainTmp", 4, 0x040D, 0, 6},
    {"wt_hpf", 0x10, 0x0200, 0, 0},
    {"&wt_hpf", 0x11, 0x0300, 0x00600000, 0},
    {"rd_hpf", 0x10, 0x0201, 0, 6},
    {"&rd_hpf", 0x12, 0x0301, 0x001003FF, 0},
    {"_tmp_502__", 4, 0x040E, 0, 2},
    {"#0xffff0000", 5, 0x0600, 0xFFFF0000, 4},
    {"#0x200000", 5, 0x0601, 0x00200000, 8},
    {"#0x400", 5, 0x0602, 0x400, 4},
    {"#0x80", 5, 0x0603, 0x80, 4},
};

struct InstructionRow
{
    uint32_t opcode;
    const char* r;
    const char* a;
    const char* x;
    const char* y;
};

const InstructionRow kInstructions[] = {
    {9, "tmp", "inL", "inL", "K0"},
    {6, "wt_hpf", "tmp", "K0", "K0"},
    {6, "_tmp_502__", "K0", "rd_hpf", "K0"},
    {6, "tmp1", "_tmp_502__", "K0", "K0"},
    {8, "tmp", "tmp", "#0xffff0000", "K0"},
    {8, "tmp1", "tmp1", "#0xffff0000", "K0"},
    {0, "tmp", "K0", "tmp", "#0x200000"},
    {0, "tmp1", "K0", "tmp1", "#0x200000"},
    {0, "tmp", "tmp", "tmp1", "K14"},
    {6, "HpfSum", "HpfSum", "tmp", "K0"},
    {0, "K23", "runCnt", "#0x400", "K14"},
    {15, "K23", "K23", "#0x80", "K3"},
    {6, "runCnt", "runCnt", "K1", "K0"},
    {6, "wt_hpf", "K0", "K0", "K0"},
    {6, "HpfSum", "K0", "K0", "K0"},
    {6, "GateTmp4", "Gate", "K0", "K0"},
    {1, "GateTmp3", "GateTmp4", "Gate", "K11"},
    {1, "GateTmp2", "GateTmp3", "Gate", "K12"},
    {1, "GateTmp1", "GateTmp2", "Gate", "K13"},
    {9, "GainTmp", "GainSnapP", "GainSnapP", "K0"},
    {0, "K23", "GateTmp4", "HpfSum", "K14"},
    {15, "K23", "K23", "K4", "K1"},
    {6, "GainTmp", "GainSnap", "K0", "K0"},
    {0, "K23", "GateTmp3", "HpfSum", "K14"},
    {15, "K23", "K23", "K4", "K1"},
    {6, "GainTmp", "GainTmp", "GainSnap", "K0"},
    {0, "K23", "GateTmp2", "HpfSum", "K14"},
    {15, "K23", "K23", "K4", "K1"},
    {6, "GainTmp", "GainTmp", "GainSnap", "K0"},
    {0, "K23", "GateTmp1", "HpfSum", "K14"},
    {15, "K23", "K23", "K4", "K1"},
    {6, "GainTmp", "GainTmp", "GainSnap", "K0"},
    {6, "GainCtrl", "GainCtrl", "GainTmp", "K0"},
    {10, "GainCtrl", "GainCtrl", "GainCtrl", "K0"},
    {0, "outL", "K0", "inL", "GainCtrl"},
    {0, "outR", "K0", "inR", "GainCtrl"},
};

// Operand searches up to kRegisterCount, so a table with fewer rows would be read past its end.
static_assert(std::size(kRegisters) == kRegisterCount, "one row per register");
static_assert(std::size(kInstructions) == kInstructionCount, "one row per instruction");

void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v)
{
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}

void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    // Low byte first, whatever the machine's own order: 0x00083B22 is stored as 22 3B 08 00.
    for (int i = 0; i < 4; ++i)
        b[at + i] = uint8_t(v >> (8 * i));
}

} // namespace

std::vector<uint8_t> Header()
{
    std::vector<uint8_t> head(kHeaderBytes, 0);
    Put32(head, 0x00, 1);
    // Copies the ten letters without a terminator; the zero fill supplies it.
    memcpy(&head[0x04], "NoiseLimit", 10);
    Put32(head, 0x24, 1);
    Put32(head, 0x2C, 23);
    Put32(head, 0x34, 2);
    Put32(head, 0x3C, 1026);
    Put32(head, 0x44, 1000000);
    const uint16_t allocator[6] = {512, 768, 128, 192, 1024, 1024};
    // The six values fill 0x48 to 0x53, and the header's last four bytes stay zero.
    for (int i = 0; i < 6; ++i)
        Put16(head, 0x48 + 2 * i, allocator[i]);
    return head;
}

std::vector<uint8_t> Register(size_t i)
{
    const RegisterRow& row = kRegisters[i];
    std::vector<uint8_t> b(kRegisterBytes, 0);
    memcpy(b.data(), row.name, strlen(row.name));
    Put16(b, 20, row.type);
    Put16(b, 22, row.id);
    Put32(b, 24, row.value);
    Put16(b, 32, row.flags);
    return b;
}

std::vector<uint8_t> Instruction(size_t i)
{
    const InstructionRow& row = kInstructions[i];
    std::vector<uint8_t> b(kInstructionBytes, 0);
    Put32(b, 0, row.opcode);
    // The first row gives opcode 9, then 0x0050, 0, 0 and 0x0001; bytes 12 to 23 stay zero.
    Put16(b, 4, Operand(row.r));
    Put16(b, 6, Operand(row.a));
    Put16(b, 8, Operand(row.x));
    Put16(b, 10, Operand(row.y));
    return b;
}

const char* RegisterName(size_t i)
{
    return kRegisters[i].name;
}

std::vector<uint8_t> ProgramId()
{
    // The id's low byte comes first: 0x3A + 0x01 * 256 = 58 + 256 = 314.
    return {0x02, 0x04, 0x00, 0x3A, 0x01, 0x02, 0x02, 0x01, 0x10, 0x00};
}

uint16_t Operand(const char* name)
{
    // No register name starts with K, so constants can be told apart before the search. The low
    // bit marks a constant: K3 gives 25, while "tmp" in row 10 gives 80.
    if (name[0] == 'K')
        return uint16_t((atoi(name + 1) << 3) | 1);
    for (size_t i = 0; i < kRegisterCount; ++i)
        if (strcmp(kRegisters[i].name, name) == 0)
            return uint16_t(i << 3);
    return 0xFFFF;
}

std::vector<uint8_t> Bytes(const void* p, size_t n)
{
    auto b = static_cast<const uint8_t*>(p);
    return std::vector<uint8_t>(b, b + n);
}

} // namespace NoiseLimitRecordImage
