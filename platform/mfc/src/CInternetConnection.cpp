/*
 * Holds a WinINet connection handle, set up in two steps: the constructor records the session,
 * server and port, and AttachOrThrow() later takes over an opened handle and has the session apply
 * its options to it. The session object must still exist at that second step.
 */
#include "CInternetConnection.h"
#include "CInternetException.h"
#include "CInternetSession.h"

CInternetConnection::CInternetConnection(CInternetSession* pSession, LPCTSTR pstrServer, INTERNET_PORT nPort,
                                         DWORD_PTR dwContext)
    : m_hConnection(NULL), m_dwContext(dwContext), m_pSession(pSession), m_strServerName(pstrServer), m_nPort(nPort)
{
}

CInternetConnection::~CInternetConnection()
{
    Close();
}

void CInternetConnection::Close()
{
    if (m_hConnection != NULL)
        ::InternetCloseHandle(m_hConnection);
    // Cleared so that the destructor's Close() does nothing after an explicit one.
    m_hConnection = NULL;
}

void CInternetConnection::AttachOrThrow(HINTERNET hConnection)
{
    if (hConnection == NULL)
        AfxThrowInternetException(m_dwContext);
    m_hConnection = hConnection;
    m_pSession->ApplyConnectionOptions(hConnection);
}

BOOL CInternetConnection::SetOption(DWORD dwOption, DWORD dwValue)
{
    return ::InternetSetOptionW(m_hConnection, dwOption, &dwValue, sizeof(dwValue));
}

BOOL CInternetConnection::QueryOption(DWORD dwOption, DWORD& dwValue) const
{
    DWORD dwLength = sizeof(DWORD);
    return ::InternetQueryOptionW(m_hConnection, dwOption, &dwValue, &dwLength);
}
