// QX47Cpl.exe as real processes: "-hide" starts it with its main dialog hidden and its rack frame
// hidden far off screen, a second start only brings the first one's dialog forward and ends, and
// a start while the full rack runs (this test holds the rack programs' single-instance mutex and
// shows no compact dialog) says so and ends without a window of its own.
#include <gtest/gtest.h>
#include <uitest/UiTest.h>

#include <string>

namespace {

const wchar_t kFrameClass[] = L"00D52D1506C11402CE1D";
const wchar_t kDialogClass[] = L"00D52D1506C11402CE1DQX47SIMPLE";
const wchar_t kInstanceMutex[] = L"D5394B0D-BE51-0AC0-B456-82E0727B2C08";
const wchar_t kRackRunsText[] = L"Veltaphon正在运行，请退出Veltaphon后再打开QX47精简版。";
const DWORD kStartBoundMs = 60000;

std::wstring BinFolder()
{
    wchar_t szPath[MAX_PATH];
    GetModuleFileNameW(NULL, szPath, MAX_PATH);
    std::wstring path = szPath;
    return path.substr(0, path.rfind(L'\\'));
}

std::wstring TextOf(HWND hWnd)
{
    wchar_t szText[512] = L"";
    GetWindowTextW(hWnd, szText, 512);
    return szText;
}

// A started QX47Cpl.exe; ended by the test when it is still there at the end (the program's own
// end is its tray menu's).
class CCplProcess
{
public:
    explicit CCplProcess(const std::wstring& strArguments)
    {
        std::wstring command = L"\"" + BinFolder() + L"\\QX47Cpl.exe\" " + strArguments;
        STARTUPINFOW si = {sizeof(si)};
        m_bStarted = CreateProcessW(NULL, &command[0], NULL, NULL, FALSE, 0, NULL, BinFolder().c_str(), &si, &m_pi) != FALSE;
    }
    ~CCplProcess()
    {
        if (!m_bStarted)
            return;
        if (!HasEnded()) {
            TerminateProcess(m_pi.hProcess, 99);
            WaitForSingleObject(m_pi.hProcess, kStartBoundMs);
        }
        CloseHandle(m_pi.hThread);
        CloseHandle(m_pi.hProcess);
    }
    bool Started() const { return m_bStarted; }
    bool HasEnded() const { return WaitForSingleObject(m_pi.hProcess, 0) == WAIT_OBJECT_0; }
    bool WaitForEnd() const { return uitest::WaitFor([this] { return HasEnded(); }, kStartBoundMs); }
    // The start is over once the program's thread waits for input.
    bool WaitForIdle() const { return WaitForInputIdle(m_pi.hProcess, kStartBoundMs) == 0; }
    DWORD ExitCode() const
    {
        DWORD dwCode = 0;
        GetExitCodeProcess(m_pi.hProcess, &dwCode);
        return dwCode;
    }
    // A top-level window of the process with the class (null: any) and the visibility asked for.
    HWND Window(const wchar_t* pszClass, bool bVisibleOnly) const
    {
        Search search = {m_pi.dwProcessId, pszClass, bVisibleOnly, NULL};
        EnumWindows(Match, reinterpret_cast<LPARAM>(&search));
        return search.found;
    }
    HWND WaitWindow(const wchar_t* pszClass, bool bVisibleOnly) const
    {
        HWND hWnd = NULL;
        uitest::WaitFor([&] { return (hWnd = Window(pszClass, bVisibleOnly)) != NULL || HasEnded(); }, kStartBoundMs);
        return hWnd;
    }

private:
    struct Search
    {
        DWORD pid;
        const wchar_t* cls;
        bool visibleOnly;
        HWND found;
    };
    static BOOL CALLBACK Match(HWND hWnd, LPARAM lParam)
    {
        auto* s = reinterpret_cast<Search*>(lParam);
        DWORD pid = 0;
        GetWindowThreadProcessId(hWnd, &pid);
        wchar_t cls[64] = L"";
        GetClassNameW(hWnd, cls, 64);
        if (pid != s->pid || (s->visibleOnly && !IsWindowVisible(hWnd)) || (s->cls && wcscmp(cls, s->cls) != 0))
            return TRUE;
        s->found = hWnd;
        return FALSE;
    }

    PROCESS_INFORMATION m_pi = {};
    bool m_bStarted = false;
};

bool MutexExists()
{
    HANDLE hMutex = OpenMutexW(SYNCHRONIZE, FALSE, kInstanceMutex);
    if (hMutex)
        CloseHandle(hMutex);
    return hMutex != NULL;
}

} // namespace

TEST(QX47CplProgramTest, HideKeepsTheDialogHiddenAndASecondStartOnlyBringsItForward)
{
    ASSERT_FALSE(MutexExists()) << "a rack program runs";
    CCplProcess first(L"-hide");
    ASSERT_TRUE(first.Started());
    const HWND hDialog = first.WaitWindow(kDialogClass, false);
    ASSERT_TRUE(hDialog != NULL) << "the first start ended with " << first.ExitCode();
    ASSERT_TRUE(first.WaitForIdle());

    // Both windows are made under the program's own class names; neither shows.
    const HWND hFrame = first.Window(kFrameClass, false);
    ASSERT_TRUE(hFrame != NULL);
    EXPECT_FALSE(IsWindowVisible(hDialog));
    EXPECT_FALSE(IsWindowVisible(hFrame));
    RECT rcFrame = {};
    GetWindowRect(hFrame, &rcFrame);
    EXPECT_EQ(-9999, rcFrame.left);
    EXPECT_EQ(-9999, rcFrame.top);
    EXPECT_EQ(0, rcFrame.right - rcFrame.left);
    EXPECT_EQ(0, rcFrame.bottom - rcFrame.top);
    EXPECT_TRUE(MutexExists());

    CCplProcess second(L"");
    ASSERT_TRUE(second.Started());
    ASSERT_TRUE(second.WaitForEnd());
    EXPECT_TRUE(second.Window(NULL, false) == NULL);
    // The first one's dialog is shown now; its frame stays hidden.
    ASSERT_TRUE(uitest::WaitFor([&] { return IsWindowVisible(hDialog) != FALSE; }, kStartBoundMs));
    EXPECT_FALSE(IsWindowVisible(hFrame));
    EXPECT_FALSE(first.HasEnded());
    EXPECT_TRUE(uitest::SaveScreenshot(hDialog, L"QX47Cpl-raised"));
}

TEST(QX47CplProgramTest, AStartWhileTheFullRackRunsSaysSoAndEnds)
{
    ASSERT_FALSE(MutexExists()) << "a rack program runs";
    // This test is the running full rack: it holds the mutex and shows no compact dialog.
    HANDLE hRackMutex = CreateMutexW(NULL, TRUE, kInstanceMutex);
    ASSERT_TRUE(hRackMutex != NULL);
    {
        CCplProcess cpl(L"");
        ASSERT_TRUE(cpl.Started());
        const HWND hBox = cpl.WaitWindow(L"#32770", true);
        ASSERT_TRUE(hBox != NULL) << "ended with " << cpl.ExitCode();
        EXPECT_EQ(L"提示", TextOf(hBox));
        EXPECT_TRUE(uitest::FindDescendant(hBox, L"Static", kRackRunsText) != NULL);
        EXPECT_TRUE(cpl.Window(kDialogClass, false) == NULL);
        EXPECT_TRUE(cpl.Window(kFrameClass, false) == NULL);
        EXPECT_TRUE(uitest::SaveScreenshot(hBox, L"QX47Cpl-rack-runs"));

        PostMessageW(hBox, WM_COMMAND, IDOK, 0);
        ASSERT_TRUE(cpl.WaitForEnd());
    }
    // The full rack's mutex is still there: the compact program neither took nor freed it.
    EXPECT_TRUE(MutexExists());
    ReleaseMutex(hRackMutex);
    CloseHandle(hRackMutex);
    EXPECT_FALSE(MutexExists());
}
