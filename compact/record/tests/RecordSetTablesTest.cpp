// The recording settings' tables: device names matched after the cut before the last "(", the
// buffer size shown for a stored size and chosen by a menu command.
#include <gtest/gtest.h>

#include "RecordSetDlg.h"

namespace {

// Checks the static lookups behind the settings dialog on fixed tables, with no window or sound
// device. A stored device name is cut and matched against a list, then buffer sizes go from menu
// command to size, entry and shown text.
TEST(RecordSetTables, StoredNamesMatchTheirDeviceElseTheFirstContainingThemCutBeforeTheLastBracket)
{
    // The order matters: "Microphone" stands before "Mic", so a plain search for contained text
    // would give 0 for "Mic" where the exact name gives 5.
    const std::vector<CString> devices = {L"Microphone (Realtek HD Audio)", L"QX47 In 1/2 (2- USB Audio)",
                                          L"QX47 In 1/2 (3- USB Audio)", L"Line In (QX47 (USB))",
                                          L"Mic 2", L"Mic"};
    const struct { const wchar_t* stored; const wchar_t* cut; int match; } cases[] = {
        {L"QX47 In 1/2 (USB Audio)", L"QX47 In 1/2 ", 1},
        {L"QX47 In 1/2", L"QX47 In 1/2", 1},
        {L"Line In (QX47 (USB))", L"Line In (QX47 ", 3},
        {L"Microphone (other card)", L"Microphone ", 0},
        {L"Speakers (USB)", L"Speakers ", -1},
        {L"QX47 In 3/4 (USB Audio)", L"QX47 In 3/4 ", -1},
        {L"(only a bracket)", L"", 0},
        {L"Mic", L"Mic", 5},
        {L"Mic 2", L"Mic 2", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << CStringA(c.stored).GetString());
        // The cut falls at the last bracket and keeps the space before it; a name without one
        // stays whole.
        EXPECT_EQ(CRecordSetDlg::CutBeforeLastParen(c.stored), CString(c.cut));
        EXPECT_EQ(CRecordSetDlg::MatchDevice(devices, c.stored), c.match);
    }
    // With no devices the result is -1, as for a name without a match.
    EXPECT_EQ(CRecordSetDlg::MatchDevice({}, L"QX47"), -1);
}

TEST(RecordSetTables, BufferMenuCommandsAndTheShownEntry)
{
    for (UINT id = ID_RECORD_BUFFER_FIRST; id < ID_RECORD_BUFFER_FIRST + CRecordSetDlg::kBufferEntries; ++id) {
        SCOPED_TRACE(id);
        const int size = CRecordSetDlg::BufferSizeOf(id);
        // The third command, ID_RECORD_BUFFER_FIRST + 2, gives 3072.
        EXPECT_EQ(size, static_cast<int>(id - 21297) * 1024);
        EXPECT_EQ(CRecordSetDlg::BufferEntry(size), static_cast<int>(id - ID_RECORD_BUFFER_FIRST));
        EXPECT_EQ(CString(CRecordSetDlg::BufferText(CRecordSetDlg::BufferEntry(size))).GetString(),
                  std::to_wstring(size));
    }
    // A stored size outside the table shows its nearest entry, never one past it.
    const struct { int size; const wchar_t* shown; } stored[] = {
        {0, L"1024"}, {-5, L"1024"}, {1000, L"1024"}, {1600, L"2048"}, {4000, L"4096"},
        {8192, L"8192"}, {9000, L"8192"}, {100000, L"8192"}, {0x7fff0000, L"8192"},
    };
    // 1600 lies 448 below 2048 but 576 above 1024, so 2048 is shown.
    for (const auto& s : stored) {
        SCOPED_TRACE(s.size);
        EXPECT_STREQ(CRecordSetDlg::BufferText(CRecordSetDlg::BufferEntry(s.size)), s.shown);
    }
    // Overlapping ranges would give one command id two meanings.
    EXPECT_LT(ID_RECORD_IN_FIRST + CRecordSetDlg::kMaxDevices - 1, ID_RECORD_OUT_FIRST);
    EXPECT_LT(ID_RECORD_OUT_FIRST + CRecordSetDlg::kMaxDevices - 1, ID_RECORD_BUFFER_FIRST);
}

}  // namespace
