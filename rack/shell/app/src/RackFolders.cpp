/*
 * Works out where the rack finds its projects and its effect list. Resolve starts from the
 * program's folder, prefers the user's local data folder where that can be used, and leaves its
 * results in the members for the caller to copy.
 */
#include "RackFolders.h"
#include <ProgramPath.h>
#include <PathChecks.h>

#include <shlobj.h>

namespace {

const wchar_t kUserFolder[] = L"Mirvok QX47";

} // namespace

CString CRackFolders::ProgramFile()
{
    return GetProgramFile();
}

CString CRackFolders::LocalAppData()
{
    wchar_t szPath[MAX_PATH] = L"";
    if (FAILED(::SHGetFolderPathW(NULL, CSIDL_LOCAL_APPDATA, NULL, SHGFP_TYPE_CURRENT, szPath)))
        return CString();
    return szPath;
}

bool CRackFolders::EnsureFolder(const CString& strFolder)
{
    // The second test decides, so a folder that someone else made in the meantime still counts as
    // success.
    if (!FolderExists(strFolder))
        ::CreateDirectoryW(strFolder, NULL);
    return FolderExists(strFolder);
}

void CRackFolders::Resolve(const CString& strProgramFile, const CString& strLocalAppData)
{
    m_strProgramDir = strProgramFile.Left(strProgramFile.ReverseFind(L'\\'));
    // Without a user folder the projects live beside the program.
    m_strLibraryRoot = m_strProgramDir;
    m_strUserListFile.Empty();

    if (!strLocalAppData.IsEmpty()) {
        CString strUserRoot;
        strUserRoot.Format(L"%s\\%s", static_cast<LPCWSTR>(strLocalAppData), kUserFolder);
        // CreateDirectoryW makes one level at a time, so this folder has to exist before Veltaphon
        // inside it.
        EnsureFolder(strUserRoot);
        m_strLibraryRoot = strUserRoot;
        const CString strProgramData = strUserRoot + L"\\Veltaphon";
        if (EnsureFolder(strProgramData))
            m_strUserListFile = strProgramData + L"\\PlgEffList.xml";
        // Projects stay beside the program until the user has a project folder of his own.
        if (!FolderExists(m_strLibraryRoot + L"\\KXEffect"))
            m_strLibraryRoot = m_strProgramDir;
    }

    if (!m_strUserListFile.IsEmpty() && FileExists(m_strUserListFile)) {
        m_strListFile = m_strUserListFile;
        return;
    }
    m_strListFile = m_strProgramDir + L"\\data\\Veltaphon.xml";
    // Without a user folder both members name the program's own list.
    if (m_strUserListFile.IsEmpty())
        m_strUserListFile = m_strListFile;
}
