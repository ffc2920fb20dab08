// Where the compact program's files live, as a table over a file system that answers from a set
// of folders and files: the user's data folder made when its parent exists, the library root with
// and without the user's "SimplifiedEffect", the list file read at start with and without the
// user's copy, and the program folder's defaults when the user has no folders.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "CplFolders.h"

namespace {

const CString kProgramFile = L"C:\\Programs\\Mirvok\\QX47Cpl.exe";
const CString kProgramDir = L"C:\\Programs\\Mirvok";
const CString kAppData = L"C:\\Users\\u\\AppData\\Local";
const CString kUserRoot = kAppData + L"\\Mirvok QX47";
const CString kUserData = kUserRoot + L"\\QX47Simplified";
const CString kUserList = kUserData + L"\\PlgEffList.xml";
const CString kShippedList = kProgramDir + L"\\data\\Veltaphon.xml";
const CString kProgramData = kProgramDir + L"\\SimplifiedEffect";

// Folders and files by full path; a folder is made only inside an existing one, as the system does.
class CTableFileSystem : public ICplFileSystem
{
public:
    CTableFileSystem(std::vector<CString> folders, std::vector<CString> files)
    {
        for (const CString& f : folders)
            m_folders.insert(std::wstring(f));
        for (const CString& f : files)
            m_files.insert(std::wstring(f));
    }
    bool FolderExists(const CString& strPath) override { return m_folders.count(std::wstring(strPath)) != 0; }
    bool FileExists(const CString& strPath) override { return m_files.count(std::wstring(strPath)) != 0; }
    void CreateFolder(const CString& strPath) override
    {
        m_created.push_back(strPath);
        if (FolderExists(strPath.Left(strPath.ReverseFind(L'\\'))))
            m_folders.insert(std::wstring(strPath));
    }

    std::vector<CString> m_created;

private:
    std::set<std::wstring> m_folders;
    std::set<std::wstring> m_files;
};

struct SFolderCase
{
    const char* name;
    CString appData;
    std::vector<CString> folders;
    std::vector<CString> files;
    std::vector<CString> created;   // the folders the rules try to make, in order
    CString dataFolder;
    CString libraryRoot;
    CString listFile;
    CString listFileInUse;
};

} // namespace

TEST(CplFoldersTest, SettleByTheUsersFoldersAndFallBackToTheProgramFolder)
{
    const std::vector<SFolderCase> cases = {
        {"first start: the data folder is made, the projects and list ship with the program", kAppData,
         {kAppData, kUserRoot}, {}, {kUserData}, kUserData, kProgramDir, kUserList, kShippedList},
        {"no user root: one attempt, and every default is the program's", kAppData,
         {kAppData}, {}, {kUserData}, kProgramData, kProgramDir, kShippedList, kShippedList},
        {"the user's projects and list are there: both are used, nothing is made", kAppData,
         {kAppData, kUserRoot, kUserData, kUserRoot + L"\\SimplifiedEffect"}, {kUserList}, {}, kUserData, kUserRoot,
         kUserList, kUserList},
        {"projects of the user's but no list: the shipped list is read, the user's is written", kAppData,
         {kAppData, kUserRoot, kUserData, kUserRoot + L"\\SimplifiedEffect"}, {}, {}, kUserData, kUserRoot, kUserList,
         kShippedList},
        {"a file named SimplifiedEffect is no project folder", kAppData,
         {kAppData, kUserRoot, kUserData}, {kUserRoot + L"\\SimplifiedEffect"}, {}, kUserData, kProgramDir, kUserList,
         kShippedList},
        {"no application-data folder: nothing is made at the drive's root", L"",
         {}, {}, {}, kProgramData, kProgramDir, kShippedList, kShippedList},
    };
    for (const SFolderCase& c : cases) {
        SCOPED_TRACE(c.name);
        CTableFileSystem fs(c.folders, c.files);
        CCplFolders folders;
        folders.Resolve(kProgramFile, c.appData, fs);
        EXPECT_EQ(c.created, fs.m_created);
        EXPECT_STREQ(kProgramDir, folders.m_strProgramDir);
        EXPECT_STREQ(c.dataFolder, folders.m_strDataFolder);
        EXPECT_STREQ(c.libraryRoot, folders.m_strLibraryRoot);
        EXPECT_STREQ(c.listFile, folders.m_strListFile);
        EXPECT_STREQ(c.listFileInUse, folders.m_strListFileInUse);
    }
}

TEST(CplFoldersTest, TheDiskAnswersForTheRunningProgram)
{
    // The program file is this test's own, and its folder is where the data falls back to.
    CCplFolders folders;
    folders.Resolve(CCplFolders::ProgramFile(), L"", CCplFolders::RealFileSystem());
    const CString strProgram = CCplFolders::ProgramFile();
    EXPECT_STREQ(strProgram.Left(strProgram.ReverseFind(L'\\')), folders.m_strProgramDir);
    EXPECT_TRUE(CCplFolders::RealFileSystem().FolderExists(folders.m_strProgramDir));
    EXPECT_TRUE(CCplFolders::RealFileSystem().FileExists(strProgram));
    EXPECT_FALSE(CCplFolders::RealFileSystem().FileExists(folders.m_strProgramDir));
    EXPECT_FALSE(CCplFolders::LocalAppData().IsEmpty());
}
