// The recording settings of "Param.ini" and the device look-up by a part of the name.
#include <gtest/gtest.h>

#include "RecordConfig.h"
#include "TestFolder.h"

// The first Read finds nothing this test has stored, so it shows the defaults; 4096 is also the
// size that every refused value below falls back to.
TEST(RecordConfigTest, DefaultsRoundTripAndUnlistedBufferSizes)
{
    TestFolder folder(L"recordcfg");
    const std::wstring ini = folder / L"Param.ini";
    CRecordConfig fresh;
    fresh.Read(ini.c_str());
    EXPECT_EQ(4096, fresh.m_nBufferSize);
    EXPECT_STREQ(L"QX47 In 1/2", fresh.m_strInName);
    EXPECT_STREQ(L"QX47 Out 1/2", fresh.m_strOutName);

    CRecordConfig written;
    written.m_nBufferSize = 8192;
    written.m_strInName = L"Line In (USB)";
    // 80 characters go in and 64 come back. The check sits after the whole round trip, so it does
    // not tell whether Write or Read does the cutting.
    written.m_strOutName = CStringW(L'x', 80);
    written.Write(ini.c_str());
    CRecordConfig read;
    read.Read(ini.c_str());
    EXPECT_EQ(8192, read.m_nBufferSize);
    EXPECT_STREQ(L"Line In (USB)", read.m_strInName);
    EXPECT_EQ(64, read.m_strOutName.GetLength()) << "names keep at most 64 characters";

    const struct
    {
        const wchar_t* stored;
        int expected;
    } sizes[] = {{L"0", 4096}, {L"1024", 1024}, {L"3000", 4096}, {L"9216", 4096}, {L"-1024", 4096}, {L"2048", 2048}};
    // The same object is read again for each case, so a refused size must be replaced and not
    // merely skipped: after 1024 the stored 3000 has to give 4096, not the 1024 left from the case
    // before.
    for (const auto& c : sizes)
    {
        SCOPED_TRACE(testing::Message() << c.stored);
        WritePrivateProfileStringW(L"RecordCfg", L"BufferSize", c.stored, ini.c_str());
        read.Read(ini.c_str());
        EXPECT_EQ(c.expected, read.m_nBufferSize);
    }
}

TEST(RecordConfigTest, TheLastDeviceContainingTheNameWins)
{
    // Entries 0 and 2 both contain "QX47 In 1/2", so the expected 2 tells the last match from the
    // first. The lower-case "qx47 in" gives -1 because the comparison respects case.
    const CStringW names[] = {L"QX47 In 1/2", L"Microphone", L"QX47 In 1/2 (2)", L"Line"};
    const struct
    {
        const wchar_t* part;
        int expected;
    } cases[] = {{L"QX47 In 1/2", 2}, {L"Microphone", 1}, {L"Line", 3}, {L"Speakers", -1}, {L"qx47 in", -1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.part);
        EXPECT_EQ(c.expected, CRecordConfig::LastContaining(names, 4, c.part));
    }
    EXPECT_EQ(-1, CRecordConfig::LastContaining(names, 0, L"Line"));
}

// A stored name that a device has in full is that device, even when a later one contains it; a
// name no device has in full is still found as a part.
TEST(RecordConfigTest, AWholeNameFindsItsOwnDeviceBeforeALongerOne)
{
    // "Mic" is whole at 0 but also a part of 1 and 3, so a plain search for the last part would
    // answer 3. "QX47 In 1/2" is whole nowhere and is found as a part at 2.
    const CStringW names[] = {L"Mic", L"Mic 2", L"QX47 In 1/2 (USB Audio)", L"Mic 2 (USB)"};
    const struct
    {
        const wchar_t* name;
        int expected;
    } cases[] = {{L"Mic", 0}, {L"Mic 2", 1}, {L"QX47 In 1/2", 2}, {L"Mic 2 (USB)", 3}, {L"mic", -1}, {L"Line", -1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.name);
        EXPECT_EQ(c.expected, CRecordConfig::FindName(names, 4, c.name));
    }
    EXPECT_EQ(-1, CRecordConfig::FindName(names, 0, L"Mic"));
}
