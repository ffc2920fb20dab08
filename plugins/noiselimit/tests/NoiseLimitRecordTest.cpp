// The code record Dampfel hands its host through AEffect::user, read back byte by byte after the
// library was loaded through its entry point, against the program as compiled for the card.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <KxMicrocode.h>

#include "NoiseLimitRecordImage.h"
#include "TestHost.h"

namespace {

using namespace NoiseLimitRecordImage;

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
    EXPECT_EQ(Bytes(record, kHeaderBytes), Header());

    // The pointer fields widen on 64-bit targets; the fields after them are read by name.
    EXPECT_NE(record->code, nullptr);
    EXPECT_NE(record->info, nullptr);
    EXPECT_EQ(record->codeBytes, 864);
    EXPECT_EQ(record->infoBytes, 1144);
    EXPECT_EQ(record->InstructionCount(), 36);
    EXPECT_EQ(record->RegisterCount(), 26);
    EXPECT_EQ(record->spare5E | record->spare66, 0);
    EXPECT_EQ(record->itramBase | record->xtramBase, 0);
    EXPECT_EQ(Bytes(record->programId, 10), ProgramId());
    EXPECT_EQ(Bytes(record->spare7A, 6), std::vector<uint8_t>(6, 0));
    EXPECT_EQ(record->pluginField80 | record->pluginField84, 0u);
}

TEST_F(NoiseLimitRecord, RegistersReadBackByteExactWithInitialValuesBeforeOpen)
{
    ASSERT_EQ(record->infoBytes, kRegisterCount * kRegisterBytes);
    for (size_t i = 0; i < kRegisterCount; ++i)
        EXPECT_EQ(Bytes(record->info + i * kRegisterBytes, kRegisterBytes), Register(i))
            << "register " << i << " " << RegisterName(i);
}

TEST_F(NoiseLimitRecord, InstructionsReadBackByteExact)
{
    ASSERT_EQ(record->codeBytes, kInstructionCount * kInstructionBytes);
    // Operands spelled out, as the compiler sees them.
    EXPECT_EQ(Operand("K14"), 0x0071);
    EXPECT_EQ(Operand("K23"), 0x00B9);
    EXPECT_EQ(Operand("GainCtrl"), 15 << 3);
    EXPECT_EQ(Operand("nothing"), 0xFFFF);
    for (size_t i = 0; i < kInstructionCount; ++i)
        EXPECT_EQ(Bytes(record->code + i * kInstructionBytes, kInstructionBytes), Instruction(i))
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
