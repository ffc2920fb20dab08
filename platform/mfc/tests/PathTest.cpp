// The path checks on real files, folders and Chinese names, and the program's own place.
#include <QxMfc.h>
#include <PathChecks.h>
#include <ProgramPath.h>

#include <gtest/gtest.h>

#include <string>

namespace
{
class PathChecksTest : public ::testing::Test
{
protected:
    // A failed ASSERT here ends only SetUp: googletest then skips the test body but still calls
    // TearDown, whose deletions simply fail for whatever was not made.
    void SetUp() override
    {
        wchar_t szTemp[MAX_PATH] = L"";
        ASSERT_NE(0u, ::GetTempPathW(MAX_PATH, szTemp));
        // GetTempPathW ends its result with a backslash, so the name follows directly. The process
        // id keeps two runs at the same time apart, since CreateDirectoryW fails on a folder that
        // exists.
        m_folder = std::wstring(szTemp) + L"QxKitPathTest-" + std::to_wstring(::GetCurrentProcessId());
        ASSERT_TRUE(::CreateDirectoryW(m_folder.c_str(), NULL));
        m_subFolder = m_folder + L"\\\x4E2D\x6587\x6587\x4EF6\x5939";   // 中文文件夹
        ASSERT_TRUE(::CreateDirectoryW(m_subFolder.c_str(), NULL));
        m_file = m_folder + L"\\\x6548\x679C.prj";                        // 效果.prj
        HANDLE hFile = ::CreateFileW(m_file.c_str(), GENERIC_WRITE, 0, NULL, CREATE_NEW, 0, NULL);
        ASSERT_NE(INVALID_HANDLE_VALUE, hFile);
        ::CloseHandle(hFile);
    }
    // RemoveDirectoryW takes only an empty folder, so the file and the subfolder must go before
    // the folder that holds them.
    void TearDown() override
    {
        ::DeleteFileW(m_file.c_str());
        ::RemoveDirectoryW(m_subFolder.c_str());
        ::RemoveDirectoryW(m_folder.c_str());
    }

    std::wstring m_folder, m_subFolder, m_file;
};

// Characters that the ANSI code page lacks are replaced, and the path then names something else,
// so the Chinese cases need a code page that has them.
std::string Ansi(const std::wstring& text)
{
    // A length of -1 counts the terminator too: "a.prj" gives 6 bytes, and the resize below cuts
    // the string to 5. An empty path gives 1 and then 0.
    const int nBytes = ::WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, NULL, 0, NULL, NULL);
    std::string out(nBytes, '\0');
    ::WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, &out[0], nBytes, NULL, NULL);
    out.resize(nBytes - 1);
    return out;
}
} // namespace

TEST_F(PathChecksTest, TellsFilesFoldersAndMissingPathsApart)
{
    const std::wstring missing = m_folder + L"\\missing.prj";
    const struct
    {
        const wchar_t* pszWhat;
        std::wstring path;
        bool bFile, bFolder;
    } cases[] = {
        {L"file with a Chinese name", m_file, true, false},
        {L"folder with a Chinese name", m_subFolder, false, true},
        {L"folder with a closing backslash", m_folder + L"\\", false, true},
        {L"missing file", missing, false, false},
        {L"file under a missing folder", m_folder + L"\\missing\\a.prj", false, false},
        {L"empty path", L"", false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(CW2A(c.pszWhat, CP_UTF8)));
        EXPECT_EQ(c.bFile, FileExists(c.path.c_str()));
        EXPECT_EQ(c.bFolder, FolderExists(c.path.c_str()));
        EXPECT_EQ(c.bFile || c.bFolder, PathExists(c.path.c_str()));
        EXPECT_EQ(c.bFile || c.bFolder, PathExistsAnsi(Ansi(c.path).c_str()));
    }
    EXPECT_FALSE(FileExists(NULL));
    EXPECT_FALSE(FolderExists(NULL));
    EXPECT_FALSE(PathExists(NULL));
    EXPECT_FALSE(PathExistsAnsi(NULL));
}

TEST(ProgramPathTest, NamesThisProgramAndItsFolder)
{
    const CString strFile = GetProgramFile();
    const CString strFolder = GetProgramFolder();
    ASSERT_FALSE(strFile.IsEmpty());
    EXPECT_TRUE(FileExists(strFile));
    EXPECT_TRUE(FolderExists(strFolder));
    // Backslash, 12 letters and ".exe" make 17 characters; with the backslash in the comparison, a
    // longer name that only ends the same way fails.
    EXPECT_EQ(0, strFile.Right(17).CompareNoCase(L"\\QxMfcKitTest.exe")) << std::string(CW2A(strFile, CP_UTF8));
    EXPECT_EQ(0, strFile.Left(strFolder.GetLength() + 1).CompareNoCase(strFolder + L"\\"));
    EXPECT_NE(L'\\', strFolder.Right(1)[0]);
}
