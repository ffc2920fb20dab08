// The KX plug-in base on its own: conversions per parameter kind, programs, names and the record
// register writer, with a small effect of two parameters (one linear, one passed through).
#include <cstring>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <EasyEffect.h>

#include "TestHost.h"

namespace {

// The first pair of numbers is the real range and the last pair the display range. "Raw" has kind
// 0 instead of linear, so its ranges take no part in the conversions.
const EasyParamInfo kInfo[2] = {
    {"Level", "dB", 20.0f, 120.0f, kEasyParamLinear, 0.0f, 10.0f},
    {"Raw", "x", 0.0f, 1.0f, 0, 0.0f, 1.0f},
};
const char* const kNames[2] = {"First", "Second"};
// One row per program, one column per parameter. SetPrograms gets the table as a flat pointer, so
// parameter 0 of program 1 is element 1 * 2 + 0 = 2, the 120.
const float kValues[2][2] = {{70.0f, 0.25f}, {120.0f, 0.75f}};

class CTestEffect : public CEasyEffect
{
public:
    CTestEffect(VstInt32 numPrograms, const char* name)
        : CEasyEffect(&TestHost::Callback, 2, numPrograms)
    {
        m_pParamInfo = kInfo;
        SetEffectName(name);
        if (numPrograms > 0)
            SetPrograms(kNames, &kValues[0][0]);
    }

    // Counts the calls before passing them on, so a test can tell that opening set no parameter at
    // all, not even to a value it already had.
    void setParameter(VstInt32 index, float value) override
    {
        ++m_nSetCalls;
        CEasyEffect::setParameter(index, value);
    }

    // Replaces the register array with count zeroed 44-byte entries whose ids alternate between
    // 0x400 and 0x401, so three or more entries contain duplicates. infoBytes is 16 bits wide,
    // which limits count to 1489.
    void GiveRegisters(int count)
    {
        delete[] m_Microcode.info;
        m_Microcode.info = new uint8_t[count * 44]();
        m_Microcode.infoBytes = uint16_t(count * 44);
        m_Microcode.format = KX_FORMAT_FULL;
        for (int i = 0; i < count; ++i)
            reinterpret_cast<KxRegister*>(m_Microcode.info + i * 44)->id = uint16_t(0x400 + i % 2);
    }

    int m_nSetCalls = 0;
};

std::string Dispatched(CEasyEffect& e, VstInt32 opcode, VstInt32 index = 0, VstIntPtr* result = nullptr)
{
    char text[64];
    // The buffer holds no zero byte beforehand, so an expected empty string proves that the call
    // wrote a terminator. Had it written nothing, all 64 filler characters would come back.
    memset(text, 0x7F, sizeof(text));
    VstIntPtr r = e.getAeffect()->dispatcher(e.getAeffect(), opcode, index, 0, text, 0.0f);
    if (result)
        *result = r;
    return std::string(text, strnlen(text, sizeof(text)));
}

} // namespace

TEST(EasyEffect, ConversionsFollowTheParameterKind)
{
    CTestEffect e(2, "Test");
    struct Case
    {
        VstInt32 index;
        float in;
        float toReal, toNormalized, toDisplay;
    } cases[] = {
        {0, 0.5f, 70.0f, -0.195f, -1.95f}, // linear 20..120, display 0..10
        {0, 1.0f, 120.0f, -0.19f, -1.9f},
        {1, 0.3f, 0.3f, 0.3f, 0.3f},        // other kinds pass values through
        {1, 42.0f, 42.0f, 42.0f, 42.0f},
        {2, 0.5f, 0.0f, 0.0f, 0.5f},        // out of range: 0, 0, unchanged
        {-1, 0.5f, 0.0f, 0.0f, 0.5f},
    };
    // The linear conversion does not clamp: 0.5 lies below the minimum of 20, so it gives (0.5 -
    // 20) / 100 = -0.195, and ten times that on the display scale.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "index " << c.index << " value " << c.in);
        EXPECT_FLOAT_EQ(e.NormalizedToReal(c.index, c.in), c.toReal);
        EXPECT_FLOAT_EQ(e.RealToNormalized(c.index, c.in), c.toNormalized);
        EXPECT_FLOAT_EQ(e.RealToDisplay(c.index, c.in), c.toDisplay);
    }
    // Inside the range: (70 - 20) / 100 = 0.5, which is 5 on the 0 to 10 display scale.
    EXPECT_FLOAT_EQ(e.RealToNormalized(0, 70.0f), 0.5f);
    EXPECT_FLOAT_EQ(e.RealToDisplay(0, 70.0f), 5.0f);

    char text[kVstAnswerSize] = "untouched";
    e.GetDisplayText(0, 70.0f, text);
    EXPECT_STREQ(text, "5.0dB");
    // The buffer still holds "5.0dB", so the empty result shows that a parameter of another kind
    // gets its text cleared rather than left alone.
    e.GetDisplayText(1, 0.5f, text);
    EXPECT_STREQ(text, "");
}

TEST(EasyEffect, OpenAppliesTheFirstProgramAndProgramsApplyTheirRows)
{
    CTestEffect e(2, "Test");
    EXPECT_FALSE(e.IsOpened());
    e.getAeffect()->dispatcher(e.getAeffect(), effOpen, 0, 0, nullptr, 0.0f);
    EXPECT_TRUE(e.IsOpened());
    EXPECT_EQ(e.getParameter(0), 70.0f);
    EXPECT_EQ(e.getParameter(1), 0.25f);
    EXPECT_EQ(e.getProgram(), -1); // opening applies values but selects no program

    e.setProgram(1);
    EXPECT_EQ(e.getProgram(), 1);
    EXPECT_EQ(e.getParameter(0), 120.0f);
    // With two programs, 2 is one past the end and -1 one before the start; both leave the program
    // and its values as they were.
    e.setProgram(2);
    e.setProgram(-1);
    EXPECT_EQ(e.getProgram(), 1);
    EXPECT_EQ(e.getParameter(0), 120.0f);

}

TEST(EasyEffect, WithoutProgramsOpenAppliesNothing)
{
    CTestEffect e(0, "Test");
    e.open();
    EXPECT_TRUE(e.IsOpened());
    EXPECT_EQ(e.m_nSetCalls, 0);
    // Starts at 1 so that the 0 expected below has to come from the dispatcher.
    VstIntPtr found = 1;
    Dispatched(e, effGetProgramNameIndexed, 0, &found);
    EXPECT_EQ(found, 0);
    e.setProgram(0);
    EXPECT_EQ(e.getProgram(), -1);
    e.setProgramName("ignored");
    EXPECT_EQ(Dispatched(e, effGetProgramName), "");
    e.close();
    EXPECT_FALSE(e.IsOpened());
}

TEST(EasyEffect, EmptyEffectNameFailsWhileVendorStringSucceeds)
{
    CTestEffect e(1, "");
    VstIntPtr result = 1;
    EXPECT_EQ(Dispatched(e, effGetEffectName, 0, &result), "");
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Dispatched(e, effGetVendorString, 0, &result), "");
    EXPECT_EQ(result, 1);

    // The expected text is 31 characters long, which with its terminator fills 32 bytes.
    CTestEffect named(1, "A name longer than the thirty-two bytes a host gives");
    EXPECT_EQ(Dispatched(named, effGetEffectName, 0, &result), "A name longer than the thirty-t");
    EXPECT_EQ(result, 1);
}

TEST(EasyEffect, SetMicrocodeRegisterWritesTheFirstMatchOnly)
{
    CTestEffect e(1, "Test");
    EXPECT_EQ(e.SetMicrocodeRegister(0x400, 7), -1); // no register array yet
    e.GiveRegisters(4);                               // ids 0x400, 0x401, 0x400, 0x401
    EXPECT_EQ(e.SetMicrocodeRegister(0x401, -5), 0);
    const KxMicrocode* record = e.GetMicrocode();
    EXPECT_EQ(record->Register(1)->value, -5);
    EXPECT_EQ(record->Register(3)->value, 0);
    EXPECT_EQ(e.SetMicrocodeRegister(0x402, 9), -1);
    for (unsigned i = 0; i < 4; ++i)
        EXPECT_NE(record->Register(i)->value, 9);
}
