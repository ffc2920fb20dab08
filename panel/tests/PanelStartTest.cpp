// The control panel as a program: one panel per session (a second start shows the running one and
// leaves), "-hide", and the fatal starts (no skin, no driver interface) that tell the user and end.
// The panels run against the test's card simulator through the simulated driver library.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CardSim.h"
#include "DriverAPIWrap.h"
#include "testsupport/SavedRegValue.h"
#include "testsupport/WaitFor.h"
#include "uitest/UiTest.h"

namespace {

const wchar_t kPanelClass[] = L"D52D1506C11402CE1DRIVERPANEL";
const DWORD kStartBoundMs = 30000;

std::wstring ProgramFolder()
{
    wchar_t path[MAX_PATH] = {};
    ::GetModuleFileNameW(NULL, path, MAX_PATH);
    std::wstring folder(path);
    return folder.substr(0, folder.find_last_of(L'\\'));
}

// A Strovane process started by the test; ended by the test if it still runs at the end.
class CPanelProcess
{
public:
    CPanelProcess(const std::wstring& folder, const std::wstring& arguments)
    {
        std::wstring command = L"\"" + folder + L"\\Strovane.exe\" " + arguments;
        STARTUPINFOW si = {sizeof(si)};
        m_bStarted = ::CreateProcessW(NULL, &command[0], NULL, NULL, FALSE, 0, NULL, folder.c_str(), &si, &m_pi) != FALSE;
    }
    ~CPanelProcess()
    {
        if (!m_bStarted)
            return;
        if (!Ended())
            ::TerminateProcess(m_pi.hProcess, 1);
        ::WaitForSingleObject(m_pi.hProcess, kStartBoundMs);
        ::CloseHandle(m_pi.hThread);
        ::CloseHandle(m_pi.hProcess);
    }
    bool Started() const { return m_bStarted; }
    bool Ended() const { return ::WaitForSingleObject(m_pi.hProcess, 0) == WAIT_OBJECT_0; }
    bool WaitEnded() const { return ::WaitForSingleObject(m_pi.hProcess, kStartBoundMs) == WAIT_OBJECT_0; }
    // The program's thread waits for input: its start is over.
    bool WaitIdle() const { return ::WaitForInputIdle(m_pi.hProcess, kStartBoundMs) == 0; }
    // A top-level window of this process with the class (null: any) and title (null: any).
    HWND Window(const wchar_t* pszClass, const wchar_t* pszTitle) const
    {
        SSearch search = {m_pi.dwProcessId, pszClass, pszTitle, NULL};
        ::EnumWindows(&MatchWindow, reinterpret_cast<LPARAM>(&search));
        return search.found;
    }
    HWND WaitWindow(const wchar_t* pszClass, const wchar_t* pszTitle) const
    {
        HWND hWnd = NULL;
        WaitFor([&] { return (hWnd = Window(pszClass, pszTitle)) != NULL || Ended(); }, kStartBoundMs);
        return hWnd;
    }

private:
    struct SSearch
    {
        DWORD pid;
        const wchar_t* cls;
        const wchar_t* title;
        HWND found;
    };
    static BOOL CALLBACK MatchWindow(HWND hWnd, LPARAM lParam)
    {
        SSearch& s = *reinterpret_cast<SSearch*>(lParam);
        DWORD pid = 0;
        ::GetWindowThreadProcessId(hWnd, &pid);
        wchar_t cls[64] = {}, title[64] = {};
        ::GetClassNameW(hWnd, cls, 64);
        ::GetWindowTextW(hWnd, title, 64);
        if (pid == s.pid && (!s.cls || !lstrcmpW(cls, s.cls)) && (!s.title || !lstrcmpW(title, s.title))) {
            s.found = hWnd;
            return FALSE;
        }
        return TRUE;
    }

    PROCESS_INFORMATION m_pi = {};
    bool m_bStarted = false;
};

std::wstring TextOf(HWND hWnd)
{
    wchar_t text[256] = {};
    ::GetWindowTextW(hWnd, text, 256);
    return text;
}

}  // namespace

class PanelStartTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_GE(m_Sim.AddCard(), 0);
        SetDriver(L"sim");
    }
    static void SetDriver(const wchar_t* pszVersion)
    {
        CSavedRegValue::WriteString(HKEY_LOCAL_MACHINE, CDriverAPIWrap::kSetupKey, L"DriverVersion", pszVersion);
        CSavedRegValue::WriteString(HKEY_LOCAL_MACHINE, CDriverAPIWrap::kSetupKey, L"InstallPath", ProgramFolder().c_str());
    }

    CSavedRegValue m_KeptVersion{HKEY_LOCAL_MACHINE, CDriverAPIWrap::kSetupKey, L"DriverVersion"};
    CSavedRegValue m_KeptPath{HKEY_LOCAL_MACHINE, CDriverAPIWrap::kSetupKey, L"InstallPath"};
    CSavedRegValue m_KeptRackMode{HKEY_CURRENT_USER, L"Software\\Mirvok QX47", L"RackMode"};
    CCardSim m_Sim;
};

TEST_F(PanelStartTest, HideAnywhereStartsThePanelHiddenAndASecondStartShowsIt)
{
    struct Case
    {
        const wchar_t* arguments;
        bool bShown;
    };
    const Case cases[] = {{L"-hide", false}, {L"-a -hide -b", false}, {L"-a", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.arguments);
        CPanelProcess first(ProgramFolder(), c.arguments);
        ASSERT_TRUE(first.Started());
        HWND hPanel = first.WaitWindow(kPanelClass, NULL);
        ASSERT_NE(nullptr, hPanel);
        // The tray icon comes last in the dialog's start; then the window is shown or hidden and
        // the program waits for input.
        NOTIFYICONDATAW nid = {sizeof(nid)};
        nid.hWnd = hPanel;
        nid.uID = 128;
        ASSERT_TRUE(WaitFor([&] { return ::Shell_NotifyIconW(NIM_MODIFY, &nid) != FALSE; }, kStartBoundMs));
        ASSERT_TRUE(first.WaitIdle());
        ASSERT_TRUE(WaitFor([&] { return (::IsWindowVisible(hPanel) != FALSE) == c.bShown; }, kStartBoundMs));

        CPanelProcess second(ProgramFolder(), L"");
        ASSERT_TRUE(second.Started());
        EXPECT_TRUE(second.WaitEnded()) << "the second panel leaves";
        EXPECT_TRUE(::IsWindowVisible(hPanel)) << "and has shown the first one";
        EXPECT_EQ(hPanel, ::FindWindowW(kPanelClass, NULL)) << "one panel only";
    }
}

class PanelFatalStartTest : public PanelStartTest
{
protected:
    // A program folder of its own: the program, its framework library, the simulated driver
    // library and, when asked, the skin.
    std::wstring MakeFolder(bool bSkin)
    {
        wchar_t temp[MAX_PATH] = {};
        ::GetTempPathW(MAX_PATH, temp);
        m_strFolder = std::wstring(temp) + L"StrovaneFatalStart";
        ::CreateDirectoryW(m_strFolder.c_str(), NULL);
        std::vector<const wchar_t*> files = {L"Strovane.exe", L"QxMfc.dll", L"audiodrvapi_sim.dll", L"Config.ini"};
        if (bSkin)
            files.push_back(L"skin2.ski");
        for (const wchar_t* file : files) {
            EXPECT_TRUE(::CopyFileW((ProgramFolder() + L"\\" + file).c_str(), (m_strFolder + L"\\" + file).c_str(), FALSE));
            m_Copies.push_back(m_strFolder + L"\\" + file);
        }
        return m_strFolder;
    }
    void TearDown() override
    {
        for (const std::wstring& file : m_Copies)
            ::DeleteFileW(file.c_str());
        ::RemoveDirectoryW(m_strFolder.c_str());
    }

    std::wstring m_strFolder;
    std::vector<std::wstring> m_Copies;
};

TEST_F(PanelFatalStartTest, AMissingSkinOrDriverInterfaceIsToldAndEndsTheProgram)
{
    struct Case
    {
        const char* name;
        bool bSkin;
        const wchar_t* driver;
        const wchar_t* text;
        int nTextID;  // the plain box's text control, or -1 for the skinned box's hidden static
    };
    const Case cases[] = {
        {"no skin", false, L"sim", L"图片资源缺失，软件无法运行，建议重装软件！", 0xFFFF},
        {"no driver interface", true, L"9.9.9", L"初始化驱动API失败！", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring folder = MakeFolder(c.bSkin);
        SetDriver(c.driver);
        CPanelProcess panel(folder, L"");
        ASSERT_TRUE(panel.Started());
        HWND hBox = panel.WaitWindow(L"#32770", L"提示");
        ASSERT_NE(nullptr, hBox);
        HWND hText = c.nTextID == -1 ? ::FindWindowExW(hBox, NULL, L"Static", NULL) : ::GetDlgItem(hBox, c.nTextID);
        EXPECT_EQ(c.text, TextOf(hText));
        ::PostMessageW(hBox, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        EXPECT_TRUE(panel.WaitEnded()) << "the program ends";
        TearDown();
    }
}
