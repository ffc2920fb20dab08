// The three programs started into the tray before the shell has made its notification area, as
// at a log-on where the Run key's programs come first: the rack set to start into the tray, the
// control panel and the compact program with "-hide". None can add its icon, so each shows its
// window; when the area comes ("TaskbarCreated"), each icon goes in. With the area there, the
// same starts stay hidden in the tray.
#include <gtest/gtest.h>
#include <shlobj.h>
#include <uitest/NotificationArea.h>
#include <uitest/UiTest.h>

#include <CardSim.h>

#include <memory>
#include <string>

#include "RackProcess.h"
#include "RackUserHand.h"
#include "testsupport/SavedRegValue.h"

namespace {

using rackprocess::BinFolder;
using rackprocess::kStartBoundMs;

const wchar_t kDriverSetupKey[] = L"SOFTWARE\\Mirvok\\qx47audio\\Setup";

struct SProgram
{
    const wchar_t* pszExe;
    const wchar_t* pszArguments;
    const wchar_t* pszClass;
    UINT nIcon;
    UINT nExitCommand;   // the tray menu's exit
};

const SProgram kPrograms[] = {
    {L"Veltaphon.exe", L"", L"00D52D1506C11402CE1D", 127, 22912},
    {L"Strovane.exe", L"-hide", L"D52D1506C11402CE1DRIVERPANEL", 128, 1114},
    {L"QX47Cpl.exe", L"-hide", L"00D52D1506C11402CE1DQX47SIMPLE", 128, 21114},
};

// A program of the build's folder, ended by the test if it still runs at the end.
class CProgram
{
public:
    explicit CProgram(const SProgram& program)
    {
        std::wstring command = L"\"" + BinFolder() + L"\\" + program.pszExe + L"\" " + program.pszArguments;
        STARTUPINFOW si = {sizeof(si)};
        m_bStarted = CreateProcessW(NULL, &command[0], NULL, NULL, FALSE, 0, NULL, BinFolder().c_str(), &si, &m_pi) != FALSE;
    }
    ~CProgram()
    {
        if (!m_bStarted)
            return;
        if (!Ended()) {
            TerminateProcess(m_pi.hProcess, 99);
            WaitForSingleObject(m_pi.hProcess, kStartBoundMs);
        }
        CloseHandle(m_pi.hThread);
        CloseHandle(m_pi.hProcess);
    }
    bool Started() const { return m_bStarted; }
    bool Ended() const { return WaitForSingleObject(m_pi.hProcess, 0) == WAIT_OBJECT_0; }
    // Its thread waits for input: the start is over. Polled, so this thread answers the
    // program's calls meanwhile.
    bool Idle() const { return WaitForInputIdle(m_pi.hProcess, 0) == 0; }

private:
    PROCESS_INFORMATION m_pi = {};
    bool m_bStarted = false;
};

// One of the rack's user settings of [OperateHabitSetting] set to 1; the file as it was
// afterwards.
class CHabitOn
{
public:
    explicit CHabitOn(const wchar_t* pszKey) : m_strKey(pszKey)
    {
        wchar_t szFolder[MAX_PATH] = L"";
        SHGetFolderPathW(NULL, CSIDL_LOCAL_APPDATA, NULL, SHGFP_TYPE_CURRENT, szFolder);
        const std::wstring folder = std::wstring(szFolder) + L"\\Mirvok QX47\\Veltaphon";
        SHCreateDirectoryExW(NULL, folder.c_str(), NULL);
        m_path = folder + L"\\Veltaphon.ini";
        m_bExisted = GetFileAttributesW(m_path.c_str()) != INVALID_FILE_ATTRIBUTES;
        wchar_t szOld[16] = L"";
        m_bHadValue = GetPrivateProfileStringW(kSection, pszKey, L"\x1", szOld, 16, m_path.c_str()) > 0 && szOld[0] != 1;
        m_strOld = szOld;
        WritePrivateProfileStringW(kSection, pszKey, L"1", m_path.c_str());
    }
    ~CHabitOn()
    {
        if (!m_bExisted)
            DeleteFileW(m_path.c_str());
        else
            WritePrivateProfileStringW(kSection, m_strKey.c_str(), m_bHadValue ? m_strOld.c_str() : NULL, m_path.c_str());
    }

private:
    static constexpr const wchar_t* kSection = L"OperateHabitSetting";
    std::wstring m_strKey;
    std::wstring m_path;
    std::wstring m_strOld;
    bool m_bExisted = false;
    bool m_bHadValue = false;
};

} // namespace

TEST(TrayStartTest, StartedBeforeTheNotificationAreaEachProgramShowsItsWindowAndItsIconComesWithTheArea)
{
    CCardSim sim;
    ASSERT_GE(sim.AddCard(), 0);
    CSavedRegValue keptVersion(HKEY_LOCAL_MACHINE, kDriverSetupKey, L"DriverVersion");
    CSavedRegValue keptPath(HKEY_LOCAL_MACHINE, kDriverSetupKey, L"InstallPath");
    CSavedRegValue::WriteString(HKEY_LOCAL_MACHINE, kDriverSetupKey, L"DriverVersion", L"sim");
    CSavedRegValue::WriteString(HKEY_LOCAL_MACHINE, kDriverSetupKey, L"InstallPath", BinFolder().c_str());
    CHabitOn startToTray(L"StartToTray");

    for (const SProgram& program : kPrograms) {
        for (const bool bAreaMissing : {true, false}) {
            SCOPED_TRACE(testing::Message() << program.pszExe << (bAreaMissing ? ", no notification area" : ", the area there"));
            std::unique_ptr<uitest::MissingNotificationArea> pArea;
            if (bAreaMissing) {
                pArea.reset(new uitest::MissingNotificationArea);
                ASSERT_TRUE(pArea->InPlace()) << "the session's icons reach the test's stand-in";
            }
            CProgram running(program);
            ASSERT_TRUE(running.Started());
            HWND hWnd = NULL;
            ASSERT_TRUE(uitest::WaitFor([&] { return (hWnd = FindWindowW(program.pszClass, NULL)) != NULL || running.Ended(); },
                                        kStartBoundMs));
            ASSERT_FALSE(running.Ended());
            if (bAreaMissing) {
                EXPECT_TRUE(uitest::WaitFor([&] { return IsWindowVisible(hWnd) && running.Idle(); }, kStartBoundMs))
                    << "no icon to come back by: the window shows";
                EXPECT_GT(pArea->Refused(), 0) << "the program asked for its icon";
                const std::wstring exe = program.pszExe;
                const std::wstring picture = exe.substr(0, exe.size() - 4) + L"-started-before-the-tray";
                EXPECT_TRUE(uitest::SaveScreenshot(hWnd, picture.c_str()));
                pArea->Arrive();
            } else {
                EXPECT_TRUE(uitest::WaitFor([&] { return running.Idle(); }, kStartBoundMs));
            }
            EXPECT_TRUE(uitest::WaitFor([&] { return uitest::HasTrayIcon(hWnd, program.nIcon); }, kStartBoundMs))
                << "the icon is in the area";
            if (!bAreaMissing)
                EXPECT_FALSE(IsWindowVisible(hWnd)) << "the start stays in the tray";
            PostMessageW(hWnd, WM_COMMAND, program.nExitCommand, 0);
            EXPECT_TRUE(uitest::WaitFor([&] { return running.Ended(); }, kStartBoundMs));
            EXPECT_FALSE(uitest::HasTrayIcon(hWnd, program.nIcon)) << "the exit takes the icon away";
        }
    }
}

// With "TrayBtnClose" set, closing the rack only hides its window, also while there is no
// notification area to put the icon in: starting the program again shows the window, and the
// icon goes in once the area comes.
TEST(TrayStartTest, WithoutANotificationAreaClosingStillOnlyHidesTheRack)
{
    CHabitOn trayButtonClose(L"TrayBtnClose");
    const SProgram& rack = kPrograms[0];
    uitest::MissingNotificationArea area;
    ASSERT_TRUE(area.InPlace());
    CProgram running(rack);
    ASSERT_TRUE(running.Started());
    HWND hWnd = NULL;
    ASSERT_TRUE(uitest::WaitFor([&] { return (hWnd = FindWindowW(rack.pszClass, NULL)) != NULL || running.Ended(); },
                                kStartBoundMs));
    ASSERT_TRUE(uitest::WaitFor([&] { return IsWindowVisible(hWnd) && running.Idle(); }, kStartBoundMs));
    EXPECT_GT(area.Refused(), 0) << "the program asked for its icon";

    // Alt+F4 on the rack in front, as the user closes a window.
    ASSERT_TRUE(uitest::WaitFor([&] {
        if (GetForegroundWindow() != hWnd)
            SetForegroundWindow(hWnd);
        return GetForegroundWindow() == hWnd;
    }));
    rackhand::CUserHand(hWnd).Chord(VK_MENU, VK_F4);   // false when the window is gone: told below
    EXPECT_TRUE(uitest::WaitFor([&] { return !IsWindowVisible(hWnd) || running.Ended(); }, kStartBoundMs));
    // Answered once the close is over: a close that ends the program has destroyed the window.
    DWORD_PTR nResult = 0;
    SendMessageTimeoutW(hWnd, WM_NULL, 0, 0, SMTO_NORMAL, kStartBoundMs, &nResult);
    ASSERT_TRUE(IsWindow(hWnd) && !running.Ended()) << "the close ended the program";
    EXPECT_FALSE(IsWindowVisible(hWnd));

    // The program started again hands over to the running one, which shows its window.
    {
        CProgram again(rack);
        ASSERT_TRUE(again.Started());
        EXPECT_TRUE(uitest::WaitFor([&] { return again.Ended(); }, kStartBoundMs));
    }
    ASSERT_TRUE(uitest::WaitFor([&] { return IsWindowVisible(hWnd) && running.Idle(); }, kStartBoundMs));
    RedrawWindow(hWnd, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    EXPECT_TRUE(uitest::SaveScreenshot(hWnd, L"Veltaphon-closed-without-tray-shown-again"));

    area.Arrive();
    EXPECT_TRUE(uitest::WaitFor([&] { return uitest::HasTrayIcon(hWnd, rack.nIcon); }, kStartBoundMs))
        << "the icon is in the area";
    PostMessageW(hWnd, WM_COMMAND, rack.nExitCommand, 0);
    EXPECT_TRUE(uitest::WaitFor([&] { return running.Ended(); }, kStartBoundMs));
}
