/*
 * Drives one HTTP request over the WinINet handle held by the CInternetFile base: headers are
 * added, the request is sent, then the reply's headers are queried. The CString and DWORD
 * overloads lead to the raw ones, which make the WinINet calls. Sending throws on failure, while
 * adding headers and querying report it in the return value.
 */
#include "CHttpFile.h"
#include "CInternetException.h"

CHttpFile::CHttpFile(HINTERNET hFile, LPCTSTR pstrVerb, LPCTSTR pstrObject, CInternetConnection* pConnection,
                     DWORD_PTR dwContext)
    : CInternetFile(hFile, pstrObject, pConnection, dwContext), m_strVerb(pstrVerb)
{
}

BOOL CHttpFile::AddRequestHeaders(LPCTSTR pstrHeaders, DWORD dwFlags, int dwHeadersLen)
{
    // A length of -1 becomes 0xFFFFFFFF, which tells WinINet to measure the zero-terminated
    // headers itself.
    return ::HttpAddRequestHeadersW(m_hFile, pstrHeaders, (DWORD)dwHeadersLen, dwFlags);
}

BOOL CHttpFile::AddRequestHeaders(CString& str, DWORD dwFlags)
{
    return AddRequestHeaders(str, dwFlags, str.GetLength());
}

BOOL CHttpFile::SendRequest(LPCTSTR pstrHeaders, DWORD dwHeadersLen, LPVOID lpOptional, DWORD dwOptionalLen)
{
    if (!::HttpSendRequestW(m_hFile, pstrHeaders, dwHeadersLen, lpOptional, dwOptionalLen))
        AfxThrowInternetException(m_dwContext);
    return TRUE;
}

BOOL CHttpFile::SendRequest(CString& strHeaders, LPVOID lpOptional, DWORD dwOptionalLen)
{
    return SendRequest(strHeaders, (DWORD)strHeaders.GetLength(), lpOptional, dwOptionalLen);
}

BOOL CHttpFile::QueryInfo(DWORD dwInfoLevel, LPVOID lpvBuffer, LPDWORD lpdwBufferLength, LPDWORD lpdwIndex) const
{
    return ::HttpQueryInfoW(m_hFile, dwInfoLevel, lpvBuffer, lpdwBufferLength, lpdwIndex);
}

BOOL CHttpFile::QueryInfo(DWORD dwInfoLevel, CString& str, LPDWORD lpdwIndex) const
{
    // Asked once for the length, then read into a buffer of that size; the index is only
    // advanced by the read that succeeds.
    DWORD dwIndex = lpdwIndex != NULL ? *lpdwIndex : 0;
    DWORD dwLength = 0;
    str.Empty();
    // The probe has no buffer, so it is meant to fail with ERROR_INSUFFICIENT_BUFFER; another
    // error, such as a header that is not there, ends here with str empty.
    if (QueryInfo(dwInfoLevel, NULL, &dwLength, &dwIndex) || ::GetLastError() != ERROR_INSUFFICIENT_BUFFER)
        return FALSE;
    dwIndex = lpdwIndex != NULL ? *lpdwIndex : 0;
    // dwLength counts bytes: 24 make 12 characters, and one more is reserved.
    LPTSTR pszBuffer = str.GetBuffer((int)(dwLength / sizeof(wchar_t)) + 1);
    BOOL bOk = QueryInfo(dwInfoLevel, pszBuffer, &dwLength, &dwIndex);
    // ReleaseBuffer() finds the length by the terminator, so a failed read has to leave an empty
    // string.
    if (!bOk)
        *pszBuffer = 0;
    str.ReleaseBuffer();
    if (bOk && lpdwIndex != NULL)
        *lpdwIndex = dwIndex;
    return bOk;
}

BOOL CHttpFile::QueryInfo(DWORD dwInfoLevel, DWORD& dwResult, LPDWORD lpdwIndex) const
{
    DWORD dwLength = sizeof(DWORD);
    return QueryInfo(dwInfoLevel | HTTP_QUERY_FLAG_NUMBER, &dwResult, &dwLength, lpdwIndex);
}

BOOL CHttpFile::QueryInfoStatusCode(DWORD& dwStatusCode) const
{
    return QueryInfo(HTTP_QUERY_STATUS_CODE, dwStatusCode);
}
