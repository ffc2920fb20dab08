// The control panel as a user starts it from the rack: Veltaphon.exe on the simulated card, its
// Ctrl+F2 typed on the display, which starts Strovane.exe from the driver's install folder (the
// program folder, where the session registered the simulated driver); then the rack ended through
// its tray icon's menu, clicked in the session's notification area. The panel lives on with its
// window and its tray icon, drawn where the rack's icon was and answering a click, and with its
// card: the device it opened stays open although the rack closed its own (a buffer size chosen and
// applied reaches the card), and it hears the card go and come back.
#include <CardSim.h>
#include <gtest/gtest.h>
#include <uitest/NotificationArea.h>
#include <uitest/UiTest.h>

#include <vector>

#include "PanelPages.h"
#include "RackNewUser.h"
#include "RackProcess.h"
#include "RackUserHand.h"

namespace {

using rackprocess::CNewUser;
using rackprocess::CRackProcess;
using rackprocess::kFrameClass;
using rackprocess::kStartBoundMs;

const wchar_t kPanelClass[] = L"D52D1506C11402CE1DRIVERPANEL";
const UINT kPanelIcon = 128;
const UINT kRackIcon = 127;
const UINT kPanelExit = 1114;
// The control panel's question which side the rack shows: -1 until a card is connected.
const UINT kRackModeQuestion = WM_USER + 110;
const DWORD kCardBoundMs = 90000;
const wchar_t kShot[] = L"Veltaphon-panel-from-rack";

// The buffer page's USB buffer choices: a button and the milliseconds it sets.
struct SUsbChoice
{
    int nID;
    uint32_t nMs;
};
const SUsbChoice kUsbChoices[] = {{1034, 16}, {1033, 12}};

// Wine's notification area on a display without a shell: a top-level window of its own with one
// child per icon, where a click through the display reaches the icon's program as its callback.
HWND TrayWindow() { return FindWindowW(L"__winex11_standalone_tray", NULL); }


using uitest::CentreOf;

// The shown popup menu of the session (any program's), or null.
HWND ShownMenu()
{
    for (HWND h = FindWindowExW(NULL, NULL, L"#32768", NULL); h; h = FindWindowExW(NULL, h, L"#32768", NULL)) {
        if (IsWindowVisible(h))
            return h;
    }
    return NULL;
}

DWORD ProcessOf(HWND hWnd)
{
    DWORD pid = 0;
    GetWindowThreadProcessId(hWnd, &pid);
    return pid;
}

bool SendRightClick(POINT pt)
{
    INPUT inputs[2] = {};
    for (int i = 0; i < 2; ++i) {
        inputs[i].type = INPUT_MOUSE;
        inputs[i].mi.dx = MulDiv(pt.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
        inputs[i].mi.dy = MulDiv(pt.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
        inputs[i].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | (i == 0 ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_RIGHTUP);
    }
    return SetCursorPos(pt.x, pt.y) && SendInput(2, inputs, sizeof(INPUT)) == 2;
}

// The program's tray menu, opened with a right click on its icon: the icons are tried in turn,
// and another program's menu is closed again with Escape. Answers the menu's window.
HWND OpenTrayMenuOf(DWORD pid)
{
    for (HWND hIcon : uitest::ShownTrayIcons()) {
        HWND hMenu = NULL;
        if (!SendRightClick(CentreOf(hIcon)) || !uitest::WaitFor([&] { return (hMenu = ShownMenu()) != NULL; }, kStartBoundMs))
            continue;
        if (ProcessOf(hMenu) == pid)
            return hMenu;
        INPUT keys[2] = {};
        keys[0].type = keys[1].type = INPUT_KEYBOARD;
        keys[0].ki.wVk = keys[1].ki.wVk = VK_ESCAPE;
        keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
        SendInput(2, keys, sizeof(INPUT));
        uitest::WaitFor([] { return ShownMenu() == NULL; }, kStartBoundMs);
    }
    return NULL;
}

// A process of another program that the test found, ended by the test if it still runs at the end.
class CFoundProcess
{
public:
    explicit CFoundProcess(DWORD pid) : m_hProcess(OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, pid)) {}
    ~CFoundProcess()
    {
        if (!m_hProcess)
            return;
        if (Running() && TerminateProcess(m_hProcess, 99))
            WaitForSingleObject(m_hProcess, kStartBoundMs);
        CloseHandle(m_hProcess);
    }
    CFoundProcess(const CFoundProcess&) = delete;
    CFoundProcess& operator=(const CFoundProcess&) = delete;
    bool Found() const { return m_hProcess != NULL; }
    bool Running() const { return WaitForSingleObject(m_hProcess, 0) == WAIT_TIMEOUT; }
    bool WaitForEnd() const { return uitest::WaitFor([this] { return !Running(); }, kStartBoundMs); }

private:
    HANDLE m_hProcess;
};

} // namespace

TEST(PanelFromRackTest, ThePanelStartedFromTheRackKeepsItsWindowIconAndCardWhenTheRackEndsFromItsTray)
{
    CCardSim sim;
    ASSERT_GE(sim.AddCard(), 0);
    CNewUser user(L"PanelFromRack", false);

    CRackProcess rack{std::wstring()};
    ASSERT_TRUE(rack.Started());
    const HWND hFrame = rack.WaitForWindowOfClass(kFrameClass);
    ASSERT_TRUE(hFrame != NULL) << rack.StepFailed("the frame", kShot);
    ASSERT_TRUE(uitest::WaitFor([&] {
        DWORD_PTR nSide = static_cast<DWORD_PTR>(-1);
        return SendMessageTimeoutW(hFrame, kRackModeQuestion, 1, 0, SMTO_NORMAL, kStartBoundMs, &nSide) &&
               static_cast<LRESULT>(nSide) != -1;
    }, kCardBoundMs)) << rack.StepFailed("the card connected", kShot);

    // Ctrl+F2 on the rack in front starts the control panel.
    ASSERT_TRUE(uitest::WaitFor([&] {
        if (GetForegroundWindow() != hFrame)
            SetForegroundWindow(hFrame);
        return GetForegroundWindow() == hFrame;
    }));
    ASSERT_TRUE(rackhand::CUserHand(hFrame).Chord(VK_CONTROL, VK_F2));
    HWND hPanel = NULL;
    ASSERT_TRUE(uitest::WaitFor([&] { return (hPanel = FindWindowW(kPanelClass, NULL)) != NULL && IsWindowVisible(hPanel); },
                                kStartBoundMs))
        << rack.StepFailed("the control panel", kShot);
    const CFoundProcess panel(ProcessOf(hPanel));
    ASSERT_TRUE(panel.Found());
    ASSERT_TRUE(uitest::WaitFor([&] { return uitest::HasTrayIcon(hPanel, kPanelIcon) && uitest::HasTrayIcon(hFrame, kRackIcon); },
                                kStartBoundMs));
    ASSERT_TRUE(uitest::WaitFor([] { return uitest::ShownTrayIcons().size() == 2; }, kStartBoundMs)) << "both icons shown";

    // The rack's tray menu; its last item, exit, clicked.
    const HWND hMenu = OpenTrayMenuOf(rack.ProcessId());
    ASSERT_TRUE(hMenu != NULL) << rack.StepFailed("the rack's tray menu", kShot);
    RECT rcMenu = {};
    GetWindowRect(hMenu, &rcMenu);
    rackhand::CUserHand(hMenu).Click(POINT{(rcMenu.left + rcMenu.right) / 2, rcMenu.bottom - 10});   // the menu goes with the release
    ASSERT_TRUE(rack.WaitForEnd()) << rack.StepFailed("the rack's end", kShot);

    // The panel runs on, answers and shows its window; its icon is still in the area and drawn
    // there, where the rack's was.
    DWORD_PTR nResult = 0;
    EXPECT_TRUE(SendMessageTimeoutW(hPanel, WM_NULL, 0, 0, SMTO_NORMAL, kStartBoundMs, &nResult) != 0);
    ASSERT_TRUE(panel.Running());
    EXPECT_TRUE(IsWindow(hPanel) && IsWindowVisible(hPanel)) << "the panel's window";
    EXPECT_TRUE(uitest::SaveScreenshot(hPanel, L"Strovane-after-the-rack-ended"));

    // Its device is still open: a USB buffer other than the card's, clicked and applied on the
    // buffer page, is what the card's driver then holds.
    ASSERT_TRUE(uitest::WaitFor([&] { return panelpages::ShowsCardPages(hPanel); }, kCardBoundMs)) << "the panel's card pages";
    ASSERT_TRUE(uitest::WaitFor([&] {
        if (GetForegroundWindow() != hPanel)
            SetForegroundWindow(hPanel);
        return GetForegroundWindow() == hPanel;
    }));
    const HWND hBufferPage = panelpages::ShownPage(hPanel);
    const SUsbChoice& choice = sim.GetDriverStatus().UsbBufferMs.at(0) != kUsbChoices[0].nMs ? kUsbChoices[0] : kUsbChoices[1];
    const HWND hChoice = GetDlgItem(hBufferPage, choice.nID);
    const HWND hApply = GetDlgItem(hBufferPage, panelpages::kApplyButton);
    ASSERT_TRUE(hChoice && hApply);
    EXPECT_TRUE(rackhand::CUserHand(hChoice).Click(CentreOf(hChoice)));
    EXPECT_TRUE(rackhand::CUserHand(hApply).Click(CentreOf(hApply)));
    EXPECT_TRUE(uitest::WaitFor([&] { return sim.GetDriverStatus().UsbBufferMs.at(0) == choice.nMs; }, kStartBoundMs))
        << "the USB buffer applied; the card's driver holds " << sim.GetDriverStatus().UsbBufferMs.at(0) << " ms";
    EXPECT_TRUE(uitest::SaveScreenshot(hPanel, L"Strovane-buffer-applied-after-the-rack-ended"));

    // It hears of the card: unplugged, the panel shows its no-device page; plugged in again, the
    // card's pages.
    sim.Unplug(0);
    EXPECT_TRUE(uitest::WaitFor([&] { return panelpages::ShowsNoCardPage(hPanel); }, kCardBoundMs)) << "the no-device page";
    EXPECT_TRUE(uitest::SaveScreenshot(hPanel, L"Strovane-unplugged-after-the-rack-ended"));
    sim.Replug(0);
    EXPECT_TRUE(uitest::WaitFor([&] { return panelpages::ShowsCardPages(hPanel); }, kCardBoundMs)) << "the card's pages again";
    EXPECT_TRUE(uitest::SaveScreenshot(hPanel, L"Strovane-replugged-after-the-rack-ended"));
    EXPECT_TRUE(uitest::HasTrayIcon(hPanel, kPanelIcon)) << "the panel's icon";
    std::vector<HWND> icons;
    ASSERT_TRUE(uitest::WaitFor([&] { return (icons = uitest::ShownTrayIcons()).size() == 1; }, kStartBoundMs)) << "the panel's icon alone";
    EXPECT_TRUE(uitest::WaitFor([&] { return !uitest::IsOneColour(uitest::CaptureAsShown(icons[0])); }, kStartBoundMs))
        << "the icon drawn";
    EXPECT_TRUE(uitest::SavePicture(uitest::CaptureAsShown(TrayWindow()), L"Strovane-tray-after-the-rack-ended"));
    // The icon is the panel's: its click hides the window.
    EXPECT_TRUE(rackhand::CUserHand(icons[0]).Click(CentreOf(icons[0])));
    EXPECT_TRUE(uitest::WaitFor([&] { return !IsWindowVisible(hPanel); }, kStartBoundMs));

    // The panel ends through its own exit.
    PostMessageW(hPanel, WM_COMMAND, kPanelExit, 0);
    EXPECT_TRUE(panel.WaitForEnd());
}
