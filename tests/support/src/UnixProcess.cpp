#include "testsupport/UnixProcess.h"

#include "testsupport/WaitFor.h"

bool StartUnixProcess(std::wstring commandLine, LPCWSTR pszFolder)
{
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, pszFolder, &si, &pi))
        return false;
    // For a Unix process Wine answers no process handle and leaves a stray value in the thread
    // handle, which may be one of ours: closing it once closed the test program's standard
    // output. Only handles of a real process are closed.
    if (pi.hProcess) {
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
    return true;
}

std::string UnixPath(const std::wstring& windowsPath)
{
    std::wstring rest = windowsPath;
    if (rest.size() > 2 && rest[1] == L':')
        rest = rest.substr(2);
    std::string out;
    for (wchar_t c : rest)
        out += c == L'\\' ? '/' : static_cast<char>(c);
    return out;
}

bool StartUnixShell(const std::string& command)
{
    std::wstring line = std::wstring(QX47_UNIX_SH) + L" -c \"";
    for (char c : command)
        line += (c == '"') ? std::wstring(L"\\\"") : std::wstring(1, static_cast<wchar_t>(c));
    line += L"\"";
    return StartUnixProcess(line);
}

bool RunUnixShell(const std::string& command, const std::wstring& markerFolder, DWORD boundMs)
{
    static LONG serial = 0;
    const std::wstring marker = markerFolder + L"unix-done-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                                std::to_wstring(InterlockedIncrement(&serial));
    DeleteFileW(marker.c_str());
    // Written beside and renamed: the marker appears only once complete.
    const std::string unixMarker = UnixPath(marker);
    if (!StartUnixShell("(" + command + "); echo $? > '" + unixMarker + ".tmp'; mv '" + unixMarker + ".tmp' '" +
                        unixMarker + "'"))
        return false;
    const bool done = WaitFor([&] { return GetFileAttributesW(marker.c_str()) != INVALID_FILE_ATTRIBUTES; }, boundMs);
    DeleteFileW(marker.c_str());
    return done;
}
