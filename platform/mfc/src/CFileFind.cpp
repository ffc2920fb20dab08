/*
 * Walks the files matching a pattern while reading one entry ahead. FindFile puts the first match
 * in m_next; FindNextFile moves it to m_found, which the getters read, and fetches the following
 * one. The getters therefore have nothing to report until FindNextFile has been called once after
 * FindFile.
 */
#include "CFileFind.h"

CFileFind::CFileFind() : m_hContext(NULL), m_bHaveFound(FALSE), m_bHaveNext(FALSE)
{
    memset(&m_found, 0, sizeof(m_found));
    memset(&m_next, 0, sizeof(m_next));
}

CFileFind::~CFileFind()
{
    Close();
}

void CFileFind::Close()
{
    // Both NULL and INVALID_HANDLE_VALUE mean there is no search to close, as a failed FindFile
    // also comes through here.
    if (m_hContext != NULL && m_hContext != INVALID_HANDLE_VALUE)
        ::FindClose(m_hContext);
    m_hContext = NULL;
    m_bHaveFound = m_bHaveNext = FALSE;
    m_strRoot.Empty();
}

BOOL CFileFind::FindFile(LPCTSTR pstrName, DWORD)
{
    Close();
    if (pstrName == NULL || *pstrName == 0)
        pstrName = L"*.*";
    m_hContext = ::FindFirstFileW(pstrName, &m_next);
    if (m_hContext == INVALID_HANDLE_VALUE)
    {
        // Close may change the last error, so the code is saved and restored for the caller.
        DWORD dwError = GetLastError();
        Close();
        SetLastError(dwError);
        return FALSE;
    }
    // The folder of the matches, as a full path without the pattern.
    wchar_t szFull[MAX_PATH * 2];
    LPWSTR pFilePart = NULL;
    DWORD n = GetFullPathNameW(pstrName, MAX_PATH * 2, szFull, &pFilePart);
    if (n > 0 && n < MAX_PATH * 2)
    {
        // Cuts the pattern off: "C:\data\*.txt" becomes "C:\data\".
        if (pFilePart != NULL)
            *pFilePart = 0;
        m_strRoot = szFull;
        // Trailing separators go, except in a drive root such as "C:\", where the backslash is
        // part of the meaning.
        if (m_strRoot.GetLength() > 3)
            m_strRoot.TrimRight(L"\\/");
    }
    m_bHaveNext = TRUE;
    return TRUE;
}

BOOL CFileFind::FindNextFile()
{
    if (m_hContext == NULL || !m_bHaveNext)
        return FALSE;
    m_found = m_next;
    m_bHaveFound = TRUE;
    m_bHaveNext = ::FindNextFileW(m_hContext, &m_next);
    // Tells whether another match follows, not whether this call found one. With three matches the
    // calls return TRUE, TRUE, FALSE, and the third entry is still valid, so callers must process
    // it before stopping.
    return m_bHaveNext;
}

CString CFileFind::GetFileName() const
{
    return m_bHaveFound ? CString(m_found.cFileName) : CString();
}

CString CFileFind::GetFilePath() const
{
    if (!m_bHaveFound)
        return CString();
    CString strPath = m_strRoot;
    // Only a root path still ends in a separator here; an empty root leaves the bare file name.
    if (!strPath.IsEmpty() && strPath[strPath.GetLength() - 1] != L'\\' && strPath[strPath.GetLength() - 1] != L'/')
        strPath += L'\\';
    return strPath + m_found.cFileName;
}

CString CFileFind::GetFileTitle() const
{
    CString strName = GetFileName();
    int nDot = strName.ReverseFind(L'.');
    // A dot at index 0 does not start an extension, so ".config" stays whole, while "a.tar.gz"
    // gives "a.tar".
    return nDot <= 0 ? strName : strName.Left(nDot);
}

CString CFileFind::GetRoot() const { return m_strRoot; }

ULONGLONG CFileFind::GetLength() const
{
    // The cast must come before the shift, which would not fit in 32 bits: high 1 and low 5 give
    // 4294967301.
    return m_bHaveFound ? (((ULONGLONG)m_found.nFileSizeHigh << 32) | m_found.nFileSizeLow) : 0;
}

BOOL CFileFind::GetLastWriteTime(FILETIME* pTimeStamp) const
{
    if (!m_bHaveFound || pTimeStamp == NULL)
        return FALSE;
    *pTimeStamp = m_found.ftLastWriteTime;
    return TRUE;
}

BOOL CFileFind::GetCreationTime(FILETIME* pTimeStamp) const
{
    if (!m_bHaveFound || pTimeStamp == NULL)
        return FALSE;
    *pTimeStamp = m_found.ftCreationTime;
    return TRUE;
}

BOOL CFileFind::GetLastAccessTime(FILETIME* pTimeStamp) const
{
    if (!m_bHaveFound || pTimeStamp == NULL)
        return FALSE;
    *pTimeStamp = m_found.ftLastAccessTime;
    return TRUE;
}

BOOL CFileFind::MatchesMask(DWORD dwMask) const
{
    // One matching attribute bit is enough; the mask need not match in full.
    return m_bHaveFound && (m_found.dwFileAttributes & dwMask) != 0;
}

BOOL CFileFind::IsDots() const
{
    if (!m_bHaveFound || !IsDirectory())
        return FALSE;
    const wchar_t* p = m_found.cFileName;
    // Matches exactly "." and "..", so a folder named "..a" is not skipped.
    return p[0] == L'.' && (p[1] == 0 || (p[1] == L'.' && p[2] == 0));
}
