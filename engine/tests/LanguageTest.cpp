// The language table: reading the GBK language file, key formatting, line breaks, later lines
// winning, the shipped file, and the one message for a missing file.
#include <gtest/gtest.h>
#include "Language.h"
#include "StringList2.h"
#include "support/TestFolder.h"
#include <fuzz/MutationCampaign.h>

namespace
{
CString Text(const CStringList2& table, LPCWSTR pszKey)
{
    const CStringList2::CPair* pPair = table.PLookup(pszKey);
    return pPair ? pPair->value : CString(L"<missing>");
}
}

TEST(StringList2, ReadsGbkLinesWithKeysLineBreaksAndLaterLinesWinning)
{
    TestFolder folder(L"lang");
    // "第一行" and "第二行" in GBK, joined by a backslash-n pair; CRLF and LF line ends; a
    // repeated key; a key without text; a blank line; a last line without a line end.
    const std::string bytes =
        "0007seven\r\n"
        "0012\xB5\xDA\xD2\xBB\xD0\xD0\\n\xB5\xDA\xB6\xFE\xD0\xD0\n"
        "0005old\n"
        "0005new\r\n"
        "0040\n"
        "\r\n"
        "0030a\\nb\\nc\n"
        "0020end";
    ASSERT_TRUE(TestFolder::WriteBytes(folder / L"x.lang", bytes));

    CStringList2 table;
    ASSERT_TRUE(table.ReadLanguageFile((folder / L"x.lang").c_str()));
    EXPECT_EQ(17u, table.GetHashTableSize());
    EXPECT_STREQ(L"seven", Text(table, L"0007"));
    EXPECT_STREQ(L"\u7B2C\u4E00\u884C\n\u7B2C\u4E8C\u884C", Text(table, L"0012"));
    EXPECT_STREQ(L"new", Text(table, L"0005"));
    EXPECT_STREQ(L"", Text(table, L"0040"));
    EXPECT_EQ(6, (int)table.GetCount()) << "a blank line adds no entry";
    EXPECT_STREQ(L"a\nb\nc", Text(table, L"0030"));
    EXPECT_STREQ(L"end", Text(table, L"0020"));
}

// One damaged line costs its own text only: every other line of the file is read, and the bad
// line brings in no key that no text number can ask for.
TEST(StringList2, ADamagedLineIsSkippedAloneAndEveryOtherTextShows)
{
    TestFolder folder(L"langdamaged");
    const std::string shipped = TestFolder::ReadBytes(TestFolder::ProgramFolder() + L"\\data\\Language\\Chinese.lang");
    ASSERT_GT(shipped.size(), 100u);
    ASSERT_TRUE(TestFolder::WriteBytes(folder / L"sound.lang", shipped));
    CStringList2 sound;
    ASSERT_TRUE(sound.ReadLanguageFile((folder / L"sound.lang").c_str()));
    ASSERT_GT(sound.GetCount(), 20);
    // The damaged line goes in at a line start in the middle of the file, and at its very end.
    const size_t nMiddle = shipped.find('\n', shipped.size() / 2) + 1;
    ASSERT_NE(std::string::npos, nMiddle - 1);

    const struct
    {
        const char* what;
        std::string line;
    } cases[] = {
        {"line shorter than a key", "12"},
        {"key that is no number", "00a7text"},
        {"negative key", "-001text"},
        {"cut GBK character", "9009\xB5"},
        {"byte that starts no GBK character", "9009\xFF\xFF"},
        {"NUL inside the text", std::string("9009a\0b", 7)},
        {"a very long garbage line", std::string(100000, '\xFF')},
    };
    for (const auto& c : cases)
    {
        for (bool bAtEnd : {false, true})
        {
            SCOPED_TRACE(std::string(c.what) + (bAtEnd ? ", last line" : ", middle line"));
            const std::string damaged = bAtEnd ? shipped + "\r\n" + c.line
                                               : shipped.substr(0, nMiddle) + c.line + "\r\n" + shipped.substr(nMiddle);
            ASSERT_TRUE(TestFolder::WriteBytes(folder / L"x.lang", damaged));
            CStringList2 table;
            EXPECT_TRUE(table.ReadLanguageFile((folder / L"x.lang").c_str()));
            EXPECT_EQ(sound.GetCount(), table.GetCount());
            POSITION pos = sound.GetStartPosition();
            while (pos != NULL)
            {
                CString key, text;
                sound.GetNextAssoc(pos, key, text);
                EXPECT_STREQ(text, Text(table, key)) << (const char*)CW2A(key);
            }
            EXPECT_STREQ(L"<missing>", Text(table, L"9009"));
        }
    }
}

// Fixed-seed damage to the shipped file: each damaged copy gives a table of four-digit keys
// only (a copy that could not be read leaves the table unchanged).
TEST(StringList2, MutatedFilesAreRefusedOrGiveFourDigitKeys)
{
    TestFolder folder(L"langmutated");
    const std::string shipped = TestFolder::ReadBytes(TestFolder::ProgramFolder() + L"\\data\\Language\\Chinese.lang");
    ASSERT_GT(shipped.size(), 100u);
    CMutationCampaign campaign(1106, {"Sonafer.dll", "QxMfc.dll"});
    const int nAccepted = campaign.Run(shipped, 2000, true, [&](const std::string& bytes) {
        TestFolder::WriteBytes(folder / L"x.lang", bytes);
        CStringList2 table;
        table.AddLine(L"0001kept");
        if (!table.ReadLanguageFile((folder / L"x.lang").c_str()))
        {
            EXPECT_EQ(1, (int)table.GetCount());
            EXPECT_STREQ(L"kept", Text(table, L"0001"));
            return false;
        }
        POSITION pos = table.GetStartPosition();
        while (pos != NULL)
        {
            CString key, text;
            table.GetNextAssoc(pos, key, text);
            EXPECT_TRUE(key.GetLength() == 4 && wcsspn(key, L"0123456789") == 4) << "foreign key " << (const char*)CW2A(key);
        }
        return true;
    });
    EXPECT_GT(nAccepted, 0);
}

TEST(StringList2, MissingFileLeavesTheTableAlone)
{
    CStringList2 table;
    table.AddLine(L"0001kept");
    EXPECT_FALSE(table.ReadLanguageFile(L"C:\\no such folder\\none.lang"));
    EXPECT_EQ(1, (int)table.GetCount());
    EXPECT_STREQ(L"kept", Text(table, L"0001"));
}

// The shipped file lies in the program's "data\Language" folder, beside the test programs.
TEST(Language, LooksNumbersUpInTheShippedFile)
{
    const int kMissing = 8888;
    CLanguage& language = CLanguage::GetInstance();
    EXPECT_EQ(&language, &CLanguage::GetInstance());
    EXPECT_STREQ(L"\u63D0\u793A", language.GetString(1));    // the message box caption
    EXPECT_STREQ(L"\u662F", language.GetString(7));          // looked up under "0007"
    EXPECT_STREQ(L"", language.GetString(12345));           // "12345" matches no key
    EXPECT_STREQ(L"", language.GetString(kMissing));   // a number the shipped file lacks
    EXPECT_STREQ(L"", language.GetString(-1));
    EXPECT_NE(nullptr, wcschr(language.GetString(546), L'\n'));

    // Texts stay where they are while the table lives, missing ones included.
    const wchar_t* pCaption = language.GetString(1);
    const wchar_t* pMissing = language.GetString(kMissing);
    language.GetString(9999);
    EXPECT_EQ(pCaption, language.GetString(1));
    EXPECT_STREQ(L"", pMissing);
}

// A program whose folder has no language file shows the missing-file message once, then gets
// empty texts. The probe program lies in a folder of its own without "data"; this test clicks
// its message boxes away and counts them.
namespace
{
struct ProbeWindows
{
    DWORD nProcessId;
    HWND hBox;
};

BOOL CALLBACK CollectStaticText(HWND hWnd, LPARAM lParam)
{
    wchar_t szClass[16] = {};
    GetClassNameW(hWnd, szClass, 16);
    wchar_t szText[256] = {};
    if (_wcsicmp(szClass, L"Static") == 0 && GetWindowTextW(hWnd, szText, 256) > 0)
        *(std::wstring*)lParam += szText;
    return TRUE;
}

BOOL CALLBACK FindProbeBox(HWND hWnd, LPARAM lParam)
{
    ProbeWindows* pFind = (ProbeWindows*)lParam;
    DWORD nPid = 0;
    GetWindowThreadProcessId(hWnd, &nPid);
    wchar_t szClass[16] = {};
    GetClassNameW(hWnd, szClass, 16);
    if (nPid == pFind->nProcessId && IsWindowVisible(hWnd) && wcscmp(szClass, L"#32770") == 0)
    {
        pFind->hBox = hWnd;
        return FALSE;
    }
    return TRUE;
}
// The probe's run with its message boxes clicked away: how many it showed, the text of the last,
// and whether it ended with 0 (it got empty texts from every lookup).
struct ProbeRun
{
    bool bEnded = false;
    int nBoxes = 0;
    std::wstring text;
    DWORD nExit = 99;
};

ProbeRun RunProbe(const std::wstring& probe)
{
    ProbeRun run;
    // The probe finds the suite's libraries through PATH.
    wchar_t szPath[32767];
    DWORD n = GetEnvironmentVariableW(L"PATH", szPath, 32767);
    std::wstring oldPath(szPath, n);
    SetEnvironmentVariableW(L"PATH", (TestFolder::ProgramFolder() + L";" + oldPath).c_str());
    STARTUPINFOW si = {sizeof(si)};
    PROCESS_INFORMATION pi = {};
    std::wstring command = L"\"" + probe + L"\"";
    BOOL bStarted = CreateProcessW(probe.c_str(), &command[0], NULL, NULL, FALSE, 0, NULL, NULL, &si, &pi);
    SetEnvironmentVariableW(L"PATH", oldPath.c_str());
    if (!bStarted)
        return run;

    DWORD nStart = GetTickCount();
    while (WaitForSingleObject(pi.hProcess, 50) == WAIT_TIMEOUT && GetTickCount() - nStart < 20000)
    {
        ProbeWindows find = {pi.dwProcessId, NULL};
        EnumWindows(FindProbeBox, (LPARAM)&find);
        if (!find.hBox)
            continue;
        run.text.clear();
        EnumChildWindows(find.hBox, CollectStaticText, (LPARAM)&run.text);
        ++run.nBoxes;
        SendMessageW(find.hBox, WM_COMMAND, IDOK, 0);
        while (IsWindow(find.hBox) && GetTickCount() - nStart < 20000)
            Sleep(20);
    }
    run.bEnded = WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0;
    if (!run.bEnded)
        TerminateProcess(pi.hProcess, 98);
    GetExitCodeProcess(pi.hProcess, &run.nExit);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return run;
}
}

// A folder without a language file, and one whose file holds only damaged lines: the
// missing-file message once, then empty texts.
TEST(Language, MissingOrUnreadableFileIsReportedOnce)
{
    const std::wstring probe = TestFolder::ProgramFolder() + L"\\nolang\\LanguageMissingProbe.exe";
    ASSERT_TRUE(TestFolder::Exists(probe));
    ASSERT_FALSE(TestFolder::Exists(TestFolder::ProgramFolder() + L"\\nolang\\data"));
    TestFolder damaged(L"langdamagedonly");
    ASSERT_TRUE(CreateDirectoryW((damaged / L"data").c_str(), NULL));
    ASSERT_TRUE(CreateDirectoryW((damaged / L"data\\Language").c_str(), NULL));
    TestFolder::WriteBytes(damaged / L"data\\Language\\Chinese.lang", "no key here\r\n12x4broken\r\n0001\xff\xff\xff\r\n");
    ASSERT_TRUE(CopyFileW(probe.c_str(), (damaged / L"LanguageMissingProbe.exe").c_str(), FALSE));

    const struct
    {
        const char* name;
        std::wstring probe;
    } cases[] = {{"no file", probe}, {"only damaged lines", damaged / L"LanguageMissingProbe.exe"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const ProbeRun run = RunProbe(c.probe);
        ASSERT_TRUE(run.bEnded);
        EXPECT_EQ(1, run.nBoxes);
        EXPECT_EQ(std::wstring(L"\u8BED\u8A00\u6587\u4EF6\u4E22\u5931\uFF01"), run.text);
        EXPECT_EQ(0u, run.nExit);
    }
}
