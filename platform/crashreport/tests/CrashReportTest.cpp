// The crash reporter: what a program gives it is kept, a report is a minidump, and a process that
// crashes with the filter installed leaves one in the report folder.
#include <CrashReport.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Full paths of the matches; no match, like a missing folder, gives an empty list.
std::vector<std::wstring> FilesIn(const std::wstring& folder, const wchar_t* pszPattern)
{
    std::vector<std::wstring> files;
    WIN32_FIND_DATAW data;
    HANDLE hFind = FindFirstFileW((folder + L"\\" + pszPattern).c_str(), &data);
    if (hFind == INVALID_HANDLE_VALUE)
        return files;
    do
        files.push_back(folder + L"\\" + data.cFileName);
    while (FindNextFileW(hFind, &data));
    FindClose(hFind);
    return files;
}

// The list is complete and its search closed before the first file is deleted.
void RemoveFolder(const std::wstring& folder)
{
    for (const std::wstring& file : FilesIn(folder, L"*.dmp"))
        DeleteFileW(file.c_str());
    // Succeeds only on an empty folder, so anything other than a .dmp file keeps it in place.
    RemoveDirectoryW(folder.c_str());
}

// An empty folder of the temporary folder (reports of an earlier run under the same id gone).
std::wstring MakeTempFolder(const wchar_t* pszName)
{
    wchar_t szTemp[MAX_PATH];
    GetTempPathW(MAX_PATH, szTemp);
    // The process id keeps test programs that run at the same time out of each other's folders.
    std::wstring folder = std::wstring(szTemp) + pszName + L"-" + std::to_wstring(GetCurrentProcessId());
    RemoveFolder(folder);
    CreateDirectoryW(folder.c_str(), NULL);
    return folder;
}

// A minidump starts with the signature "MDMP" and holds more than its header.
void ExpectMinidump(const std::wstring& path)
{
    SCOPED_TRACE(std::string(path.begin(), path.end()));
    HANDLE hFile = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, hFile);
    char signature[4] = {};
    DWORD nRead = 0;
    ReadFile(hFile, signature, 4, &nRead, NULL);
    const DWORD nSize = GetFileSize(hFile, NULL);
    CloseHandle(hFile);
    // Only the bytes really read are compared, so a file shorter than four bytes or a failed read
    // does not match.
    EXPECT_EQ(std::string("MDMP"), std::string(signature, nRead));
    EXPECT_GT(nSize, 1024u);
}

// Swaps the file name of the running test for the child's: "C:\out\Test.exe" gives
// "C:\out\CrashReportChild.exe". Both programs must therefore be in one folder.
std::wstring ChildPath()
{
    wchar_t szPath[MAX_PATH];
    GetModuleFileNameW(NULL, szPath, MAX_PATH);
    std::wstring path = szPath;
    return path.substr(0, path.rfind(L'\\')) + L"\\CrashReportChild.exe";
}

} // namespace

TEST(CrashReportTest, KeepsWhatTheProgramGivesAndInstallsItsFilterOnce)
{
    CrashReportSetAppName(L"Veltaphon");
    CrashReportSetSupportAddress(L"support@example.org");
    CrashReportSetFlags(39);
    EXPECT_STREQ(L"Veltaphon", CrashReportGetAppName());
    EXPECT_STREQ(L"support@example.org", CrashReportGetSupportAddress());
    EXPECT_EQ(39u, CrashReportGetFlags());

    CrashReportInstallFilter();
    // The repeat must leave the state such that a single remove is enough.
    CrashReportInstallFilter();
    EXPECT_TRUE(CrashReportIsFilterInstalled());
    CrashReportRemoveFilter();
    EXPECT_FALSE(CrashReportIsFilterInstalled());
}

TEST(CrashReportTest, WritesAMinidumpForEveryFlagSet)
{
    const std::wstring folder = MakeTempFolder(L"CrashReportWrite");
    CrashReportSetAppName(L"WriteTest");
    CrashReportSetReportFolder(folder.c_str());
    for (DWORD dwFlags : {0u, 39u, unsigned(CRASHREPORT_HANDLES | CRASHREPORT_UNLOADED_MODULES)}) {
        SCOPED_TRACE(dwFlags);
        CrashReportSetFlags(dwFlags);
        wchar_t szPath[MAX_PATH] = L"";
        // Without an exception the dump is still written, just with no exception record.
        ASSERT_TRUE(CrashReportWrite(NULL, szPath, MAX_PATH));
        // 11 is the length of "\WriteTest-": one backslash, nine letters and one hyphen.
        EXPECT_EQ(0, wcsncmp(szPath, (folder + L"\\WriteTest-").c_str(), folder.size() + 11)) << szPath;
        ExpectMinidump(szPath);
        DeleteFileW(szPath);
    }
    // NULL empties the stored folder, so later reports no longer point at the one removed here.
    CrashReportSetReportFolder(NULL);
    RemoveFolder(folder);
}

TEST(CrashReportTest, AChildThatCrashesLeavesAMinidump)
{
    const std::wstring folder = MakeTempFolder(L"CrashReportChild");
    // The quotes keep paths with spaces whole, and the child reads 39 as its flags. CreateProcessW
    // may write into the command line, hence a modifiable string.
    std::wstring command = L"\"" + ChildPath() + L"\" \"" + folder + L"\" 39";
    STARTUPINFOW si = {sizeof(si)};
    PROCESS_INFORMATION pi = {};
    ASSERT_TRUE(CreateProcessW(NULL, &command[0], NULL, NULL, FALSE, 0, NULL, NULL, &si, &pi));
    // Waits at most two minutes, so a hanging child fails the test instead of blocking it.
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(pi.hProcess, 120000));
    DWORD dwExit = 0;
    GetExitCodeProcess(pi.hProcess, &dwExit);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);

    // Shows that the filter ended the process with the exception's code; a child that got past its
    // crash would return 0, and one short of arguments 2.
    EXPECT_EQ(DWORD(EXCEPTION_ACCESS_VIOLATION), dwExit);
    const std::vector<std::wstring> dumps = FilesIn(folder, L"CrashChild-*.dmp");
    // Asserted, not just expected, because the next line reads the first element.
    ASSERT_EQ(1u, dumps.size());
    ExpectMinidump(dumps[0]);
    RemoveFolder(folder);
}
