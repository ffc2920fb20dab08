// Dampfel's parameters through the VST 2 interface: real units in, one DSP register of the record
// written, the host told through automation, texts and program names as a host reads them.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <KxMicrocode.h>
#include <NoiseLimitEffect.h>

#include "TestHost.h"

namespace {

// Returns the value of the first register with this id. A missing id is recorded as a failure
// here, because the 0 returned for it is also a legitimate register value that a comparison could
// accept.
int32_t RegisterById(const KxMicrocode* record, uint16_t id)
{
    for (unsigned i = 0; i < record->RegisterCount(); ++i)
        if (record->Register(i)->id == id)
            return record->Register(i)->value;
    ADD_FAILURE() << "no register " << id;
    return 0;
}

// Copies the bytes out, so a snapshot stays as it was while the effect goes on writing to the live
// record.
std::vector<uint8_t> Info(const KxMicrocode* record)
{
    return std::vector<uint8_t>(record->info, record->info + record->infoBytes);
}

class NoiseLimitParameters : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The plugin member is constructed before SetUp runs, so the host is reset after that and
        // a test starts with a clean call list.
        TestHost::Reset();
        ASSERT_NE(plugin.effect(), nullptr);
        // Points at the effect's own record, not a copy, so the tests see a register change as
        // soon as a parameter is set.
        record = static_cast<const KxMicrocode*>(plugin.effect()->user);
    }

    void Set(VstInt32 index, float v) { plugin.effect()->setParameter(plugin.effect(), index, v); }
    float Get(VstInt32 index) { return plugin.effect()->getParameter(plugin.effect(), index); }

    LoadedPlugin plugin;
    const KxMicrocode* record = nullptr;
};

struct ConversionCase
{
    VstInt32 index;
    float value;
    uint16_t registerId;
    int32_t written;
};

// Gate is scaled by 65536, so 10 becomes 655360. Rise and Fade go inversely with the time: ten
// times the Rise gives a tenth of the register value, and Fade is negative. Zero has rows of its
// own because an inverse has no value there; the register is then 0.
const ConversionCase kConversions[] = {
    {0, 0.0f, 0x401, 0},
    {0, 10.0f, 0x401, 655360},
    {0, 100.0f, 0x401, 6553600},
    {1, 0.0f, 0x40A, 0},
    {1, 1.0f, 0x40A, 44739242},
    {1, 10.0f, 0x40A, 4473924},
    {1, 100.0f, 0x40A, 447392},
    {2, 0.0f, 0x40B, 0},
    {2, 2000.0f, 0x40B, -22370},
    {2, 3000.0f, 0x40B, -14913},
};

} // namespace

TEST_F(NoiseLimitParameters, EachValueIsConvertedIntoItsOwnRegisterOnly)
{
    for (const ConversionCase& c : kConversions) {
        SCOPED_TRACE(testing::Message() << "parameter " << c.index << " = " << c.value);
        // Taken anew for each row, since the effect keeps the values set by the rows before.
        std::vector<uint8_t> before = Info(record);
        Set(c.index, c.value);
        EXPECT_EQ(Get(c.index), c.value); // real units cross the interface
        EXPECT_EQ(RegisterById(record, c.registerId), c.written);
        // Nothing but that register's value field changed.
        std::vector<uint8_t> after = Info(record);
        // Entries are 44 bytes apart with the 4-byte value at offset 24. Putting the old value
        // back into the new snapshot hides the one permitted change, so the comparison fails on a
        // difference anywhere else.
        for (unsigned i = 0; i < record->RegisterCount(); ++i) {
            if (record->Register(i)->id == c.registerId)
                memcpy(&after[i * 44 + 24], &before[i * 44 + 24], 4);
        }
        EXPECT_EQ(after, before);
    }
}

TEST_F(NoiseLimitParameters, OutOfRangeIndexChangesNothingAndReadsZero)
{
    std::vector<uint8_t> before = Info(record);
    // Valid indexes are 0 to 2, so these are the nearest ones outside on either side.
    Set(3, 50.0f);
    Set(-1, 50.0f);
    EXPECT_EQ(Info(record), before);
    EXPECT_EQ(Get(3), 0.0f);
    EXPECT_EQ(Get(-1), 0.0f);
}

TEST_F(NoiseLimitParameters, OpenAppliesTheDefaultProgramIntoTheRegisters)
{
    plugin.Dispatch(effOpen);
    EXPECT_EQ(Get(0), 10.0f);
    EXPECT_EQ(Get(1), 10.0f);
    EXPECT_EQ(Get(2), 2000.0f);
    EXPECT_EQ(RegisterById(record, 0x401), 655360);
    EXPECT_EQ(RegisterById(record, 0x40A), 4473924);
    EXPECT_EQ(RegisterById(record, 0x40B), -22370);
}

TEST_F(NoiseLimitParameters, NamesUnitsAndDisplayTexts)
{
    plugin.Dispatch(effOpen);
    const char* names[] = {"Gate", "Rise", "Fade"};
    const char* units[] = {" ", "ms", "ms"};
    // The number, a space, then the unit: Gate's unit is itself a space.
    const char* shown[] = {"10  ", "10 ms", "2000 ms"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(plugin.Text(effGetParamName, i, 8), names[i]);
        EXPECT_EQ(plugin.Text(effGetParamLabel, i, 8), units[i]);
        EXPECT_EQ(plugin.Text(effGetParamDisplay, i, 8), shown[i]);
    }
    // The text rounds to the nearest whole number instead of cutting off the fraction. "3000 ms"
    // is seven characters, which with the terminator just fills 8 bytes.
    Set(2, 2999.6f);
    EXPECT_EQ(plugin.Text(effGetParamDisplay, 2, 8), "3000 ms");
    EXPECT_EQ(plugin.Text(effGetVendorString), "Dampfel");
    EXPECT_EQ(plugin.Text(effGetProductString), "Dampfel");
}

TEST_F(NoiseLimitParameters, ProgramNamesAreCopiedWithinTheirBound)
{
    const std::string defaultName = "<\xC4\xAC\xC8\xCF\xC5\xE4\xD6\xC3>"; // GBK
    EXPECT_EQ(plugin.Dispatch(effGetProgram), -1);
    EXPECT_EQ(plugin.Text(effGetProgramNameIndexed, 0, 24), defaultName);
    // There is a single program, so index 1 is refused.
    EXPECT_EQ(plugin.Dispatch(effGetProgramNameIndexed, 1, 0, std::string(24, 0).data()), 0);

    // The program number travels in the value argument, the last one here; the index stays 0.
    plugin.Dispatch(effSetProgram, 0, 5); // no such program: ignored
    EXPECT_EQ(plugin.Dispatch(effGetProgram), -1);
    plugin.Dispatch(effSetProgram, 0, 0);
    EXPECT_EQ(plugin.Dispatch(effGetProgram), 0);
    EXPECT_EQ(plugin.Text(effGetProgramName, 0, 24), defaultName);

    // A host renaming the program with far too long a text: the name keeps 23 characters and
    // nothing around the host's 24-byte buffer is touched on reading it back.
    std::string longName(300, 'N');
    plugin.Dispatch(effSetProgramName, 0, 0, longName.data());
    // Eight guard characters, the host's 24 bytes from offset 8, then eight more guards from
    // offset 32. The 23 characters and their terminator end exactly at offset 31.
    std::string buffer(40, '#');
    plugin.Dispatch(effGetProgramName, 0, 0, &buffer[8]);
    EXPECT_EQ(buffer.substr(0, 8), std::string(8, '#'));
    EXPECT_EQ(std::string(&buffer[8]), std::string(23, 'N'));
    EXPECT_EQ(buffer.substr(32), std::string(8, '#'));
    EXPECT_EQ(plugin.Text(effGetProgramNameIndexed, 0, 24), std::string(23, 'N'));

    // A shorter name must replace the long one completely, with no N left behind it.
    plugin.Dispatch(effSetProgramName, 0, 0, (void*)"Live");
    EXPECT_EQ(plugin.Text(effGetProgramName, 0, 24), "Live");
}

TEST(NoiseLimitHost, AutomationCarriesRealValuesToTheHost)
{
    TestHost::Reset();
    std::unique_ptr<CNoiseLimitEffect> effect(CNoiseLimitEffect::Create(&TestHost::Callback));
    ASSERT_TRUE(effect);
    // One call both sets the parameter and tells the host, exactly once. The host gets 3000
    // itself, not a fraction of the range.
    effect->setParameterAutomated(CNoiseLimitEffect::kFade, 3000.0f);
    auto automated = TestHost::CallsOf(audioMasterAutomate);
    ASSERT_EQ(automated.size(), 1u);
    EXPECT_EQ(automated[0].index, 2);
    EXPECT_EQ(automated[0].opt, 3000.0f);
    EXPECT_EQ(RegisterById(effect->GetMicrocode(), 0x40B), -14913);
}

TEST(NoiseLimitHost, LiveRegisterIsAskedOfTheHostAndIsZeroWithoutOne)
{
    TestHost::Reset();
    TestHost::s_registerAnswer = 0x5A;
    std::unique_ptr<CNoiseLimitEffect> effect(CNoiseLimitEffect::Create(&TestHost::Callback));
    ASSERT_TRUE(effect);
    EXPECT_EQ(effect->ReadDeviceRegister(0x40C), 0x5A);
    auto asked = TestHost::CallsOf(kKxReadRegisterOpcode);
    ASSERT_EQ(asked.size(), 1u);
    // The request carries 1 as its index and the register id as its value; the host's answer is
    // returned unchanged.
    EXPECT_EQ(asked[0].index, 1);
    EXPECT_EQ(asked[0].value, 0x40C);

    // With a null callback there is no host to ask, so the read must give 0 instead of calling
    // through the pointer.
    std::unique_ptr<CNoiseLimitEffect> alone(CNoiseLimitEffect::Create(nullptr));
    ASSERT_TRUE(alone);
    EXPECT_EQ(alone->ReadDeviceRegister(0x40C), 0);
}
