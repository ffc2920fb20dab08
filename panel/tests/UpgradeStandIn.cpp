// Stands in for the updater the control panel starts: appends one line, "<own path>|<arguments>",
// to the file that the environment's QX47_UPGRADE_RECORD names, and ends.
#include <windows.h>

#include <cwchar>
#include <string>

int wmain()
{
    wchar_t record[MAX_PATH] = {};
    if (!::GetEnvironmentVariableW(L"QX47_UPGRADE_RECORD", record, MAX_PATH))
        return 1;
    wchar_t self[MAX_PATH] = {};
    ::GetModuleFileNameW(NULL, self, MAX_PATH);
    // The arguments: the command line after the program's own (possibly quoted) name.
    const wchar_t* args = ::GetCommandLineW();
    const wchar_t end = *args == L'"' ? L'"' : L' ';
    args += *args == L'"' ? 1 : 0;
    while (*args && *args != end)
        ++args;
    if (*args)
        ++args;
    while (*args == L' ')
        ++args;
    const std::wstring line = std::wstring(self) + L"|" + args + L"\n";
    HANDLE hFile = ::CreateFileW(record, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return 1;
    DWORD written = 0;
    ::WriteFile(hFile, line.data(), static_cast<DWORD>(line.size() * sizeof(wchar_t)), &written, NULL);
    ::CloseHandle(hFile);
    return 0;
}
