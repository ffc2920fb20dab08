#pragma once
// The test programs' HTTP server: starts test_http_server.py (the build machine's python3, run by
// Wine as a Unix program) on 127.0.0.1 on a free port, serving a fixture folder of its own
// (testout\http\<process>-<n>), and stops it. Tests put fixture files into the folder, address
// them or the made-up answers (the script lists its paths) and read which paths were asked for.
//
// Ownership: a test owns the object; the server process ends on Stop (or the destructor), or
// by itself after fifteen minutes when the test died. Not thread-safe; start and stop on one
// thread, read from any.
#include "QxMfc.h"

#include <string>
#include <vector>

class CTestHttpServer
{
public:
    CTestHttpServer() = default;
    ~CTestHttpServer() { Stop(); }

    // False when the server did not announce its port within the bound.
    bool Start();
    void Stop();

    INTERNET_PORT Port() const { return m_nPort; }
    CString Url(LPCTSTR pszPath) const;
    // A fixture file's address (/files/NAME).
    CString FileUrl(LPCTSTR pszName) const { return Url(CString(L"/files/") + pszName); }
    // NAME may hold folders ("VSTSing\\a.spj"), made as needed.
    bool PutFile(LPCTSTR pszName, const std::vector<BYTE>& bytes) const;
    bool PutText(LPCTSTR pszName, const std::string& text) const;
    // Every path asked for so far, in order.
    std::vector<std::string> Requests() const;
    int CountRequests(const std::string& path) const;

private:
    CTestHttpServer(const CTestHttpServer&) = delete;
    CTestHttpServer& operator=(const CTestHttpServer&) = delete;

    CString m_strRoot;
    INTERNET_PORT m_nPort = 0;
};
