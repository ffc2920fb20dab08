/*
 * Opens and owns the WinINet session from which HTTP connections are made. Six time-out and retry
 * options are also remembered in m_inheritedValues, slot for slot with g_inheritedOptions.
 * SetOption() fills the slots and ApplyConnectionOptions() plays them back onto a connection's
 * handle, so an option has to be set before a connection is opened to reach it this way.
 */
#include "CInternetSession.h"
#include "AfxModuleState.h"
#include "CHttpConnection.h"
#include "CInternetException.h"

namespace
{
// Windows lets a connection inherit these from its session; some WinINet versions (Wine's)
// keep the session's values to the session, so each connection is given them explicitly.
const DWORD g_inheritedOptions[6] = {
    INTERNET_OPTION_CONNECT_TIMEOUT,      INTERNET_OPTION_SEND_TIMEOUT,
    INTERNET_OPTION_RECEIVE_TIMEOUT,      INTERNET_OPTION_DATA_SEND_TIMEOUT,
    INTERNET_OPTION_DATA_RECEIVE_TIMEOUT, INTERNET_OPTION_CONNECT_RETRIES,
};
} // namespace

CInternetSession::CInternetSession(LPCTSTR pstrAgent, DWORD_PTR dwContext, DWORD dwAccessType,
                                   LPCTSTR pstrProxyName, LPCTSTR pstrProxyBypass, DWORD dwFlags)
    : m_hSession(NULL), m_dwContext(dwContext), m_inheritedValues{}
{
    if (pstrAgent == NULL)
        pstrAgent = AfxGetAppName();
    m_hSession = ::InternetOpenW(pstrAgent, dwAccessType, pstrProxyName, pstrProxyBypass, dwFlags);
    // No destructor runs for a constructor that throws; nothing leaks, as there is no handle yet.
    if (m_hSession == NULL)
        AfxThrowInternetException(dwContext);
}

CInternetSession::~CInternetSession()
{
    Close();
}

void CInternetSession::Close()
{
    if (m_hSession != NULL)
        ::InternetCloseHandle(m_hSession);
    m_hSession = NULL;
}

BOOL CInternetSession::SetOption(DWORD dwOption, LPVOID lpBuffer, DWORD dwBufferLength, DWORD dwFlags)
{
    if (!::InternetSetOptionExW(m_hSession, dwOption, lpBuffer, dwBufferLength, dwFlags))
        return FALSE;
    // Reached only when the session took the value, so a refused one is not handed on. A receive
    // time-out of 5000 lands in slot 2, its index in g_inheritedOptions.
    for (int i = 0; i < 6; i++)
        if (g_inheritedOptions[i] == dwOption && dwBufferLength == sizeof(DWORD))
            m_inheritedValues[i] = *(const DWORD*)lpBuffer;
    return TRUE;
}

BOOL CInternetSession::SetOption(DWORD dwOption, DWORD dwValue, DWORD dwFlags)
{
    // Goes through the buffer overload so that the value is remembered as well.
    return SetOption(dwOption, &dwValue, sizeof(dwValue), dwFlags);
}

BOOL CInternetSession::QueryOption(DWORD dwOption, LPVOID lpBuffer, LPDWORD lpdwBufLen) const
{
    return ::InternetQueryOptionW(m_hSession, dwOption, lpBuffer, lpdwBufLen);
}

BOOL CInternetSession::QueryOption(DWORD dwOption, DWORD& dwValue) const
{
    DWORD dwLength = sizeof(DWORD);
    return QueryOption(dwOption, &dwValue, &dwLength);
}

CHttpConnection* CInternetSession::GetHttpConnection(LPCTSTR pstrServer, INTERNET_PORT nPort, LPCTSTR pstrUserName,
                                                     LPCTSTR pstrPassword)
{
    // Made with new and not kept here, so the caller has to delete it.
    return new CHttpConnection(this, pstrServer, nPort, pstrUserName, pstrPassword, m_dwContext);
}

CHttpConnection* CInternetSession::GetHttpConnection(LPCTSTR pstrServer, DWORD dwFlags, INTERNET_PORT nPort,
                                                     LPCTSTR pstrUserName, LPCTSTR pstrPassword)
{
    return new CHttpConnection(this, pstrServer, dwFlags, nPort, pstrUserName, pstrPassword, m_dwContext);
}

void CInternetSession::ApplyConnectionOptions(HINTERNET hConnection) const
{
    for (int i = 0; i < 6; i++)
    {
        DWORD dwValue = m_inheritedValues[i];
        // Zero stands for an option not set, which leaves the connection its default. The call's
        // result is ignored, so a refused option does not stop the connection.
        if (dwValue != 0)
            ::InternetSetOptionW(hConnection, g_inheritedOptions[i], &dwValue, sizeof(dwValue));
    }
}
