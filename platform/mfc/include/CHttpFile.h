// One HTTP request and its response, made by CHttpConnection::OpenRequest: add headers, send,
// then read the status, the response headers and the body.
#pragma once
#include "CInternetFile.h"

class QXMFC_API CHttpFile : public CInternetFile
{
public:
    CHttpFile(HINTERNET hFile, LPCTSTR pstrVerb, LPCTSTR pstrObject, CInternetConnection* pConnection,
              DWORD_PTR dwContext);

    // dwModifiers: HTTP_ADDREQ_FLAG_*; dwHeadersLen -1 for a zero-terminated text.
    BOOL AddRequestHeaders(LPCTSTR pstrHeaders, DWORD dwFlags = HTTP_ADDREQ_FLAG_ADD_IF_NEW, int dwHeadersLen = -1);
    BOOL AddRequestHeaders(CString& str, DWORD dwFlags = HTTP_ADDREQ_FLAG_ADD_IF_NEW);

    // Sends the request and waits for the response headers. A failure (server unreachable,
    // refused, silent past the time-out) raises CInternetException.
    BOOL SendRequest(LPCTSTR pstrHeaders = NULL, DWORD dwHeadersLen = 0, LPVOID lpOptional = NULL,
                     DWORD dwOptionalLen = 0);
    BOOL SendRequest(CString& strHeaders, LPVOID lpOptional = NULL, DWORD dwOptionalLen = 0);

    // HttpQueryInfo on the response; FALSE (with GetLastError) when the header is absent.
    BOOL QueryInfo(DWORD dwInfoLevel, LPVOID lpvBuffer, LPDWORD lpdwBufferLength, LPDWORD lpdwIndex = NULL) const;
    BOOL QueryInfo(DWORD dwInfoLevel, CString& str, LPDWORD lpdwIndex = NULL) const;
    BOOL QueryInfo(DWORD dwInfoLevel, DWORD& dwResult, LPDWORD lpdwIndex = NULL) const;
    BOOL QueryInfoStatusCode(DWORD& dwStatusCode) const;

    CString GetVerb() const { return m_strVerb; }

protected:
    CString m_strVerb;
};
