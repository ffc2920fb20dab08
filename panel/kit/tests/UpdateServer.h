#pragma once
// Starts fwhttp/update_server.py (the build machine's python3, run by Wine as a Unix program) on
// 127.0.0.1 on a free port with a fixture folder of this test program's own, and stops it. Tests
// put indexes and packages into the folder and read which paths were asked for.
#include "QxMfc.h"

#include <string>
#include <vector>

class CUpdateServer {
public:
    CUpdateServer() = default;
    ~CUpdateServer() { Stop(); }

    // False when the server did not announce its port within the bound.
    bool Start();
    void Stop();

    CString Url(LPCTSTR pszPath) const;
    // A fixture file's address (/files/NAME) and its place in the folder.
    CString FileUrl(LPCTSTR pszName) const { return Url(CString(L"/files/") + pszName); }
    bool PutFile(LPCTSTR pszName, const std::vector<BYTE>& bytes) const;
    bool PutText(LPCTSTR pszName, const std::string& text) const;
    // Every path asked for so far, in order.
    std::vector<std::string> Requests() const;
    int CountRequests(const std::string& path) const;

private:
    CUpdateServer(const CUpdateServer&) = delete;
    CUpdateServer& operator=(const CUpdateServer&) = delete;

    CString m_strRoot;
    INTERNET_PORT m_nPort = 0;
};
