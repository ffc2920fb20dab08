/*
 * Runs the server as a separate process and talks to it mostly through files in its root folder:
 * port.txt tells Start the port, requests.log holds the paths asked for, and fixtures are written
 * straight to disk. A nonzero m_nPort marks a started server, so Start must succeed before Url or
 * Stop has a use. The folder name outlives Stop, so the log can still be read afterwards.
 */
#include "testhttp/TestHttpServer.h"

#include <atomic>
#include <cstdio>

#include "testsupport/RunTag.h"
#include "testsupport/UnixProcess.h"
#include "testsupport/WaitFor.h"

namespace {

const wchar_t kFolder[] = L"testout\\http";

// Answers 0 both for a missing file and for one without a number yet, which Start's polling takes
// as "not ready".
int ReadPort(const CString& strPath)
{
    FILE* f = _wfopen(strPath, L"r");
    if (!f)
        return 0;
    int nPort = 0;
    if (fscanf(f, "%d", &nPort) != 1)
        nPort = 0;
    fclose(f);
    return nPort;
}

// Deletes only the files directly in the folder; subfolders and their contents stay.
void RemoveFolderFiles(const CString& strFolder)
{
    WIN32_FIND_DATAW found;
    HANDLE hFind = FindFirstFileW(strFolder + L"\\*", &found);
    if (hFind == INVALID_HANDLE_VALUE)
        return;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            DeleteFileW(strFolder + L"\\" + found.cFileName);
    } while (FindNextFileW(hFind, &found));
    FindClose(hFind);
}

// A folder of its own for each server of the process (a file left by an earlier run is gone).
CString NewRoot()
{
    static std::atomic<int> s_nServers{0};
    CreateDirectoryW(L"testout", NULL);
    CreateDirectoryW(kFolder, NULL);
    CString strRoot;
    // The counter separates servers within one process: the first folder's name ends in -1, the
    // second's in -2.
    strRoot.Format(L"%s\\%s-%d", kFolder, testsupport::RunTag().c_str(), ++s_nServers);
    CreateDirectoryW(strRoot, NULL);
    // A leftover port.txt would end Start's wait at once with an old port, so this must come
    // before the process starts.
    RemoveFolderFiles(strRoot);
    return strRoot;
}

}  // namespace

bool CTestHttpServer::Start()
{
    m_strRoot = NewRoot();
    CString strCommand;
    // The script's two relative arguments resolve against m_strRoot, which is passed below as the
    // working folder.
    strCommand.Format(L"\"%s\" \"%s\" port.txt .", QX47_TEST_PYTHON3, QX47_TEST_HTTP_SERVER);
    // The server ends on /quit.
    if (!StartUnixProcess(strCommand.GetString(), m_strRoot))
        return false;
    int nPort = 0;
    const CString strPortPath = m_strRoot + L"\\port.txt";
    if (!WaitFor([&] { return (nPort = ReadPort(strPortPath)) != 0; }, 60000))
        return false;
    m_nPort = static_cast<INTERNET_PORT>(nPort);
    return true;
}

void CTestHttpServer::Stop()
{
    // Makes a second Stop do nothing, such as the destructor's after an explicit one.
    if (m_nPort == 0)
        return;
    // Plain WinINet, so that stopping does not depend on the classes under test.
    HINTERNET hSession = InternetOpenW(L"stop", INTERNET_OPEN_TYPE_DIRECT, NULL, NULL, 0);
    // Opening the URL already sends the request, so the answer is not read; the reload flag keeps
    // the cache from answering instead.
    HINTERNET hUrl = InternetOpenUrlW(hSession, Url(L"/quit"), NULL, 0, INTERNET_FLAG_RELOAD, 0);
    if (hUrl)
        InternetCloseHandle(hUrl);
    InternetCloseHandle(hSession);
    m_nPort = 0;
}

CString CTestHttpServer::Url(LPCTSTR pszPath) const
{
    CString strUrl;
    strUrl.Format(L"http://127.0.0.1:%u%s", static_cast<unsigned>(m_nPort), pszPath);
    return strUrl;
}

bool CTestHttpServer::PutFile(LPCTSTR pszName, const std::vector<BYTE>& bytes) const
{
    // A name with folders ("VSTSing\\a.spj") gets them made below the root.
    const CString strName(pszName);
    // Makes parents before children: for "x\\y\\z.bin" the slash at 1 makes x and the slash at 3
    // makes x\y. A folder that already exists just makes the call fail, which is ignored.
    for (int nSlash = strName.Find(L'\\'); nSlash >= 0; nSlash = strName.Find(L'\\', nSlash + 1))
        CreateDirectoryW(m_strRoot + L"\\" + strName.Left(nSlash), nullptr);
    FILE* f = _wfopen(m_strRoot + L"\\" + pszName, L"wb");
    if (!f)
        return false;
    const bool bOk = bytes.empty() || fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first so that the file is closed even after a short write; it also flushes, so
    // its failure counts as a failed write.
    return fclose(f) == 0 && bOk;
}

bool CTestHttpServer::PutText(LPCTSTR pszName, const std::string& text) const
{
    return PutFile(pszName, std::vector<BYTE>(text.begin(), text.end()));
}

std::vector<std::string> CTestHttpServer::Requests() const
{
    std::vector<std::string> paths;
    FILE* f = _wfopen(m_strRoot + L"\\requests.log", L"r");
    if (!f)
        return paths;
    char line[1024];
    while (fgets(line, sizeof(line), f)) {
        std::string path(line);
        while (!path.empty() && (path.back() == '\n' || path.back() == '\r'))
            path.pop_back();
        paths.push_back(path);
    }
    fclose(f);
    return paths;
}

// Reads the log afresh on each call and counts exact matches only.
int CTestHttpServer::CountRequests(const std::string& path) const
{
    int n = 0;
    for (const std::string& p : Requests())
        n += p == path ? 1 : 0;
    return n;
}
