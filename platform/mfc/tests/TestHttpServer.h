// Starts mfchttp/http_server.py (a python3 of the build machine, run by Wine as a Unix program)
// on 127.0.0.1 on a free port, and stops it. The server writes its port into a file in
// testout\http that the test waits for; it also ends by itself after ten minutes.
#pragma once
#include "QxMfc.h"

class TestHttpServer
{
public:
    TestHttpServer() = default;
    ~TestHttpServer() { Stop(); }

    // FALSE when the server did not announce its port within the bound.
    bool Start();
    void Stop();

    INTERNET_PORT Port() const { return m_nPort; }
    CString Url(LPCTSTR pszPath) const;

private:
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    INTERNET_PORT m_nPort = 0;
};
