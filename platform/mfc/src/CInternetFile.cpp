/*
 * Owns an open WinINet handle and moves bytes through it. Reading and writing turn a failure into
 * a CInternetException that carries the object's context, while the option calls report it in
 * their return value.
 */
#include "CInternetFile.h"
#include "CInternetException.h"

CInternetFile::CInternetFile(HINTERNET hFile, LPCTSTR pstrObject, CInternetConnection* pConnection,
                             DWORD_PTR dwContext)
    : m_hFile(hFile), m_dwContext(dwContext), m_pConnection(pConnection), m_strObject(pstrObject)
{
}

CInternetFile::~CInternetFile()
{
    Close();
}

void CInternetFile::Close()
{
    if (m_hFile != NULL)
        ::InternetCloseHandle(m_hFile);
    m_hFile = NULL;
}

UINT CInternetFile::Read(void* lpBuf, UINT nCount)
{
    DWORD dwRead = 0;
    if (!::InternetReadFile(m_hFile, lpBuf, nCount, &dwRead))
        AfxThrowInternetException(m_dwContext);
    // Zero marks the end of the data. A count below nCount does not, so callers read on until they
    // get 0.
    return dwRead;
}

void CInternetFile::Write(const void* lpBuf, UINT nCount)
{
    DWORD dwWritten = 0;
    // A short write is a failure too, as the void return could not tell the caller about it.
    if (!::InternetWriteFile(m_hFile, lpBuf, nCount, &dwWritten) || dwWritten != nCount)
        AfxThrowInternetException(m_dwContext);
}

BOOL CInternetFile::SetOption(DWORD dwOption, DWORD dwValue)
{
    return ::InternetSetOptionW(m_hFile, dwOption, &dwValue, sizeof(dwValue));
}

BOOL CInternetFile::QueryOption(DWORD dwOption, DWORD& dwValue) const
{
    DWORD dwLength = sizeof(DWORD);
    return ::InternetQueryOptionW(m_hFile, dwOption, &dwValue, &dwLength);
}
