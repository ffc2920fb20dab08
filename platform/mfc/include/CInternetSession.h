// A WinINet session: the root of the connections and requests a program opens (one per task
// is enough). Blocking: every call runs on the caller's thread until WinINet answers or one of
// the session's time-outs runs out.
//
// Ownership: GetHttpConnection answers a new CHttpConnection that the caller deletes (before
// the session); its requests (CHttpFile) are deleted by the caller before the connection.
// Failures of the steps that open something raise CInternetException.
#pragma once
#include "CObject.h"
#include "CString.h"
#include <wininet.h>

class CHttpConnection;

class QXMFC_API CInternetSession : public CObject
{
public:
    // A NULL agent stands for the application's name. Raises CInternetException when WinINet
    // cannot open a session.
    CInternetSession(LPCTSTR pstrAgent = NULL, DWORD_PTR dwContext = 1,
                     DWORD dwAccessType = PRE_CONFIG_INTERNET_ACCESS, LPCTSTR pstrProxyName = NULL,
                     LPCTSTR pstrProxyBypass = NULL, DWORD dwFlags = 0);
    ~CInternetSession() override;

    operator HINTERNET() const { return m_hSession; }
    DWORD_PTR GetContext() const { return m_dwContext; }
    virtual void Close();

    // Time-outs and retry counts set here also hold for every connection opened afterwards.
    // dwFlags go to InternetSetOptionEx.
    BOOL SetOption(DWORD dwOption, LPVOID lpBuffer, DWORD dwBufferLength, DWORD dwFlags = 0);
    BOOL SetOption(DWORD dwOption, DWORD dwValue, DWORD dwFlags = 0);
    BOOL QueryOption(DWORD dwOption, LPVOID lpBuffer, LPDWORD lpdwBufLen) const;
    BOOL QueryOption(DWORD dwOption, DWORD& dwValue) const;

    CHttpConnection* GetHttpConnection(LPCTSTR pstrServer, INTERNET_PORT nPort = INTERNET_INVALID_PORT_NUMBER,
                                       LPCTSTR pstrUserName = NULL, LPCTSTR pstrPassword = NULL);
    CHttpConnection* GetHttpConnection(LPCTSTR pstrServer, DWORD dwFlags,
                                       INTERNET_PORT nPort = INTERNET_INVALID_PORT_NUMBER,
                                       LPCTSTR pstrUserName = NULL, LPCTSTR pstrPassword = NULL);

    // Gives a new connection handle the session's time-outs and retry count.
    void ApplyConnectionOptions(HINTERNET hConnection) const;

protected:
    HINTERNET m_hSession;
    DWORD_PTR m_dwContext;

private:
    CInternetSession(const CInternetSession&) = delete;
    CInternetSession& operator=(const CInternetSession&) = delete;

    // The values set here of the options a connection inherits (0: not set), in the order of
    // the table in the source.
    DWORD m_inheritedValues[6];
};
