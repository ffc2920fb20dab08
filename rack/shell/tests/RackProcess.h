#pragma once
// A Veltaphon.exe started by a test as a user starts it, from the test program's folder; ended by
// the test when it is still there at the end.
#include <windows.h>
#include <uitest/UiTest.h>

#include <sstream>
#include <string>

namespace rackprocess {

const DWORD kStartBoundMs = 60000;
const wchar_t kFrameClass[] = L"00D52D1506C11402CE1D";
const wchar_t kShellFolders[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
// Where the programs keep the card's mode ("RackMode").
const wchar_t kRackKey[] = L"Software\\Mirvok QX47";
// The system's per-program options: "GlobalFlag" 0x20 (heap free checking) has the program's heaps
// fill every block they free with 0xFEEEFEEE.
const wchar_t kProgramOptions[] = L"Software\\Microsoft\\Windows NT\\CurrentVersion\\Image File Execution Options\\Veltaphon.exe";
const DWORD kHeapFreeChecking = 0x20;

// A text in the system's code page, as the program's files keep paths and names.
inline std::string Narrow(const std::wstring& text)
{
    const int n = WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, NULL, 0, NULL, NULL);
    std::string out(n > 0 ? n : 1, '\0');
    WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, &out[0], n, NULL, NULL);
    return out.c_str();
}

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
        // The pointer where the test before left it could rest on a button of the new frame and
        // bring up its tip, a window of the program a test would take for a box or a cover.
        SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
        std::wstring command = L"\"" + BinFolder() + L"\\Veltaphon.exe\"";
        if (!strArguments.empty())
            command += L" " + strArguments;
        STARTUPINFOW si = {sizeof(si)};
        m_bStarted = CreateProcessW(NULL, &command[0], NULL, NULL, FALSE, 0, NULL, BinFolder().c_str(), &si, &m_pi) != FALSE;
        if (!m_bStarted)
            m_dwStartError = GetLastError();
    }
    ~CRackProcess()
    {
        if (!m_bStarted)
            return;
        // Ending a process is asynchronous: until it is gone it still holds the single-instance
        // mutex and its frame, and the test's next start would hand over to it and end at once.
        if (!HasEnded() && TerminateProcess(m_pi.hProcess, 99))
            WaitForSingleObject(m_pi.hProcess, kStartBoundMs);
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
    // The process's window of the class once it is shown (its frame); null when none came within
    // the start's bound.
    HWND WaitForWindowOfClass(const wchar_t* pszClass) const
    {
        HWND hWnd = NULL;
        uitest::WaitFor([&] { return (hWnd = FindWindowOfClass(pszClass)) != NULL; }, kStartBoundMs);
        return hWnd;
    }
    // A visible top-level window of the process with the class.
    HWND FindWindowOfClass(const wchar_t* pszClass) const
    {
        Search search = {m_pi.dwProcessId, pszClass, NULL};
        EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
        return search.found;
    }

    // Why a step of a test failed, for its message: whether the program still runs (its exit code
    // when it ended) and its shown windows; the screen of that moment is kept as
    // "<shot>-failed.png", since a failure seen once on a busy machine is read from its log.
    std::string StepFailed(const char* pszStep, const std::wstring& strShot) const
    {
        const uitest::PngImage screen = uitest::CaptureScreen();
        const std::wstring strName = strShot + L"-failed";
        if (uitest::IsOneColour(screen))
            uitest::SaveOneColourPicture(screen, strName.c_str());
        else
            uitest::SavePicture(screen, strName.c_str());
        std::ostringstream text;
        text << "step failed: " << pszStep << "; ";
        if (!m_bStarted)
            text << "Veltaphon.exe did not start (error " << m_dwStartError << ")";
        else if (HasEnded())
            text << "the program ended, exit code 0x" << std::hex << ExitCode();
        else
            text << "the program runs; its shown windows:\n" << uitest::DescribeWindowsOf(ProcessId());
        text << "\nthe display's foreground window and this test's windows:\n" << uitest::DescribeWindows();
        return text.str();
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
    DWORD m_dwStartError = 0;
};

} // namespace rackprocess
