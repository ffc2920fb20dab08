/*
 * Checks how the shim's command line is split into the two switches and the tail. The table tests
 * call Scan with ready-made argument lists and TailOf with raw text, so neither depends on
 * Windows' own splitting. The last test goes through Parse, where both results must come from the
 * same raw line.
 */
#include "RelaunchCommandLine.h"

#include <gtest/gtest.h>

namespace {

struct ScanCase
{
    const char* what;
    std::vector<std::wstring> args;
    bool exit;
    std::wstring className;
    bool name;
    std::wstring exeName;
};

TEST(RelaunchCommandLine, SwitchesCountOnlyWithAValue)
{
    // With r, -name, -exit, Cls, the switch at index 1 takes index 2 as its value; the loop
    // resumes at 3, where 3 + 1 < 4 fails, so no exit is seen.
    const ScanCase cases[] = {
        {"nothing", {L"Relaunch.exe"}, false, L"", false, L""},
        {"exit with class", {L"r", L"-exit", L"Cls"}, true, L"Cls", false, L""},
        {"exit and name", {L"r", L"-exit", L"Cls", L"-name", L"a.exe"}, true, L"Cls", true, L"a.exe"},
        {"name first", {L"r", L"-name", L"a.exe", L"-exit", L"Cls"}, true, L"Cls", true, L"a.exe"},
        {"case ignored", {L"r", L"-EXIT", L"Cls", L"-Name", L"a.exe"}, true, L"Cls", true, L"a.exe"},
        {"exit last counts as absent", {L"r", L"-exit"}, false, L"", false, L""},
        {"name last counts as absent", {L"r", L"-exit", L"Cls", L"-name"}, true, L"Cls", false, L""},
        {"name alone is a switch without exit", {L"r", L"-name", L"a.exe"}, false, L"", true, L"a.exe"},
        {"later value wins", {L"r", L"-exit", L"A", L"-exit", L"B"}, true, L"B", false, L""},
        {"a value is skipped, even a switch", {L"r", L"-name", L"-exit", L"Cls"}, false, L"", true, L"-exit"},
        {"other arguments ignored", {L"r", L"x", L"-exit", L"Cls", L"y"}, true, L"Cls", false, L""},
        {"program name is never a switch", {L"-exit", L"Cls"}, false, L"", false, L""},
        {"a near switch is no switch", {L"r", L"-exits", L"Cls", L"/exit", L"C2"}, false, L"", false, L""},
    };
    for (const ScanCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new object for each case, because Scan only sets flags and values and never clears
        // those of an earlier call.
        CRelaunchCommandLine line;
        line.Scan(c.args);
        EXPECT_EQ(line.HasExit(), c.exit);
        EXPECT_EQ(line.ClassName(), c.className);
        EXPECT_EQ(line.HasName(), c.name);
        EXPECT_EQ(line.ProcessName(), c.exeName);
    }
}

TEST(RelaunchCommandLine, TailIsEverythingAfterTheProgramNameAsWritten)
{
    // A closing quote ends the program name even with no blank after it, so -exit directly behind
    // it is the tail; an unclosed quote takes the whole line and leaves none.
    const struct
    {
        const wchar_t* commandLine;
        const wchar_t* tail;
    } cases[] = {
        {L"Relaunch.exe", L""},
        {L"Relaunch.exe a b", L"a b"},
        {L"\"C:\\Program Files\\Relaunch.exe\" -name  \"x y\"\t z ", L"-name  \"x y\"\t z "},
        {L"\"C:\\a b\\Relaunch.exe\"", L""},
        {L"\"C:\\a b\\Relaunch.exe\"-exit", L"-exit"},
        {L"Relaunch.exe \t  tail", L"tail"},
        {L"\"unclosed quote", L""},
        {L"", L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.commandLine)));
        EXPECT_EQ(CRelaunchCommandLine::TailOf(c.commandLine), c.tail);
    }
}

TEST(RelaunchCommandLine, ParseSplitsQuotedArgumentsAndKeepsTheTail)
{
    CRelaunchCommandLine line;
    ASSERT_TRUE(line.Parse(L"\"C:\\x y\\Relaunch.exe\" -exit \"My Class\" -name \"lingering one.exe\""));
    EXPECT_TRUE(line.HasExit());
    EXPECT_EQ(line.ClassName(), L"My Class");
    EXPECT_EQ(line.ProcessName(), L"lingering one.exe");
    // The values above lose their quotes in splitting, while the tail keeps them.
    EXPECT_EQ(line.Tail(), L"-exit \"My Class\" -name \"lingering one.exe\"");
}

} // namespace
