/*
 * Decides whether a document may use window.external by comparing its address with the one the
 * program opened. Web addresses are reduced to scheme, host and port, local ones to a full path,
 * and whatever fits neither form is refused.
 */
#include "WebOrigin.h"

#include <shlwapi.h>

BOOL CWebOrigin::ParseWebOrigin(const CString& url, Origin& origin)
{
    const int nColon = url.Find(L"://");
    if (nColon <= 0)
        return FALSE;
    origin.scheme = url.Left(nColon);
    origin.scheme.MakeLower();
    if (origin.scheme == L"http")
        origin.port = 80;
    else if (origin.scheme == L"https")
        origin.port = 443;
    else
        return FALSE;
    CString authority = url.Mid(nColon + 3);
    // The authority ends at the first of these characters; what precedes its last @ is user
    // information and must not be taken for the host.
    const int nEnd = authority.FindOneOf(L"/?#\\");
    if (nEnd >= 0)
        authority = authority.Left(nEnd);
    const int nAt = authority.ReverseFind(L'@');
    if (nAt >= 0)
        authority = authority.Mid(nAt + 1);
    // A port follows the last colon, unless that colon is inside an IPv6 literal.
    const int nPort = authority.ReverseFind(L':');
    // In "host:8080" the colon at 4 is past the missing bracket (-1), so the port is 8080. In
    // "[a:b]" the colon at 2 is before the bracket at 4, so the scheme's default port stays.
    if (nPort >= 0 && nPort > authority.ReverseFind(L']'))
    {
        const CString port = authority.Mid(nPort + 1);
        // Five digits at most keep _wtoi within the range of int.
        if (port.IsEmpty() || port.SpanIncluding(L"0123456789") != port || port.GetLength() > 5)
            return FALSE;
        origin.port = _wtoi(port);
        authority = authority.Left(nPort);
    }
    origin.host = authority;
    origin.host.MakeLower();
    return !origin.host.IsEmpty();
}

BOOL CWebOrigin::ToLocalPath(const CString& address, CString& path)
{
    if (address.Left(5).CompareNoCase(L"file:") == 0)
    {
        wchar_t szPath[MAX_PATH];
        DWORD cch = MAX_PATH;
        if (FAILED(::PathCreateFromUrlW(address, szPath, &cch, 0)))
            return FALSE;
        path = szPath;
    }
    else if (address.GetLength() > 2 && iswalpha(address[0]) && address[1] == L':' &&
             (address[2] == L'\\' || address[2] == L'/'))
        path = address;   // a drive path; UNC paths and relative names never count as local
    else
        return FALSE;
    wchar_t szFull[MAX_PATH];
    // Full paths make different spellings comparable: C:/a/../b.htm becomes C:\b.htm.
    if (::GetFullPathNameW(path, MAX_PATH, szFull, NULL) == 0)
        return FALSE;
    path = szFull;
    // Tested after the conversion, since a file: address that names a server turns into a UNC
    // path.
    return path.Left(2) != L"\\\\";
}

BOOL CWebOrigin::MayReachProgram(const wchar_t* opened, const wchar_t* document)
{
    if (opened == NULL || document == NULL || *opened == 0 || *document == 0)
        return FALSE;
    Origin a = {}, b = {};
    // Once the opened address is a web origin, the local file comparison is not tried.
    if (ParseWebOrigin(opened, a))
        return ParseWebOrigin(document, b) && a.scheme == b.scheme && a.host == b.host && a.port == b.port;
    CString pathA, pathB;
    return ToLocalPath(opened, pathA) && ToLocalPath(document, pathB) && pathA.CompareNoCase(pathB) == 0;
}
