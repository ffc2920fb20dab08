/*
 * Keeps a list of file paths, newest first, and stores it in an INI section. The constructor fills
 * the list through Load; AddFile puts a path at the head, trims the tail and calls Save, while
 * RemoveFile changes memory only. With QX47_COMPACT defined, AddFile and Save do nothing.
 */
#include "SNameList.h"
#include <SettingConfig.h>

namespace
{
const wchar_t SECTION[] = L"RECENTPROJECTS";
const wchar_t KEY_COUNT[] = L"Files";

CString EntryKey(int nIndex)
{
    CString strKey;
    strKey.Format(L"%d", nIndex);
    return strKey;
}

bool IsExistingFile(const CString& strPath)
{
    const DWORD dwAttributes = GetFileAttributesW(strPath);
    return dwAttributes != INVALID_FILE_ATTRIBUTES && !(dwAttributes & FILE_ATTRIBUTE_DIRECTORY);
}
} // namespace

SNameList::SNameList() : SNameList(CSettingConfig::m_ConfigData.GetIniFilePath())
{
}

// The 10 is the list's allocation block size, not a limit; MAX_FILES sets the limit.
SNameList::SNameList(LPCWSTR pszIniPath) : m_strIniPath(pszIniPath), m_Files(10)
{
    Load();
}

SNameList::~SNameList() = default;

void SNameList::Load()
{
    m_Files.RemoveAll();
    int nCount = (int)GetPrivateProfileIntW(SECTION, KEY_COUNT, 0, m_strIniPath);
    // A damaged count cannot drive the loop: -1 becomes 0, and anything above MAX_FILES becomes
    // MAX_FILES.
    nCount = nCount < 0 ? 0 : (nCount > MAX_FILES ? MAX_FILES : nCount);
    for (int i = 0; i < nCount; ++i)
    {
        wchar_t szPath[PATH_CHARS] = L"";
        GetPrivateProfileStringW(SECTION, EntryKey(i), L"", szPath, PATH_CHARS, m_strIniPath);
        // An empty entry or a file that is gone ends the list: it and the entries behind it go.
        const CString strPath(szPath);
        if (strPath.IsEmpty() || !IsExistingFile(strPath))
            break;
        m_Files.AddTail(strPath);
    }
}

void SNameList::Save()
{
#ifndef QX47_COMPACT
    // Three entries give Files=3 and keys 0 to 2. Keys left from a longer list stay in the file,
    // but Load stops at the count.
    WritePrivateProfileStringW(SECTION, KEY_COUNT, EntryKey(GetCount()), m_strIniPath);
    int nIndex = 0;
    for (POSITION pos = m_Files.GetHeadPosition(); pos != NULL; ++nIndex)
        WritePrivateProfileStringW(SECTION, EntryKey(nIndex), m_Files.GetNext(pos), m_strIniPath);
#endif
}

void SNameList::AddFile(LPCWSTR pszPath)
{
#ifndef QX47_COMPACT
    if (pszPath == NULL || pszPath[0] == 0)
        return;
    const CString strPath(pszPath);
    // Removing first keeps the path unique: adding C to A, B, C gives C, A, B.
    RemoveFile(strPath);
    m_Files.AddHead(strPath);
    while (m_Files.GetCount() > MAX_FILES)
        m_Files.RemoveTail();
    Save();
#else
    (void)pszPath;
#endif
}

int SNameList::GetCount() const
{
    return (int)m_Files.GetCount();
}

CString SNameList::GetAt(int nIndex) const
{
    // An index outside the list yields an empty string.
    const POSITION pos = nIndex < 0 ? NULL : m_Files.FindIndex(nIndex);
    return pos == NULL ? CString() : m_Files.GetAt(pos);
}

void SNameList::RemoveFile(const CString& strPath)
{
    for (POSITION pos = m_Files.GetHeadPosition(); pos != NULL;)
    {
        const POSITION posEntry = pos;
        // GetNext moves pos on, so posEntry keeps the position to remove.
        if (m_Files.GetNext(pos) == strPath)
        {
            m_Files.RemoveAt(posEntry);
            return;
        }
    }
}
