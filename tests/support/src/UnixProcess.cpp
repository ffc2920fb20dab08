#include "testsupport/UnixProcess.h"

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
