#include "CInternetException.h"
#include <wchar.h>

namespace
{
// Wine's WinINet lets the socket's time-out code through from a read where Windows reports its
// own; given as Windows' code, a time-out has one code and one text. (A reset comes through as
// the socket's code too, but that code has a system text, while Wine's WinINet has none for
// its own reset code: it is kept.)
DWORD AsInternetError(DWORD dwError)
{
    return dwError == WSAETIMEDOUT ? ERROR_INTERNET_TIMEOUT : dwError;
}

// The text of dwError from WinINet's message table for its own codes, else from the system's.
bool FormatErrorText(DWORD dwError, wchar_t* pszText, DWORD nMax)
{
    DWORD dwFlags = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
    HMODULE hWinInet = NULL;
    if (dwError >= INTERNET_ERROR_BASE && dwError <= INTERNET_ERROR_LAST)
    {
        hWinInet = ::GetModuleHandleW(L"wininet.dll");
        if (hWinInet != NULL)
            dwFlags = FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_IGNORE_INSERTS;
    }
    DWORD n = ::FormatMessageW(dwFlags, hWinInet, dwError, 0, pszText, nMax, NULL);
    while (n > 0 && (pszText[n - 1] == L'\r' || pszText[n - 1] == L'\n' || pszText[n - 1] == L' '))
        pszText[--n] = 0;
    return n > 0;
}

// What the server said with an extended error (FTP and gopher replies), on this thread.
void AppendServerResponse(CString& strMessage)
{
    DWORD dwError = 0;
    wchar_t szResponse[512];
    DWORD nLength = 512;
    if (::InternetGetLastResponseInfoW(&dwError, szResponse, &nLength) && nLength > 0)
    {
        strMessage += L"\r\n";
        strMessage += szResponse;
    }
}
} // namespace

CInternetException::CInternetException(DWORD dwError) : m_dwError(dwError), m_dwContext(0) {}

BOOL CInternetException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const
{
    if (pnHelpContext != NULL)
        *pnHelpContext = 0;
    if (lpszError != NULL && nMaxError > 0)
        *lpszError = 0;
    wchar_t szText[512];
    CString strMessage;
    if (FormatErrorText(m_dwError, szText, 512))
        strMessage = szText;
    else
        // Some WinINet builds lack texts for some of their codes; a failure still says what it was.
        strMessage.Format(L"Internet error %lu.", m_dwError);
    if (m_dwError == ERROR_INTERNET_EXTENDED_ERROR)
        AppendServerResponse(strMessage);
    return AfxCopyErrorText(strMessage, lpszError, nMaxError);
}

void AFXAPI AfxThrowInternetException(DWORD_PTR dwContext, DWORD dwError)
{
    if (dwError == 0)
        dwError = ::GetLastError();
    CInternetException* pException = new CInternetException(AsInternetError(dwError));
    pException->m_dwContext = dwContext;
    throw pException;
}
