// A connection of an internet session to one server (base of CHttpConnection). Deleted by the
// caller before its session; closing it closes nothing that its requests still hold open.
#pragma once
#include "CObject.h"
#include "CString.h"
#include <wininet.h>

class CInternetSession;

class QXMFC_API CInternetConnection : public CObject
{
public:
    CInternetConnection(CInternetSession* pSession, LPCTSTR pstrServer,
                        INTERNET_PORT nPort = INTERNET_INVALID_PORT_NUMBER, DWORD_PTR dwContext = 1);
    ~CInternetConnection() override;

    operator HINTERNET() const { return m_hConnection; }
    CInternetSession* GetSession() const { return m_pSession; }
    CString GetServerName() const { return m_strServerName; }
    DWORD_PTR GetContext() const { return m_dwContext; }
    virtual void Close();

    BOOL SetOption(DWORD dwOption, DWORD dwValue);
    BOOL QueryOption(DWORD dwOption, DWORD& dwValue) const;

protected:
    // Takes a handle just opened by InternetConnect; a NULL one raises CInternetException.
    void AttachOrThrow(HINTERNET hConnection);

    HINTERNET m_hConnection;
    DWORD_PTR m_dwContext;
    CInternetSession* m_pSession;
    CString m_strServerName;
    INTERNET_PORT m_nPort;

private:
    CInternetConnection(const CInternetConnection&) = delete;
    CInternetConnection& operator=(const CInternetConnection&) = delete;
};
