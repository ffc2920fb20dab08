/*
 * Gives a test a scratch directory that it owns from construction to destruction, with static
 * helpers that work on any path. The constructor and the destructor share one removal routine, so
 * a test starts empty even when an earlier run left files behind. Failures to create or delete the
 * folder are not reported.
 */
#pragma once
// A fresh folder under the temporary folder for one test, removed with everything in it when
// the test ends; and small file helpers for fixtures.
#include <windows.h>
#include <shellapi.h>
#include <string>

class TestFolder
{
public:
    explicit TestFolder(const wchar_t* pszName)
    {
        wchar_t szTemp[MAX_PATH];
        GetTempPathW(MAX_PATH, szTemp);
        // The process id keeps test programs running side by side apart. Two live objects with the
        // same name in one process share a path, and the second would delete the first one's
        // files.
        m_path = std::wstring(szTemp) + L"qx47-" + pszName + L"-" + std::to_wstring(GetCurrentProcessId());
        Remove();
        CreateDirectoryW(m_path.c_str(), NULL);
    }
    ~TestFolder() { Remove(); }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    const std::wstring& Path() const { return m_path; }
    std::wstring operator/(const std::wstring& name) const { return m_path + L"\\" + name; }

    // Creates the folder and any missing parents.
    static void MakeFolders(const std::wstring& path)
    {
        // The search starts at 3 to skip the root: for C:\a\b it finds the backslash at 4, creates
        // C:\a, then finds none and creates the whole path. Folders that already exist just fail
        // to be created, which is ignored.
        for (size_t pos = path.find(L'\\', 3); ; pos = path.find(L'\\', pos + 1))
        {
            CreateDirectoryW(path.substr(0, pos).c_str(), NULL);
            if (pos == std::wstring::npos)
                break;
        }
    }

    static bool WriteBytes(const std::wstring& path, const std::string& bytes)
    {
        HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
        if (h == INVALID_HANDLE_VALUE)
            return false;
        DWORD written = 0;
        BOOL ok = WriteFile(h, bytes.data(), (DWORD)bytes.size(), &written, NULL);
        CloseHandle(h);
        // A short write counts as a failure too.
        return ok && written == bytes.size();
    }

    static std::string ReadBytes(const std::wstring& path)
    {
        std::string bytes;
        HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
        // A file that cannot be opened reads as empty, the same as an empty file; use Exists to
        // tell them apart.
        if (h == INVALID_HANDLE_VALUE)
            return bytes;
        char buffer[4096];
        DWORD read = 0;
        while (ReadFile(h, buffer, sizeof(buffer), &read, NULL) && read > 0)
            bytes.append(buffer, read);
        CloseHandle(h);
        return bytes;
    }

    static bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

    // The folder of the running test program.
    static std::wstring ProgramFolder()
    {
        wchar_t szPath[MAX_PATH * 4];
        DWORD n = GetModuleFileNameW(NULL, szPath, MAX_PATH * 4);
        std::wstring path(szPath, n);
        return path.substr(0, path.rfind(L'\\'));
    }

private:
    void Remove()
    {
        // SHFileOperation wants a double-terminated list.
        std::wstring from = m_path + L'\0';
        SHFILEOPSTRUCTW op = {};
        op.wFunc = FO_DELETE;
        op.pFrom = from.c_str();
        // Without FOF_ALLOWUNDO the files are deleted outright rather than moved to the recycle
        // bin.
        op.fFlags = FOF_NOCONFIRMATION | FOF_NOERRORUI | FOF_SILENT;
        if (Exists(m_path))
            SHFileOperationW(&op);
    }

    std::wstring m_path;
};
