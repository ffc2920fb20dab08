/*
 * Runs a local HTTP server as a separate process for the tests. Start launches it and polls a file
 * until a port number appears; Url builds addresses from that port, and Stop uses one to ask the
 * server to quit. A port of 0 means that no server is known, so Url needs a successful Start
 * first.
 */
#include "TestHttpServer.h"
#include "testsupport/WaitFor.h"
#include <stdio.h>

namespace
{
const wchar_t kFolder[] = L"testout\\http";

int ReadPort(const CString& strPath)
{
    FILE* f = _wfopen(strPath, L"r");
    if (f == NULL)
        return 0;
    int nPort = 0;
    if (fscanf(f, "%d", &nPort) != 1)
        nPort = 0;
    fclose(f);
    return nPort;
}
} // namespace

bool TestHttpServer::Start()
{
    CreateDirectoryW(L"testout", NULL);
    CreateDirectoryW(kFolder, NULL);
    CString strPortFile;
    strPortFile.Format(L"port-%lu.txt", GetCurrentProcessId());
    CString strPortPath = CString(kFolder) + L"\\" + strPortFile;
    // A file left by an earlier process with the same id would give an old port at once.
    DeleteFileW(strPortPath);

    CString strCommand;
    strCommand.Format(L"\"%s\" \"%s\" %s", QX47_TEST_PYTHON3, QX47_TEST_HTTP_SERVER, (LPCTSTR)strPortFile);
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    // CreateProcessW may write into the command line, hence GetBuffer. With kFolder as the working
    // folder, the bare file name in the command leads to strPortPath.
    if (!CreateProcessW(NULL, strCommand.GetBuffer(), NULL, NULL, FALSE, 0, NULL, kFolder, &si, &pi))
        return false;
    // A Unix process gives Wine no handle worth waiting on; the server ends on /quit.
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);

    int nPort = 0;
    if (!WaitFor([&] { return (nPort = ReadPort(strPortPath)) != 0; }, 60000))
        return false;
    m_nPort = (INTERNET_PORT)nPort;
    DeleteFileW(strPortPath);
    return true;
}

void TestHttpServer::Stop()
{
    if (m_nPort == 0)
        return;
    // Plain WinINet, so that stopping does not depend on the classes under test.
    HINTERNET hSession = InternetOpenW(L"stop", INTERNET_OPEN_TYPE_DIRECT, NULL, NULL, 0);
    HINTERNET hUrl = InternetOpenUrlW(hSession, Url(L"/quit"), NULL, 0, INTERNET_FLAG_RELOAD, 0);
    if (hUrl != NULL)
        InternetCloseHandle(hUrl);
    InternetCloseHandle(hSession);
    m_nPort = 0;
}

CString TestHttpServer::Url(LPCTSTR pszPath) const
{
    CString strUrl;
    strUrl.Format(L"http://127.0.0.1:%u%s", (unsigned)m_nPort, pszPath);
    return strUrl;
}
