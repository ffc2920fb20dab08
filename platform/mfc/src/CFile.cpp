/*
 * Wraps a Win32 file handle and turns failed calls into thrown CFileException objects. Open
 * translates the flag word through the small helpers below, and only on success stores the handle,
 * the ownership flag and the full path that later errors and name queries use. Open itself reports
 * failure through its return value and pError, while the constructor taking a file name throws.
 * Close reports errors, whereas Abort drops the handle silently.
 */
#include "CFile.h"
#include "CInvalidArgException.h"

const HANDLE CFile::hFileNull = INVALID_HANDLE_VALUE;

namespace
{
DWORD AccessOf(UINT nOpenFlags)
{
    // The low two bits are one number, not separate flags. The value left over gives 0, which Open
    // rejects as a bad argument.
    switch (nOpenFlags & 3)
    {
    case CFile::modeRead: return GENERIC_READ;
    case CFile::modeWrite: return GENERIC_WRITE;
    case CFile::modeReadWrite: return GENERIC_READ | GENERIC_WRITE;
    default: return 0;
    }
}

DWORD ShareOf(UINT nOpenFlags)
{
    // The flags say what others are denied, Win32 says what they are allowed: shareDenyWrite
    // therefore leaves FILE_SHARE_READ.
    switch (nOpenFlags & 0x70)
    {
    case CFile::shareDenyWrite: return FILE_SHARE_READ;
    case CFile::shareDenyRead: return FILE_SHARE_WRITE;
    case CFile::shareDenyNone: return FILE_SHARE_READ | FILE_SHARE_WRITE;
    default: return 0;   // shareCompat and shareExclusive
    }
}

DWORD CreationOf(UINT nOpenFlags)
{
    // CREATE_ALWAYS empties an existing file and OPEN_ALWAYS keeps its contents. Without
    // modeCreate the file must exist and modeNoTruncate has no effect.
    if (nOpenFlags & CFile::modeCreate)
        return (nOpenFlags & CFile::modeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS;
    return OPEN_EXISTING;
}

DWORD AttributesOf(UINT nOpenFlags)
{
    DWORD dwFlags = FILE_ATTRIBUTE_NORMAL;
    if (nOpenFlags & CFile::osNoBuffer) dwFlags |= FILE_FLAG_NO_BUFFERING;
    if (nOpenFlags & CFile::osWriteThrough) dwFlags |= FILE_FLAG_WRITE_THROUGH;
    if (nOpenFlags & CFile::osRandomAccess) dwFlags |= FILE_FLAG_RANDOM_ACCESS;
    if (nOpenFlags & CFile::osSequentialScan) dwFlags |= FILE_FLAG_SEQUENTIAL_SCAN;
    return dwFlags;
}

CString FullPathOf(LPCTSTR lpszFileName)
{
    CString strPath;
    // The result is the path length if it fits, otherwise the size needed including the
    // terminator, which is why the second call can pass n directly.
    DWORD n = GetFullPathNameW(lpszFileName, MAX_PATH, strPath.GetBuffer(MAX_PATH), NULL);
    if (n > MAX_PATH)
        n = GetFullPathNameW(lpszFileName, n, strPath.GetBuffer((int)n), NULL);
    strPath.ReleaseBuffer(n == 0 ? 0 : -1);
    // If the path cannot be expanded, the name is kept as the caller gave it.
    return n == 0 ? CString(lpszFileName) : strPath;
}

int LastSeparator(const CString& strPath)
{
    int nBack = strPath.ReverseFind(L'\\');
    int nSlash = strPath.ReverseFind(L'/');
    // With no separator both searches give -1, so GetFileName starts at index 0 and returns the
    // whole string.
    return nBack > nSlash ? nBack : nSlash;
}
} // namespace

CFile::CFile() : m_hFile(hFileNull), m_bCloseOnDelete(FALSE) {}

// A handle passed in stays the caller's as far as the destructor goes, but an explicit Close or
// Abort does close it.
CFile::CFile(HANDLE hFile) : m_hFile(hFile), m_bCloseOnDelete(FALSE) {}

CFile::CFile(LPCTSTR lpszFileName, UINT nOpenFlags) : m_hFile(hFileNull), m_bCloseOnDelete(FALSE)
{
    CFileException e;
    if (!Open(lpszFileName, nOpenFlags, &e))
        AfxThrowFileException(e.m_cause, e.m_lOsError, e.m_strFileName);
}

CFile::~CFile()
{
    if (m_hFile != hFileNull && m_bCloseOnDelete)
        Abort();
}

BOOL CFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    // The file held before is closed first, so it is gone even when the new open fails.
    if (m_hFile != hFileNull)
        Abort();
    if (lpszFileName == NULL || *lpszFileName == 0 || AccessOf(nOpenFlags) == 0)
    {
        if (pError != NULL)
        {
            pError->m_cause = CFileException::badPath;
            pError->m_lOsError = ERROR_INVALID_PARAMETER;
            pError->m_strFileName = lpszFileName;
        }
        return FALSE;
    }
    // Child processes can inherit the handle unless modeNoInherit is given.
    SECURITY_ATTRIBUTES sa = {sizeof(sa), NULL, (nOpenFlags & modeNoInherit) ? FALSE : TRUE};
    HANDLE hFile = CreateFileW(lpszFileName, AccessOf(nOpenFlags), ShareOf(nOpenFlags), &sa,
                               CreationOf(nOpenFlags), AttributesOf(nOpenFlags), NULL);
    if (hFile == INVALID_HANDLE_VALUE)
    {
        if (pError != NULL)
        {
            // The error code is read before other calls can overwrite it, and the cause is then
            // derived from it.
            pError->m_lOsError = (LONG)GetLastError();
            pError->m_cause = CFileException::OsErrorToException(pError->m_lOsError);
            pError->m_strFileName = lpszFileName;
        }
        return FALSE;
    }
    m_hFile = hFile;
    m_bCloseOnDelete = TRUE;
    m_strFileName = FullPathOf(lpszFileName);
    return TRUE;
}

UINT CFile::Read(void* lpBuf, UINT nCount)
{
    if (nCount == 0)
        return 0;
    DWORD dwRead = 0;
    if (!ReadFile(m_hFile, lpBuf, nCount, &dwRead, NULL))
        CFileException::ThrowOsError((LONG)GetLastError(), m_strFileName);
    // May be less than nCount; 0 for a nonzero request on a disk file means its end, which is not
    // an error here.
    return dwRead;
}

void CFile::Write(const void* lpBuf, UINT nCount)
{
    if (nCount == 0)
        return;
    DWORD dwWritten = 0;
    if (!WriteFile(m_hFile, lpBuf, nCount, &dwWritten, NULL))
        CFileException::ThrowOsError((LONG)GetLastError(), m_strFileName);
    // A write that succeeds but stores fewer bytes is reported as a full disk.
    if (dwWritten != nCount)
        AfxThrowFileException(CFileException::diskFull, ERROR_DISK_FULL, m_strFileName);
}

ULONGLONG CFile::Seek(LONGLONG lOff, UINT nFrom)
{
    static const DWORD methods[] = {FILE_BEGIN, FILE_CURRENT, FILE_END};
    // nFrom indexes the table above, so it must be checked first.
    if (nFrom > end)
        AfxThrowInvalidArgException();
    LARGE_INTEGER liOff, liNew;
    liOff.QuadPart = lOff;
    if (!SetFilePointerEx(m_hFile, liOff, &liNew, methods[nFrom]))
        CFileException::ThrowOsError((LONG)GetLastError(), m_strFileName);
    return (ULONGLONG)liNew.QuadPart;
}

void CFile::SeekToBegin() { Seek(0, begin); }
ULONGLONG CFile::SeekToEnd() { return Seek(0, end); }

ULONGLONG CFile::GetLength() const
{
    LARGE_INTEGER liSize;
    if (!GetFileSizeEx(m_hFile, &liSize))
        CFileException::ThrowOsError((LONG)GetLastError(), m_strFileName);
    return (ULONGLONG)liSize.QuadPart;
}

void CFile::SetLength(ULONGLONG dwNewLen)
{
    // SetEndOfFile cuts or extends at the current position, so the pointer has to move first and
    // stays at the new end.
    Seek((LONGLONG)dwNewLen, begin);
    if (!SetEndOfFile(m_hFile))
        CFileException::ThrowOsError((LONG)GetLastError(), m_strFileName);
}

ULONGLONG CFile::GetPosition() const
{
    LARGE_INTEGER liZero, liPos;
    liZero.QuadPart = 0;
    // Moving by zero from the current position changes nothing but reports where the pointer is.
    if (!SetFilePointerEx(m_hFile, liZero, &liPos, FILE_CURRENT))
        CFileException::ThrowOsError((LONG)GetLastError(), m_strFileName);
    return (ULONGLONG)liPos.QuadPart;
}

void CFile::Flush()
{
    if (m_hFile != hFileNull && !FlushFileBuffers(m_hFile))
        CFileException::ThrowOsError((LONG)GetLastError(), m_strFileName);
}

void CFile::Close()
{
    BOOL bError = FALSE;
    DWORD dwError = 0;
    if (m_hFile != hFileNull)
    {
        bError = !CloseHandle(m_hFile);
        // Saved at once, because the string work below could change the last error.
        dwError = GetLastError();
    }
    // The object is reset before throwing, with the name kept aside for the message, so it counts
    // as closed even after a failure.
    CString strName = m_strFileName;
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
    m_strFileName.Empty();
    if (bError)
        CFileException::ThrowOsError((LONG)dwError, strName);
}

void CFile::Abort()
{
    // Errors are ignored so that the destructor can call this without throwing.
    if (m_hFile != hFileNull)
        CloseHandle(m_hFile);
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
    m_strFileName.Empty();
}

CString CFile::GetFileName() const
{
    // For "C:\a\b.txt" the last separator is at index 4, so the name starts at 5: "b.txt".
    return m_strFileName.Mid(LastSeparator(m_strFileName) + 1);
}

CString CFile::GetFileTitle() const
{
    CString strName = GetFileName();
    int nDot = strName.ReverseFind(L'.');
    return nDot < 0 ? strName : strName.Left(nDot);
}

CString CFile::GetFilePath() const { return m_strFileName; }
// Changes only the remembered path; the file on disk is neither moved nor renamed.
void CFile::SetFilePath(LPCTSTR lpszNewName) { m_strFileName = lpszNewName; }

void PASCAL CFile::Rename(LPCTSTR lpszOldName, LPCTSTR lpszNewName)
{
    if (!MoveFileW(lpszOldName, lpszNewName))
        CFileException::ThrowOsError((LONG)GetLastError(), lpszOldName);
}

void PASCAL CFile::Remove(LPCTSTR lpszFileName)
{
    if (!DeleteFileW(lpszFileName))
        CFileException::ThrowOsError((LONG)GetLastError(), lpszFileName);
}
