#pragma once
// Which documents may reach the program through window.external: those from the origin (scheme,
// host, port) of the http or https address the program opened, or the very local file the
// program opened. Everything else (other sites, about:, data:, script addresses) may not.
#include <QxMfc.h>

class CWebOrigin
{
public:
    // opened: what the program navigated to; document: where the current document comes from.
    static BOOL MayReachProgram(const wchar_t* opened, const wchar_t* document);

private:
    struct Origin
    {
        CString scheme;
        CString host;
        int port;
    };
    static BOOL ParseWebOrigin(const CString& url, Origin& origin);
    static BOOL ToLocalPath(const CString& address, CString& path);
};
