// A connection to one HTTP server. WinINet connects lazily: a server that cannot be reached
// shows at CHttpFile::SendRequest, not here.
#pragma once
#include "CInternetConnection.h"

class CHttpFile;

class QXMFC_API CHttpConnection : public CInternetConnection
{
public:
    enum
    {
        HTTP_VERB_MIN = 0,
        HTTP_VERB_POST = 0,
        HTTP_VERB_GET = 1,
        HTTP_VERB_HEAD = 2,
        HTTP_VERB_PUT = 3,
        HTTP_VERB_LINK = 4,
        HTTP_VERB_DELETE = 5,
        HTTP_VERB_UNLINK = 6,
        HTTP_VERB_MAX = 6,
    };

    // Raise CInternetException when WinINet refuses the connection handle.
    CHttpConnection(CInternetSession* pSession, LPCTSTR pstrServer, INTERNET_PORT nPort = INTERNET_INVALID_PORT_NUMBER,
                    LPCTSTR pstrUserName = NULL, LPCTSTR pstrPassword = NULL, DWORD_PTR dwContext = 1);
    // dwFlags (INTERNET_FLAG_SECURE, ...) also go to every request of this connection.
    CHttpConnection(CInternetSession* pSession, LPCTSTR pstrServer, DWORD dwFlags,
                    INTERNET_PORT nPort = INTERNET_INVALID_PORT_NUMBER, LPCTSTR pstrUserName = NULL,
                    LPCTSTR pstrPassword = NULL, DWORD_PTR dwContext = 1);

    // A new request that the caller deletes before the connection; nothing is sent until
    // CHttpFile::SendRequest. Raises CInternetException when WinINet refuses it.
    CHttpFile* OpenRequest(LPCTSTR pstrVerb, LPCTSTR pstrObjectName, LPCTSTR pstrReferer = NULL,
                           DWORD_PTR dwContext = 1, LPCTSTR* ppstrAcceptTypes = NULL, LPCTSTR pstrVersion = NULL,
                           DWORD dwFlags = INTERNET_FLAG_EXISTING_CONNECT);
    CHttpFile* OpenRequest(int nVerb, LPCTSTR pstrObjectName, LPCTSTR pstrReferer = NULL, DWORD_PTR dwContext = 1,
                           LPCTSTR* ppstrAcceptTypes = NULL, LPCTSTR pstrVersion = NULL,
                           DWORD dwFlags = INTERNET_FLAG_EXISTING_CONNECT);

private:
    void Connect(LPCTSTR pstrUserName, LPCTSTR pstrPassword);

    DWORD m_dwFlags;
};
