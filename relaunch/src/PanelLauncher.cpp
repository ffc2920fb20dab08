#include "PanelLauncher.h"

#include <windows.h>
#include <shellapi.h>
#include <shlwapi.h>

namespace {

const wchar_t kUninstallKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Mirvok QX47";
const wchar_t kPanelValue[] = L"StrovaneFile";
// CreateProcess's answer for a program whose manifest asks for more rights than the caller has
// (documented value; this tool chain's headers lack the name).
const DWORD kErrorElevationRequired = 740;

class CFileHandle
{
public:
    explicit CFileHandle(const std::wstring& path)
        : m_h(CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                          nullptr, OPEN_EXISTING, 0, nullptr))
    {
    }
    ~CFileHandle()
    {
        if (m_h != INVALID_HANDLE_VALUE)
            CloseHandle(m_h);
    }
    bool Identify(BY_HANDLE_FILE_INFORMATION& info) const
    {
        return m_h != INVALID_HANDLE_VALUE && GetFileInformationByHandle(m_h, &info);
    }

private:
    HANDLE m_h;
};

// Passes on the show command the shim itself was started with, as a shell start would.
STARTUPINFOW OwnShowCommand()
{
    STARTUPINFOW own{};
    own.cb = sizeof own;
    GetStartupInfoW(&own);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    if (own.dwFlags & STARTF_USESHOWWINDOW) {
        si.dwFlags = STARTF_USESHOWWINDOW;
        si.wShowWindow = own.wShowWindow;
    }
    return si;
}

} // namespace

bool CPanelLauncher::Start(const std::wstring& tail)
{
    std::wstring path;
    if (!ReadRegisteredPath(path) || !IsStartable(path) || IsOwnFile(path))
        return false;
    return Run(path, tail);
}

// The installer writes the value from a 32-bit process, so it lives in the 32-bit view on 64-bit
// Windows. The value is read with room for MAX_PATH characters and no more: a longer one is no
// path the panel can have been installed to.
bool CPanelLauncher::ReadRegisteredPath(std::wstring& path)
{
    HKEY hKey = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kUninstallKey, 0, KEY_QUERY_VALUE | KEY_WOW64_32KEY, &hKey)
        != ERROR_SUCCESS)
        return false;
    wchar_t buffer[MAX_PATH];
    DWORD type = 0;
    DWORD bytes = sizeof buffer;
    LONG result = RegQueryValueExW(hKey, kPanelValue, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &bytes);
    RegCloseKey(hKey);
    if (result != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ))
        return false;
    // Stored text need not end in a zero; a full buffer without one holds no complete path.
    const size_t count = bytes / sizeof(wchar_t);
    size_t length = 0;
    while (length < count && buffer[length] != 0)
        ++length;
    if (length == MAX_PATH)
        return false;
    path.assign(buffer, length);
    return true;
}

// Only a program file named by its full path is started: a relative value would be looked up
// from whatever folder the caller happens to be in, and a document or script would be handed to
// some other program together with the caller's arguments.
bool CPanelLauncher::IsStartable(const std::wstring& path)
{
    if (path.empty() || PathIsRelativeW(path.c_str()) || path.find(L'"') != std::wstring::npos)
        return false;
    if (lstrcmpiW(PathFindExtensionW(path.c_str()), L".exe") != 0)
        return false;
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The shim may be installed under the panel's own file name; starting itself would start itself
// again without end.
bool CPanelLauncher::IsOwnFile(const std::wstring& path)
{
    wchar_t own[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, own, MAX_PATH);
    if (length == 0 || length == MAX_PATH)
        return true;
    BY_HANDLE_FILE_INFORMATION mine{}, theirs{};
    if (!CFileHandle(own).Identify(mine) || !CFileHandle(path).Identify(theirs))
        return lstrcmpiW(own, path.c_str()) == 0;
    return mine.dwVolumeSerialNumber == theirs.dwVolumeSerialNumber
        && mine.nFileIndexHigh == theirs.nFileIndexHigh && mine.nFileIndexLow == theirs.nFileIndexLow;
}

// The program is named on its own and quoted in its command line, so neither a space in its path
// nor anything in the caller's arguments can change which program starts. When it asks for more
// rights than the caller has, the shell start asks the user, as it always did.
bool CPanelLauncher::Run(const std::wstring& path, const std::wstring& tail)
{
    std::wstring commandLine = L"\"" + path + L"\"";
    if (!tail.empty())
        commandLine += L" " + tail;
    STARTUPINFOW si = OwnShowCommand();
    PROCESS_INFORMATION pi{};
    if (CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
        return true;
    }
    if (GetLastError() != kErrorElevationRequired)
        return false;
    SHELLEXECUTEINFOW sei{};
    sei.cbSize = sizeof sei;
    sei.fMask = SEE_MASK_NOASYNC;
    sei.lpFile = path.c_str();
    sei.lpParameters = tail.c_str();
    sei.nShow = (si.dwFlags & STARTF_USESHOWWINDOW) ? si.wShowWindow : SW_SHOWNORMAL;
    return ShellExecuteExW(&sei) != FALSE;
}
