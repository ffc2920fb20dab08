#pragma once
// A Veltaphon.exe started by a test as a user starts it, from the test program's folder; ended by
// the test when it is still there at the end.
#include <windows.h>
#include <uitest/UiTest.h>

#include <string>

namespace rackprocess {

const DWORD kStartBoundMs = 60000;

inline std::wstring BinFolder()
{
    wchar_t szPath[MAX_PATH];
    GetModuleFileNameW(NULL, szPath, MAX_PATH);
    std::wstring path = szPath;
    return path.substr(0, path.rfind(L'\\'));
}

// A started Veltaphon.exe; ended by the test when it is still there at the end.
class CRackProcess
{
public:
    explicit CRackProcess(const std::wstring& strArguments)
    {
        std::wstring command = L"\"" + BinFolder() + L"\\Veltaphon.exe\"";
        if (!strArguments.empty())
            command += L" " + strArguments;
        STARTUPINFOW si = {sizeof(si)};
        m_bStarted = CreateProcessW(NULL, &command[0], NULL, NULL, FALSE, 0, NULL, BinFolder().c_str(), &si, &m_pi) != FALSE;
    }
    ~CRackProcess()
    {
        if (!m_bStarted)
            return;
        if (!HasEnded())
            TerminateProcess(m_pi.hProcess, 99);
        CloseHandle(m_pi.hThread);
        CloseHandle(m_pi.hProcess);
    }
    bool Started() const { return m_bStarted; }
    DWORD ProcessId() const { return m_pi.dwProcessId; }
    HANDLE Handle() const { return m_pi.hProcess; }
    bool HasEnded() const { return WaitForSingleObject(m_pi.hProcess, 0) == WAIT_OBJECT_0; }
    // Pumps this thread's windows while it waits, so the process's sent messages get answers.
    bool WaitForEnd() const { return uitest::WaitFor([this] { return HasEnded(); }, kStartBoundMs); }
    DWORD ExitCode() const
    {
        DWORD dwCode = 0;
        GetExitCodeProcess(m_pi.hProcess, &dwCode);
        return dwCode;
    }
    // A visible top-level window of the process with the class.
    HWND FindWindowOfClass(const wchar_t* pszClass) const
    {
        Search search = {m_pi.dwProcessId, pszClass, NULL};
        EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
        return search.found;
    }

    // A shown top-level window of the process other than the given one (a box it put up).
    HWND FindWindowOtherThan(HWND hExcept) const
    {
        Search search = {m_pi.dwProcessId, NULL, hExcept};
        EnumWindows(MatchOtherWindow, reinterpret_cast<LPARAM>(&search));
        return search.found != hExcept ? search.found : NULL;
    }

private:
    struct Search
    {
        DWORD pid;
        const wchar_t* cls;
        HWND found;
    };
    static BOOL CALLBACK MatchWindow(HWND hWnd, LPARAM lParam)
    {
        auto* s = reinterpret_cast<Search*>(lParam);
        DWORD pid = 0;
        GetWindowThreadProcessId(hWnd, &pid);
        wchar_t cls[64] = L"";
        GetClassNameW(hWnd, cls, 64);
        if (pid != s->pid || !IsWindowVisible(hWnd) || wcscmp(cls, s->cls) != 0)
            return TRUE;
        s->found = hWnd;
        return FALSE;
    }
    static BOOL CALLBACK MatchOtherWindow(HWND hWnd, LPARAM lParam)
    {
        auto* s = reinterpret_cast<Search*>(lParam);
        DWORD pid = 0;
        GetWindowThreadProcessId(hWnd, &pid);
        if (pid != s->pid || !IsWindowVisible(hWnd) || hWnd == s->found)
            return TRUE;
        s->found = hWnd;
        return FALSE;
    }

    PROCESS_INFORMATION m_pi = {};
    bool m_bStarted = false;
};

} // namespace rackprocess
