/*
 * Splits a URL into service type, server, object and port by way of WinINet. The outputs are reset
 * first, so a null or unparsable URL leaves the unknown service, empty strings and an invalid port
 * beside the FALSE result.
 */
#include "AfxInet.h"

namespace
{
DWORD ServiceOfScheme(INTERNET_SCHEME nScheme)
{
    switch (nScheme)
    {
    case INTERNET_SCHEME_HTTP: return AFX_INET_SERVICE_HTTP;
    case INTERNET_SCHEME_HTTPS: return AFX_INET_SERVICE_HTTPS;
    case INTERNET_SCHEME_FTP: return AFX_INET_SERVICE_FTP;
    case INTERNET_SCHEME_GOPHER: return AFX_INET_SERVICE_GOPHER;
    case INTERNET_SCHEME_FILE: return AFX_INET_SERVICE_FILE;
    case INTERNET_SCHEME_NEWS: return AFX_INET_SERVICE_NEWS;
    case INTERNET_SCHEME_MAILTO: return AFX_INET_SERVICE_MAILTO;
    default: return AFX_INET_SERVICE_UNK;
    }
}

// A component that the URL lacks comes back as a NULL pointer.
CString Component(LPCWSTR pch, DWORD nLength)
{
    // The text is not null-terminated at its end, as it points into the URL, so the length must be
    // passed.
    return pch != NULL ? CString(pch, (int)nLength) : CString();
}
} // namespace

BOOL AFXAPI AfxParseURL(LPCTSTR pstrURL, DWORD& dwServiceType, CString& strServer, CString& strObject,
                        INTERNET_PORT& nPort)
{
    dwServiceType = AFX_INET_SERVICE_UNK;
    strServer.Empty();
    strObject.Empty();
    nPort = INTERNET_INVALID_PORT_NUMBER;
    if (pstrURL == NULL)
        return FALSE;

    // Lengths of 1 ask WinINet for pointers into the URL itself (no copies, no size limits).
    URL_COMPONENTSW parts = {};
    parts.dwStructSize = sizeof(parts);
    parts.dwSchemeLength = 1;
    parts.dwHostNameLength = 1;
    parts.dwUrlPathLength = 1;
    parts.dwExtraInfoLength = 1;
    if (!::InternetCrackUrlW(pstrURL, 0, 0, &parts))
        return FALSE;

    dwServiceType = ServiceOfScheme(parts.nScheme);
    // WinINet fills in the scheme's default port when the URL names none, such as 80 for http.
    nPort = parts.nPort;
    strServer = Component(parts.lpszHostName, parts.dwHostNameLength);
    strObject = Component(parts.lpszUrlPath, parts.dwUrlPathLength) + Component(parts.lpszExtraInfo, parts.dwExtraInfoLength);
    if (strObject.IsEmpty())
        strObject = L"/";
    return TRUE;
}
