/*
 * Works out which folders and which list file the program uses. Resolve gets the program's path,
 * the application-data folder and a file system from its caller and fills the member paths,
 * preferring per-user places and falling back to the program's folder. Its disk checks all go
 * through ICplFileSystem, so it can run without the real disk.
 */
#include "CplFolders.h"
#include <ProgramPath.h>
#include <PathChecks.h>

#include <shlobj.h>

namespace {

const wchar_t kUserFolder[] = L"Mirvok QX47";
const wchar_t kUserDataFolder[] = L"Mirvok QX47\\QX47Simplified";

class CDiskFileSystem : public ICplFileSystem
{
public:
    // The leading :: picks the free function; without it the method would call itself.
    bool FolderExists(const CString& strPath) override { return ::FolderExists(strPath); }
    bool FileExists(const CString& strPath) override { return ::FileExists(strPath); }
    void CreateFolder(const CString& strPath) override { ::CreateDirectoryW(strPath, NULL); }
};

} // namespace

CString CCplFolders::ProgramFile()
{
    return GetProgramFile();
}

CString CCplFolders::LocalAppData()
{
    wchar_t szPath[MAX_PATH] = L"";
    if (FAILED(::SHGetFolderPathW(NULL, CSIDL_LOCAL_APPDATA, NULL, SHGFP_TYPE_CURRENT, szPath)))
        return CString();
    return szPath;
}

ICplFileSystem& CCplFolders::RealFileSystem()
{
    static CDiskFileSystem disk;
    return disk;
}

void CCplFolders::Resolve(const CString& strProgramFile, const CString& strLocalAppData, ICplFileSystem& fs)
{
    // The last backslash goes too: C:\P\x.exe gives C:\P, so names added later bring their own.
    m_strProgramDir = strProgramFile.Left(strProgramFile.ReverseFind(L'\\'));
    m_strDataFolder.Empty();
    m_strListFile.Empty();
    m_strLibraryRoot = m_strProgramDir;

    // A path built on an unnamed application-data folder would point at the drive's root.
    if (!strLocalAppData.IsEmpty()) {
        CString strUserData;
        strUserData.Format(L"%s\\%s", static_cast<LPCWSTR>(strLocalAppData), kUserDataFolder);
        if (!fs.FolderExists(strUserData))
            fs.CreateFolder(strUserData);
        // Asked again because CreateFolder reports no result, and CreateDirectoryW fails when the
        // parent folder is absent.
        if (fs.FolderExists(strUserData)) {
            m_strListFile = strUserData + L"\\PlgEffList.xml";
            m_strDataFolder = strUserData;
        }
        const CString strUserRoot = strLocalAppData + L"\\" + kUserFolder;
        if (fs.FolderExists(strUserRoot + L"\\SimplifiedEffect"))
            m_strLibraryRoot = strUserRoot;
    }

    // Until the user's list exists, the program's own list is in use while m_strListFile still
    // names the user's.
    if (!m_strListFile.IsEmpty() && fs.FileExists(m_strListFile)) {
        m_strListFileInUse = m_strListFile;
    } else {
        m_strListFileInUse = m_strProgramDir + L"\\data\\Veltaphon.xml";
        if (m_strListFile.IsEmpty())
            m_strListFile = m_strListFileInUse;
    }

    if (m_strDataFolder.IsEmpty() || !fs.FolderExists(m_strDataFolder))
        m_strDataFolder = m_strProgramDir + L"\\SimplifiedEffect";
}
