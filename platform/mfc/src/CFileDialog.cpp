/*
 * Fills an OPENFILENAME in the constructor, runs the system open or save dialog in DoModal, and
 * then reads the answer back out of the shared buffer. That buffer holds either one full path or,
 * for a multiple selection, a folder followed by names, each ended by a null. IsMultipleSelection
 * tells the two layouts apart, and the path getters depend on it.
 */
#include "CFileDialog.h"
#include "ModalLoop.h"
#include <wchar.h>

IMPLEMENT_DYNAMIC(CFileDialog, CCommonDialog)

namespace
{
// The part of a path after its last separator.
LPCWSTR NamePart(LPCWSTR pszPath)
{
    LPCWSTR pszName = pszPath;
    for (LPCWSTR p = pszPath; *p != 0; p++)
    {
        if (*p == L'\\' || *p == L'/' || *p == L':')
            pszName = p + 1;
    }
    return pszName;
}
} // namespace

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName, DWORD dwFlags,
                         LPCTSTR lpszFilter, CWnd* pParentWnd, DWORD, BOOL)
    : CCommonDialog(pParentWnd), m_ofn(), m_bOpenFileDialog(bOpenFileDialog), m_szFileName(), m_szFileTitle()
{
    m_ofn.lStructSize = sizeof(m_ofn);
    m_ofn.lpstrFile = m_szFileName;
    m_ofn.nMaxFile = MAX_PATH;
    m_ofn.lpstrFileTitle = m_szFileTitle;
    m_ofn.nMaxFileTitle = MAX_PATH;
    m_ofn.Flags = dwFlags | OFN_EXPLORER | OFN_ENABLESIZING;
    if (lpszFileName != NULL)
        lstrcpynW(m_szFileName, lpszFileName, MAX_PATH);
    if (lpszDefExt != NULL)
    {
        m_strDefExt = lpszDefExt;
        // The structure points into m_strDefExt, so that string must stay unchanged while the
        // dialog can use it.
        m_ofn.lpstrDefExt = m_strDefExt;
    }
    if (lpszFilter != NULL)
    {
        // "a|b|c|d||" -> "a\0b\0c\0d\0\0": the doubled bar ends the list.
        m_strFilter = lpszFilter;
        int nLength = m_strFilter.GetLength();
        // Room for two closing nulls, so a filter given without the doubled bar still ends
        // properly.
        LPWSTR pszFilter = m_strFilter.GetBuffer(nLength + 2);
        for (int i = 0; i < nLength; i++)
        {
            if (pszFilter[i] == L'|')
                pszFilter[i] = 0;
        }
        pszFilter[nLength] = 0;
        pszFilter[nLength + 1] = 0;
        // The length is given explicitly because a search for the terminator would stop at the
        // first embedded null. The pointer is taken only after this, once the buffer is final.
        m_strFilter.ReleaseBufferSetLength(nLength + 1);
        m_ofn.lpstrFilter = m_strFilter;
    }
}

INT_PTR CFileDialog::DoModal()
{
    m_ofn.hwndOwner = PreModal();
    // The loop object lives until the function returns, so it spans the whole system dialog.
    CModalLoop loop(CModalLoop::BOX, m_ofn.hwndOwner);
    BOOL bResult = m_bOpenFileDialog ? ::GetOpenFileNameW(&m_ofn) : ::GetSaveFileNameW(&m_ofn);
    // A failed call gives IDCANCEL as well, the same as the user cancelling.
    return bResult ? IDOK : IDCANCEL;
}

bool CFileDialog::IsMultipleSelection() const
{
    if (!(m_ofn.Flags & OFN_ALLOWMULTISELECT) || m_ofn.lpstrFile == NULL)
        return false;
    LPCWSTR pszFirst = m_ofn.lpstrFile;
    // Bounded search for the end of the first string. After "C:\dir\0a.txt\0b.txt\0\0" another
    // character follows its null; after a single path a second null does.
    size_t nLength = wcsnlen(pszFirst, m_ofn.nMaxFile);
    return nLength + 1 < m_ofn.nMaxFile && pszFirst[nLength + 1] != 0;
}

CString CFileDialog::GetPathName() const { return m_ofn.lpstrFile != NULL ? CString(m_ofn.lpstrFile) : CString(); }

CString CFileDialog::GetFileName() const
{
    // The first string is then the folder, so there is no single file name to return.
    if (IsMultipleSelection())
        return CString();
    CString strPath = GetPathName();
    return CString(NamePart(strPath));
}

CString CFileDialog::GetFileExt() const
{
    CString strName = GetFileName();
    int nDot = strName.ReverseFind(L'.');
    return nDot < 0 ? CString() : strName.Mid(nDot + 1);
}

CString CFileDialog::GetFileTitle() const
{
    CString strName = GetFileName();
    int nDot = strName.ReverseFind(L'.');
    return nDot < 0 ? strName : strName.Left(nDot);
}

CString CFileDialog::GetFolderPath() const
{
    CString strPath = GetPathName();
    if (IsMultipleSelection())
        return strPath;
    int nNameLength = (int)wcslen(NamePart(strPath));
    strPath = strPath.Left(strPath.GetLength() - nNameLength);
    // "C:\docs\a.txt" loses 5 characters and then the backslash, giving "C:\docs"; a root such as
    // "C:\" has length 3 and keeps it.
    if (strPath.GetLength() > 3 && strPath.Right(1) == L"\\")
        strPath = strPath.Left(strPath.GetLength() - 1);
    return strPath;
}

POSITION CFileDialog::GetStartPosition() const
{
    // The position is a pointer into the dialog's buffer, so it is valid only while that buffer
    // stays unchanged.
    return m_ofn.lpstrFile != NULL && m_ofn.lpstrFile[0] != 0 ? (POSITION)m_ofn.lpstrFile : NULL;
}

CString CFileDialog::GetNextPathName(POSITION& pos) const
{
    LPCWSTR pszName = (LPCWSTR)pos;
    if (pszName == NULL)
        return CString();
    if (!IsMultipleSelection())
    {
        pos = NULL;
        return CString(pszName);
    }
    if (pszName == m_ofn.lpstrFile)
        pszName += wcslen(pszName) + 1;   // past the folder to the first name
    LPCWSTR pszNext = pszName + wcslen(pszName) + 1;
    // An empty string marks the end of the list, and a NULL position ends the caller's loop.
    pos = *pszNext != 0 ? (POSITION)pszNext : NULL;

    CString strFolder(m_ofn.lpstrFile);
    // A root folder already ends in a backslash and must not get a second one.
    if (strFolder.Right(1) != L"\\")
        strFolder += L"\\";
    return strFolder + pszName;
}
