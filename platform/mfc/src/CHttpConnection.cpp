/*
 * Opens an HTTP connection within an Internet session and creates requests on it. Both
 * constructors end in Connect, which hands the new handle to AttachOrThrow; OpenRequest then
 * builds a CHttpFile for each request. The numeric verb overload only looks up the verb's name and
 * passes the work to the text overload.
 */
#include "CHttpConnection.h"
#include "CHttpFile.h"
#include "CInternetException.h"
#include "CInternetSession.h"

namespace
{
// Indexed by the HTTP_VERB_ constants, so the order must follow their values, starting with POST
// at 0.
const wchar_t* const g_verbs[] = {L"POST", L"GET", L"HEAD", L"PUT", L"LINK", L"DELETE", L"UNLINK"};
}

CHttpConnection::CHttpConnection(CInternetSession* pSession, LPCTSTR pstrServer, INTERNET_PORT nPort,
                                 LPCTSTR pstrUserName, LPCTSTR pstrPassword, DWORD_PTR dwContext)
    : CInternetConnection(pSession, pstrServer, nPort, dwContext), m_dwFlags(0)
{
    Connect(pstrUserName, pstrPassword);
}

CHttpConnection::CHttpConnection(CInternetSession* pSession, LPCTSTR pstrServer, DWORD dwFlags, INTERNET_PORT nPort,
                                 LPCTSTR pstrUserName, LPCTSTR pstrPassword, DWORD_PTR dwContext)
    : CInternetConnection(pSession, pstrServer, nPort, dwContext), m_dwFlags(dwFlags)
{
    Connect(pstrUserName, pstrPassword);
}

void CHttpConnection::Connect(LPCTSTR pstrUserName, LPCTSTR pstrPassword)
{
    // The session must already be open, as its handle is the parent of this one. m_dwFlags is set
    // in the initializer lists, before Connect runs.
    AttachOrThrow(::InternetConnectW((HINTERNET)*m_pSession, m_strServerName, m_nPort, pstrUserName, pstrPassword,
                                     INTERNET_SERVICE_HTTP, m_dwFlags, m_dwContext));
}

CHttpFile* CHttpConnection::OpenRequest(LPCTSTR pstrVerb, LPCTSTR pstrObjectName, LPCTSTR pstrReferer,
                                        DWORD_PTR dwContext, LPCTSTR* ppstrAcceptTypes, LPCTSTR pstrVersion,
                                        DWORD dwFlags)
{
    // The connection's own flags are added to each request's, so an option given at construction
    // applies to all of them. This call only prepares the request; nothing is sent yet.
    HINTERNET hRequest = ::HttpOpenRequestW(m_hConnection, pstrVerb, pstrObjectName, pstrVersion, pstrReferer,
                                            ppstrAcceptTypes, dwFlags | m_dwFlags, dwContext);
    if (hRequest == NULL)
        AfxThrowInternetException(dwContext);
    // The caller receives a heap object that holds the request handle and a pointer to this
    // connection.
    return new CHttpFile(hRequest, pstrVerb, pstrObjectName, this, dwContext);
}

CHttpFile* CHttpConnection::OpenRequest(int nVerb, LPCTSTR pstrObjectName, LPCTSTR pstrReferer, DWORD_PTR dwContext,
                                        LPCTSTR* ppstrAcceptTypes, LPCTSTR pstrVersion, DWORD dwFlags)
{
    // Checked before the lookup so that a bad number raises an exception instead of reading
    // outside g_verbs.
    if (nVerb < HTTP_VERB_MIN || nVerb > HTTP_VERB_MAX)
        AfxThrowInternetException(dwContext, ERROR_INVALID_PARAMETER);
    return OpenRequest(g_verbs[nVerb], pstrObjectName, pstrReferer, dwContext, ppstrAcceptTypes, pstrVersion, dwFlags);
}
