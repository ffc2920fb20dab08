// Raised by the internet session classes when WinINet refuses a step: m_dwError is the WinINet
// (or Windows) error code, m_dwContext the context of the object that failed.
#pragma once
#include "CException.h"
#include "CString.h"
#include <wininet.h>

class QXMFC_API CInternetException : public CException
{
public:
    explicit CInternetException(DWORD dwError);

    // The system's text for m_dwError (WinINet's own table for its codes), plus the server's
    // reply for an extended error; "Internet error <code>." when no table has a text.
    BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = NULL) const override;

    DWORD m_dwError;
    DWORD_PTR m_dwContext;
};

// Throws a CInternetException for dwError, or for GetLastError() when dwError is 0. The socket
// time-out code that some WinINet versions let through is given as ERROR_INTERNET_TIMEOUT.
[[noreturn]] QXMFC_API void AFXAPI AfxThrowInternetException(DWORD_PTR dwContext, DWORD dwError = 0);
