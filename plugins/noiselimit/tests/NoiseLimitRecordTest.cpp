// The code record Dampfel hands its host through AEffect::user, read back byte by byte after the
// library was loaded through its entry point, against the program as compiled for the card.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <KxMicrocode.h>

#include "TestHost.h"

namespace {

struct RegisterRow
{
    const char* name;
    uint16_t type;
    uint16_t id;
    uint32_t value;
    uint16_t flags;
};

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

// Operands by name: a register of the table, or Kn, the compiler's built-in constant n.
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

void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v)
{
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}

void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = uint8_t(v >> (8 * i));
}

std::vector<uint8_t> RegisterImage(const RegisterRow& row)
{
    std::vector<uint8_t> b(44, 0);
    memcpy(b.data(), row.name, strlen(row.name));
    Put16(b, 20, row.type);
    Put16(b, 22, row.id);
    Put32(b, 24, row.value);
    Put16(b, 32, row.flags);
    return b;
}

uint16_t Operand(const char* name)
{
    if (name[0] == 'K')
        return uint16_t((atoi(name + 1) << 3) | 1);
    for (size_t i = 0; i < std::size(kRegisters); ++i)
        if (strcmp(kRegisters[i].name, name) == 0)
            return uint16_t(i << 3);
    ADD_FAILURE() << "no register " << name;
    return 0xFFFF;
}

std::vector<uint8_t> InstructionImage(const InstructionRow& row)
{
    std::vector<uint8_t> b(24, 0);
    Put32(b, 0, row.opcode);
    Put16(b, 4, Operand(row.r));
    Put16(b, 6, Operand(row.a));
    Put16(b, 8, Operand(row.x));
    Put16(b, 10, Operand(row.y));
    return b;
}

std::vector<uint8_t> Bytes(const void* p, size_t n)
{
    auto b = static_cast<const uint8_t*>(p);
    return std::vector<uint8_t>(b, b + n);
}

class NoiseLimitRecord : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestHost::Reset();
        ASSERT_NE(plugin.module(), nullptr) << "Dampfel.hdp not found beside the test";
        ASSERT_NE(plugin.effect(), nullptr);
        record = static_cast<const KxMicrocode*>(plugin.effect()->user);
        ASSERT_NE(record, nullptr);
    }

    LoadedPlugin plugin;
    const KxMicrocode* record = nullptr;
};

} // namespace

TEST_F(NoiseLimitRecord, PluginPresentsItselfAsAKxEffect)
{
    const AEffect* e = plugin.effect();
    EXPECT_EQ(e->magic, kEffectMagic);
    EXPECT_EQ(e->numParams, 3);
    EXPECT_EQ(e->numPrograms, 1);
    EXPECT_EQ(e->numInputs, 2);
    EXPECT_EQ(e->numOutputs, 2);
    EXPECT_TRUE(e->flags & effFlagsHasEditor);
    // The unique id is the one the compiled program carries at record offset 0x73.
    EXPECT_EQ(e->uniqueID, 314);
    EXPECT_EQ(record->programId[3] | (record->programId[4] << 8), 314);
    EXPECT_EQ(plugin.Text(effGetEffectName), "Dampfel");
}

TEST_F(NoiseLimitRecord, HeaderReadsBackByteExact)
{
    // Up to the first pointer the header is the same on every target.
    std::vector<uint8_t> head(0x58, 0);
    Put32(head, 0x00, 1);
    memcpy(&head[0x04], "NoiseLimit", 10);
    Put32(head, 0x24, 1);
    Put32(head, 0x2C, 23);
    Put32(head, 0x34, 2);
    Put32(head, 0x3C, 1026);
    Put32(head, 0x44, 1000000);
    const uint16_t allocator[6] = {512, 768, 128, 192, 1024, 1024};
    for (int i = 0; i < 6; ++i)
        Put16(head, 0x48 + 2 * i, allocator[i]);
    EXPECT_EQ(Bytes(record, 0x58), head);

    // The pointer fields widen on 64-bit targets; the fields after them are read by name.
    EXPECT_NE(record->code, nullptr);
    EXPECT_NE(record->info, nullptr);
    EXPECT_EQ(record->codeBytes, 864);
    EXPECT_EQ(record->infoBytes, 1144);
    EXPECT_EQ(record->InstructionCount(), 36);
    EXPECT_EQ(record->RegisterCount(), 26);
    EXPECT_EQ(record->spare5E | record->spare66, 0);
    EXPECT_EQ(record->itramBase | record->xtramBase, 0);
    const std::vector<uint8_t> identity = {0x02, 0x04, 0x00, 0x3A, 0x01, 0x02, 0x02, 0x01, 0x10, 0x00};
    EXPECT_EQ(Bytes(record->programId, 10), identity);
    EXPECT_EQ(Bytes(record->spare7A, 6), std::vector<uint8_t>(6, 0));
    EXPECT_EQ(record->pluginField80 | record->pluginField84, 0u);
}

TEST_F(NoiseLimitRecord, RegistersReadBackByteExactWithInitialValuesBeforeOpen)
{
    ASSERT_EQ(record->infoBytes, std::size(kRegisters) * 44);
    for (size_t i = 0; i < std::size(kRegisters); ++i)
        EXPECT_EQ(Bytes(record->info + i * 44, 44), RegisterImage(kRegisters[i]))
            << "register " << i << " " << kRegisters[i].name;
}

TEST_F(NoiseLimitRecord, InstructionsReadBackByteExact)
{
    ASSERT_EQ(record->codeBytes, std::size(kInstructions) * 24);
    // Two operands spelled out, as the compiler sees them.
    EXPECT_EQ(Operand("K14"), 0x0071);
    EXPECT_EQ(Operand("K23"), 0x00B9);
    for (size_t i = 0; i < std::size(kInstructions); ++i)
        EXPECT_EQ(Bytes(record->code + i * 24, 24), InstructionImage(kInstructions[i]))
            << "instruction " << i;
}

TEST(NoiseLimitEntry, BothEntryNamesStartThePluginAndANonHostIsRefused)
{
    TestHost::Reset();
    {
        LoadedPlugin old("MAIN");
        ASSERT_NE(old.effect(), nullptr);
        EXPECT_EQ(old.effect()->uniqueID, 314);
        ASSERT_FALSE(TestHost::Calls().empty());
        EXPECT_EQ(TestHost::Calls().front().opcode, audioMasterVersion);
    }
    LoadedPlugin refused("VSTPluginMain", &TestHost::Silent);
    EXPECT_EQ(refused.effect(), nullptr);
    LoadedPlugin noHost("VSTPluginMain", nullptr);
    EXPECT_EQ(noHost.effect(), nullptr);
}
