// Where the rack's files live, settled on a temporary local application-data folder: the user
// folders made on the way, the library root with and without a "KXEffect" folder, and the list
// file read at start with and without the user's copy.
#include <gtest/gtest.h>

#include <string>

#include "RackFolders.h"

namespace {

const CString kProgramFile = L"C:\\Programs\\Mirvok\\Veltaphon.exe";
const CString kProgramDir = L"C:\\Programs\\Mirvok";
const CString kShippedList = L"C:\\Programs\\Mirvok\\data\\Veltaphon.xml";

bool IsFolder(const CString& strPath)
{
    const DWORD dw = GetFileAttributesW(strPath);
    return dw != INVALID_FILE_ATTRIBUTES && (dw & FILE_ATTRIBUTE_DIRECTORY);
}

void MakeFile(const CString& strPath)
{
    CloseHandle(CreateFileW(strPath, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL));
}

// An empty local application-data folder of the test's own, removed afterwards.
class RackFoldersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        wchar_t szTemp[MAX_PATH];
        GetTempPathW(MAX_PATH, szTemp);
        m_strAppData.Format(L"%sRackFolders-%lu", szTemp, GetCurrentProcessId());
        RemoveTree(m_strAppData);
        ASSERT_TRUE(CreateDirectoryW(m_strAppData, NULL));
        m_strUserRoot = m_strAppData + L"\\Mirvok QX47";
    }
    void TearDown() override { RemoveTree(m_strAppData); }

    static void RemoveTree(const CString& strFolder)
    {
        WIN32_FIND_DATAW data;
        HANDLE hFind = FindFirstFileW(strFolder + L"\\*", &data);
        if (hFind != INVALID_HANDLE_VALUE) {
            do {
                const CString strName = data.cFileName;
                if (strName == L"." || strName == L"..")
                    continue;
                const CString strPath = strFolder + L"\\" + strName;
                if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    RemoveTree(strPath);
                else
                    DeleteFileW(strPath);
            } while (FindNextFileW(hFind, &data));
            FindClose(hFind);
        }
        RemoveDirectoryW(strFolder);
    }

    CString m_strAppData;
    CString m_strUserRoot;
};

} // namespace

TEST_F(RackFoldersTest, FirstStartMakesTheUserFoldersAndReadsTheShippedList)
{
    CRackFolders folders;
    folders.Resolve(kProgramFile, m_strAppData);
    EXPECT_TRUE(IsFolder(m_strUserRoot + L"\\Veltaphon"));
    EXPECT_EQ(kProgramDir, folders.m_strProgramDir);
    EXPECT_EQ(kProgramDir, folders.m_strLibraryRoot);   // no "KXEffect" of the user's yet
    EXPECT_EQ(m_strUserRoot + L"\\Veltaphon\\PlgEffList.xml", folders.m_strUserListFile);
    EXPECT_EQ(kShippedList, folders.m_strListFile);
}

TEST_F(RackFoldersTest, TheUsersProjectFolderAndListWinOnceTheyExist)
{
    ASSERT_TRUE(CreateDirectoryW(m_strUserRoot, NULL));
    ASSERT_TRUE(CreateDirectoryW(m_strUserRoot + L"\\KXEffect", NULL));
    ASSERT_TRUE(CreateDirectoryW(m_strUserRoot + L"\\Veltaphon", NULL));
    MakeFile(m_strUserRoot + L"\\Veltaphon\\PlgEffList.xml");
    CRackFolders folders;
    folders.Resolve(kProgramFile, m_strAppData);
    EXPECT_EQ(m_strUserRoot, folders.m_strLibraryRoot);
    EXPECT_EQ(m_strUserRoot + L"\\Veltaphon\\PlgEffList.xml", folders.m_strUserListFile);
    EXPECT_EQ(folders.m_strUserListFile, folders.m_strListFile);
}

// Without a usable user folder every path is the program's.
TEST_F(RackFoldersTest, WithoutAUserFolderTheProgramsFolderServes)
{
    ASSERT_TRUE(CreateDirectoryW(m_strUserRoot, NULL));
    MakeFile(m_strUserRoot + L"\\Veltaphon");   // a file where the folder should be
    const struct { const char* pszWhat; CString strAppData; } cases[] = {
        {"the user folder cannot be made", m_strAppData},
        {"the system names no local application-data folder", CString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        CRackFolders folders;
        folders.Resolve(kProgramFile, c.strAppData);
        EXPECT_EQ(kProgramDir, folders.m_strLibraryRoot);
        EXPECT_EQ(kShippedList, folders.m_strUserListFile);
        EXPECT_EQ(kShippedList, folders.m_strListFile);
    }
}
