#pragma once
// A Veltaphon.exe started by a test as a user starts it, from the test program's folder; ended by
// the test when it is still there at the end. Every failed step of a test that includes this keeps
// a picture of the screen of that moment (CStepPictures).
#include <windows.h>
#include <gtest/gtest.h>
#include <uitest/UiTest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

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
        Running().push_back(this);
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
        Running().erase(std::find(Running().begin(), Running().end(), this));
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

    // The step that failed, for its message; the failure's picture of the screen and what the
    // programs showed (CStepPictures) go under "<shot>-failed.png".
    static std::string StepFailed(const char* pszStep, const std::wstring& strShot)
    {
        NextPictureName() = strShot + L"-failed";
        return std::string("step failed: ") + pszStep;
    }

    // Whether the program runs, with its shown windows, or how it ended.
    std::string State() const
    {
        std::ostringstream text;
        if (!m_bStarted)
            text << "Veltaphon.exe did not start (error " << m_dwStartError << ")";
        else if (HasEnded())
            text << "the program ended, exit code 0x" << std::hex << ExitCode();
        else
            text << "the program runs; its shown windows:\n" << uitest::DescribeWindowsOf(ProcessId());
        return text.str();
    }

    // The programs the test runs now, oldest first.
    static std::vector<const CRackProcess*>& Running()
    {
        static std::vector<const CRackProcess*> s_Running;
        return s_Running;
    }

    // The name the picture of the next failure takes instead of the running test's.
    static std::wstring& NextPictureName()
    {
        static std::wstring s_strName;
        return s_strName;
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

// Keeps, at each failed assertion, the whole screen as it is then in bin/testout
// ("Veltaphon-failed-<suite>-<test>-<n>.png", or the name StepFailed gave) and prints the state of
// the programs the test runs, so that a step seen failing once on a busy machine can be read from
// its log and its picture. Installed once per test program by including this header.
class CStepPictures : public testing::EmptyTestEventListener
{
public:
    void OnTestPartResult(const testing::TestPartResult& result) override
    {
        if (!result.failed())
            return;
        std::wstring& strNamed = CRackProcess::NextPictureName();
        const std::wstring strName = strNamed.empty() ? DefaultName() : strNamed;
        strNamed.clear();
        const uitest::PngImage screen = uitest::CaptureScreen();
        // A blank screen is what the display showed: kept as such, it fails nothing more.
        if (uitest::IsOneColour(screen))
            uitest::SaveOneColourPicture(screen, strName.c_str());
        else
            uitest::SavePicture(screen, strName.c_str());
        std::ostringstream text;
        text << "the screen at this failure: " << Narrow(strName) << ".png";
        for (const CRackProcess* pRack : CRackProcess::Running())
            text << "\nVeltaphon.exe, process " << pRack->ProcessId() << ": " << pRack->State();
        text << "\nthe display's foreground window and this test's windows:\n" << uitest::DescribeWindows();
        printf("%s\n", text.str().c_str());
        fflush(stdout);
    }

private:
    std::wstring DefaultName()
    {
        const testing::TestInfo* pTest = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = pTest != nullptr ? std::string(pTest->test_suite_name()) + "-" + pTest->name() : "outside";
        std::replace(name.begin(), name.end(), '/', '-');
        return L"Veltaphon-failed-" + std::wstring(name.begin(), name.end()) + L"-" + std::to_wstring(++m_nFailures);
    }
    static std::string Narrow(const std::wstring& text)
    {
        const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, NULL, 0, NULL, NULL);
        std::string out(n > 0 ? n : 1, '\0');
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, &out[0], n, NULL, NULL);
        return out.c_str();
    }

    int m_nFailures = 0;
};

inline const bool kStepPicturesInstalled = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new CStepPictures);
    return true;
}();

} // namespace rackprocess
