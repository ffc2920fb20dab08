// The main dialog follows the card: the pages with and without a card, arrival and removal, the
// notices that concern other devices, Ctrl+Tab after the HID probe, the rack mode settled with a
// running rack or the stored mode, and the card's mode command.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include "MixerCfgStore.h"
#include "PanelFixture.h"
#include "SimDriverTable.h"
#include "StandInRack.h"
#include "uitest/UiTest.h"

namespace {

// The card's mode command (its rack byte is what SendCardMode asked for).
const int kModeCommand = 34;
const uint32_t kUnity = 0x1000000;

bool Visible(CWnd& wnd) { return wnd.GetSafeHwnd() && ::IsWindowVisible(wnd.GetSafeHwnd()); }

bool PageButtonsVisible(CDriverPanelDlg* pDlg)
{
    return Visible(pDlg->m_btnBufferSet) && Visible(pDlg->m_btnMixCtrl) && Visible(pDlg->m_btnDevInfo);
}

bool NoPageButtonVisible(CDriverPanelDlg* pDlg)
{
    return !Visible(pDlg->m_btnBufferSet) && !Visible(pDlg->m_btnMixCtrl) && !Visible(pDlg->m_btnDevInfo);
}

// Ctrl pressed (0) or released (KEYEVENTF_KEYUP) through the display.
bool SendCtrl(DWORD dwFlags)
{
    INPUT ctrl = {};
    ctrl.type = INPUT_KEYBOARD;
    ctrl.ki.wVk = VK_CONTROL;
    ctrl.ki.dwFlags = dwFlags;
    return ::SendInput(1, &ctrl, sizeof(INPUT)) == 1;
}

// Holds Ctrl down through the display and answers whether it is. When a window of the panel gets
// the display's focus or the pointer, Wine takes the display's own keyboard state, where Ctrl is
// up: on a busy machine that can come after the press and release it. So the key is pressed
// again while it is found up once the messages that came meanwhile are handled.
bool HoldCtrl()
{
    const auto held = [] { return (::GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0; };
    for (int attempt = 0; attempt < 5; ++attempt) {
        uitest::PumpPending();
        if (held())
            return true;
        if (!SendCtrl(0))
            return false;
        uitest::WaitFor(held, 5000);
    }
    return false;
}

size_t CountOps(const SimDriverStatus& status, uint8_t op)
{
    return static_cast<size_t>(std::count(status.Ops.begin(), status.Ops.end(), op));
}

}  // namespace

using PanelCardStateTest = PanelFixture;

TEST_F(PanelCardStateTest, WithoutACardOnlyTheNoDevicePageShowsAndAPluggedCardBringsTheBufferPage)
{
    m_Sim.SetDriverBuffers(0, 8, 512);
    const int card = m_Sim.AddCard();
    ASSERT_GE(card, 0);
    m_Sim.Unplug(card);
    CDriverPanelDlg* pDlg = StartPanel();
    ASSERT_NE(nullptr, pDlg);
    EXPECT_EQ(CDriverPanelDlg::PAGE_NODEVICE, pDlg->GetCurPage());
    EXPECT_TRUE(Visible(pDlg->m_dlgNoDevice));
    EXPECT_TRUE(NoPageButtonVisible(pDlg));
    EXPECT_FALSE(pDlg->IsHidOpen());
    uitest::PumpPending();
    EXPECT_TRUE(uitest::SaveScreenshot(pDlg->GetSafeHwnd(), L"Strovane-nodevice"));

    m_Sim.Replug(card);
    ASSERT_TRUE(WaitForPage(CDriverPanelDlg::PAGE_BUFFER)) << "the arrival shows the buffer page";
    EXPECT_TRUE(PageButtonsVisible(pDlg));
    EXPECT_FALSE(Visible(pDlg->m_dlgNoDevice));
    EXPECT_TRUE(pDlg->IsHidOpen());
    EXPECT_EQ(8, pDlg->m_dlgBufferSet.GetUsbValue());
    EXPECT_EQ(512, pDlg->m_dlgBufferSet.GetAsioValue());
    EXPECT_EQ(BST_CHECKED, pDlg->m_dlgBufferSet.IsDlgButtonChecked(1032));
    EXPECT_EQ(BST_CHECKED, pDlg->m_dlgBufferSet.IsDlgButtonChecked(1040));
    EXPECT_EQ(BST_CHECKED, pDlg->IsDlgButtonChecked(IDC_BTN_BUFFERSET));

    m_Sim.Unplug(card);
    ASSERT_TRUE(WaitForPage(CDriverPanelDlg::PAGE_NODEVICE)) << "the removal shows the no-device page";
    EXPECT_TRUE(NoPageButtonVisible(pDlg));
    EXPECT_FALSE(pDlg->IsHidOpen());
    EXPECT_FALSE(m_Sim.GetDriverStatus().bDeviceOpen);
}

TEST_F(PanelCardStateTest, NoticesThatDoNotConcernTheOpenCardChangeNothing)
{
    ASSERT_GE(m_Sim.AddCard(), 0);
    CDriverPanelDlg* pDlg = StartPanel();
    ASSERT_NE(nullptr, pDlg);
    ASSERT_EQ(CDriverPanelDlg::PAGE_BUFFER, pDlg->GetCurPage());
    pDlg->SendMessage(WM_COMMAND, IDC_BTN_DEVINFO);
    ASSERT_EQ(CDriverPanelDlg::PAGE_DEVINFO, pDlg->GetCurPage());

    struct Case
    {
        const char* name;
        WPARAM wParam;
    };
    const Case cases[] = {{"another device went", 2}, {"a device arrived while the card is open", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SimDriverStatus before = m_Sim.GetDriverStatus();
        // Sent, so the handler has run when the call returns.
        pDlg->SendMessage(CDriverAPIWrap::WM_DRIVER_PNP, c.wParam, 0);
        const SimDriverStatus after = m_Sim.GetDriverStatus();
        EXPECT_EQ(CDriverPanelDlg::PAGE_DEVINFO, pDlg->GetCurPage());
        EXPECT_TRUE(PageButtonsVisible(pDlg));
        EXPECT_TRUE(after.bDeviceOpen);
        EXPECT_EQ(CountOps(before, SimDriverTable::kOpClose), CountOps(after, SimDriverTable::kOpClose));
        EXPECT_EQ(CountOps(before, SimDriverTable::kOpOpen), CountOps(after, SimDriverTable::kOpOpen));
    }
}

TEST_F(PanelCardStateTest, EachDriverNotificationIsReadAndTheWatchEndsWithThePanel)
{
    ASSERT_GE(m_Sim.AddCard(), 0);
    ASSERT_NE(nullptr, StartPanel());
    const uint8_t data[4] = {1, 2, 3, 4};
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        const uint32_t taken = m_Sim.GetDriverStatus().nNotesTaken;
        m_Sim.QueueDriverNotification(i, data, sizeof(data));
        EXPECT_TRUE(uitest::WaitFor([&] { return m_Sim.GetDriverStatus().nNotesTaken == taken + 1; }));
    }
    StopPanel();
    EXPECT_FALSE(m_Sim.GetDriverStatus().bNotifyEvent) << "the driver's event was taken back";
}

TEST_F(PanelCardStateTest, CtrlTabCyclesTheCardPagesOnlyAfterTheCardAnsweredOnHid)
{
    struct Case
    {
        const char* name;
        bool bHidAnswers;
        int pages[4];
    };
    const Case cases[] = {
        {"the card answers", true, {3, 4, 2, 3}},
        {"the card is silent on HID", false, {2, 2, 2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int card = m_Sim.AddCard();
        ASSERT_GE(card, 0);
        if (!c.bHidAnswers)
            m_Sim.AddFault(card, SimFault::Drop, -1);
        CDriverPanelDlg* pDlg = StartPanel();
        ASSERT_NE(nullptr, pDlg);
        ASSERT_EQ(CDriverPanelDlg::PAGE_BUFFER, pDlg->GetCurPage());
        EXPECT_EQ(c.bHidAnswers, pDlg->IsHidOpen() != FALSE);
        // The key goes to the page on show; the page passes it on to the main dialog.
        ASSERT_TRUE(uitest::WaitFor([pDlg] { return ::GetForegroundWindow() == pDlg->GetSafeHwnd(); }));
        for (int expected : c.pages) {
            CWnd* pPage = pDlg->GetCurPage() == 2   ? static_cast<CWnd*>(&pDlg->m_dlgBufferSet)
                          : pDlg->GetCurPage() == 3 ? static_cast<CWnd*>(&pDlg->m_dlgMixerCtl)
                                                    : static_cast<CWnd*>(&pDlg->m_dlgDeviceInfo);
            // The page takes its key and posts the copy that the main dialog acts on: both are
            // handled by the time the queue is empty.
            ASSERT_TRUE(HoldCtrl());
            uitest::PostKey(pPage->GetSafeHwnd(), VK_TAB);
            uitest::PumpPending();
            uitest::PumpPending();
            EXPECT_EQ(expected, pDlg->GetCurPage());
        }
        SendCtrl(KEYEVENTF_KEYUP);
        StopPanel();
        m_Sim.Unplug(card);
    }
}

TEST_F(PanelCardStateTest, WithARackRunningTheModeIsTheRacksAndTheCardIsNotSwitched)
{
    const int card = m_Sim.AddCard();
    ASSERT_GE(card, 0);
    CDriverPanelDlg* pDlg = StartPanel();
    ASSERT_NE(nullptr, pDlg);
    for (int mode : {1, 0, -1}) {
        SCOPED_TRACE(mode);
        CStandInRack rack(mode);
        ASSERT_NE(nullptr, rack.Window());
        pDlg->m_dlgMixerCtl.SetMixMode(7);
        const int commands = m_Sim.CountRequests(card, kModeCommand);
        EXPECT_TRUE(pDlg->SyncRackMode());
        EXPECT_EQ(1, rack.ModeQuestions());
        EXPECT_EQ(mode, pDlg->m_dlgMixerCtl.GetMixMode());
        EXPECT_EQ(commands, m_Sim.CountRequests(card, kModeCommand));
    }
}

// A rack whose window does not answer (its thread busy) is not waited out: the mode stays as the
// page shows it and the card is not switched.
TEST_F(PanelCardStateTest, ARackThatDoesNotAnswerItsModeLeavesTheModeAsItWas)
{
    const int card = m_Sim.AddCard();
    ASSERT_GE(card, 0);
    CDriverPanelDlg* pDlg = StartPanel();
    ASSERT_NE(nullptr, pDlg);
    std::atomic<bool> bReady{false};
    const HANDLE hRelease = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(nullptr, hRelease);
    std::thread busyRack([&] {
        CStandInRack rack(1);
        bReady = true;
        // Its thread is busy elsewhere and reads no message until released.
        ::WaitForSingleObject(hRelease, 60000);
    });
    ASSERT_TRUE(uitest::WaitFor([&] { return bReady.load(); }, 30000));
    pDlg->m_dlgMixerCtl.SetMixMode(7);
    const int commands = m_Sim.CountRequests(card, kModeCommand);
    const ULONGLONG ullStart = ::GetTickCount64();
    const BOOL bSynced = pDlg->SyncRackMode();
    const ULONGLONG ullTaken = ::GetTickCount64() - ullStart;
    ::SetEvent(hRelease);
    busyRack.join();
    ::CloseHandle(hRelease);
    EXPECT_FALSE(bSynced);
    EXPECT_LT(ullTaken, 5000u) << "the rack's silence is not waited out";
    EXPECT_EQ(7, pDlg->m_dlgMixerCtl.GetMixMode());
    EXPECT_EQ(commands, m_Sim.CountRequests(card, kModeCommand));
}

TEST_F(PanelCardStateTest, WithoutARackTheStoredModeSwitchesTheCard)
{
    const int card = m_Sim.AddCard();
    ASSERT_GE(card, 0);
    CDriverPanelDlg* pDlg = StartPanel();
    ASSERT_NE(nullptr, pDlg);
    const wchar_t kBackup[] = L"Software\\Mirvok QX47 panel test backup";
    struct Case
    {
        const char* name;
        std::function<void()> arrange;
        BOOL bResult;
        int nCardMode;    // -1: no mode command
        bool bDefaultRouting;
        int nMixMode;     // 7: left as it was
    };
    auto store = [this](DWORD mode) { CSavedRegValue::WriteDword(HKEY_CURRENT_USER, kRackModeKey, L"RackMode", mode); };
    // A value of another type is read as the number its bytes make.
    auto storeTyped = [this](DWORD type, const void* data, DWORD bytes) {
        CSavedRegValue::Write(HKEY_CURRENT_USER, kRackModeKey, L"RackMode", 0, type, data, bytes);
    };
    const BYTE oneByte[] = {1};
    const Case cases[] = {
        {"stored 0", [&] { store(0); }, TRUE, 0, true, 0},
        {"stored 1", [&] { store(1); }, TRUE, 1, false, 1},
        {"stored as one binary byte 1", [&] { storeTyped(REG_BINARY, oneByte, sizeof(oneByte)); }, TRUE, 1, false, 1},
        // "1" with its terminator fills the four bytes as 0x31, a mode the card has not: no command.
        {"stored as the text 1", [&] { storeTyped(REG_SZ, L"1", 2 * sizeof(wchar_t)); }, FALSE, -1, false, 7},
        {"no stored value", [&] { CSavedRegValue::Delete(HKEY_CURRENT_USER, kRackModeKey, L"RackMode"); }, TRUE, 0, true, 0},
        {"no key",
         [&] {
             ::RegDeleteTreeW(HKEY_CURRENT_USER, kBackup);
             HKEY hBackup = NULL;
             ::RegCreateKeyExW(HKEY_CURRENT_USER, kBackup, 0, NULL, 0, KEY_ALL_ACCESS, NULL, &hBackup, NULL);
             ::RegCopyTreeW(HKEY_CURRENT_USER, kRackModeKey, hBackup);
             ::RegCloseKey(hBackup);
             ::RegDeleteTreeW(HKEY_CURRENT_USER, kRackModeKey);
         },
         FALSE, -1, false, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        pDlg->m_dlgMixerCtl.SetMixMode(7);
        const int commands = m_Sim.CountRequests(card, kModeCommand);
        const uint32_t gainCalls = m_Sim.GetDriverStatus().nGainCalls;
        EXPECT_EQ(c.bResult, pDlg->SyncRackMode());
        EXPECT_EQ(c.nMixMode, pDlg->m_dlgMixerCtl.GetMixMode());
        if (c.nCardMode < 0) {
            EXPECT_EQ(commands, m_Sim.CountRequests(card, kModeCommand));
        } else {
            EXPECT_EQ(commands + 1, m_Sim.CountRequests(card, kModeCommand));
            EXPECT_EQ(c.nCardMode, m_Sim.GetStatus(card).nRackVst);
        }
        const std::vector<SimGainCall> calls = m_Sim.GetGainCalls(gainCalls);
        EXPECT_EQ(c.bDefaultRouting, !calls.empty());
        if (c.bDefaultRouting) {
            // Out 1/2 to the analog output, the analog input to In 1/2; Virtual Out 1/2 to In 1/2 cleared.
            EXPECT_EQ(kUnity, m_Sim.GetGain(0, 0, 1, 0));
            EXPECT_EQ(kUnity, m_Sim.GetGain(0, 5, 1, 1));
            EXPECT_EQ(kUnity, m_Sim.GetGain(1, 1, 0, 1));
            EXPECT_EQ(0u, m_Sim.GetGain(0, 2, 0, 0));
        }
    }
    HKEY hKey = NULL;
    ::RegCreateKeyExW(HKEY_CURRENT_USER, kRackModeKey, 0, NULL, 0, KEY_ALL_ACCESS, NULL, &hKey, NULL);
    ::RegCopyTreeW(HKEY_CURRENT_USER, kBackup, hKey);
    ::RegCloseKey(hKey);
    ::RegDeleteTreeW(HKEY_CURRENT_USER, kBackup);
}

TEST_F(PanelCardStateTest, TheModeCommandLeavesTheCardClosedWithOrWithoutACard)
{
    CDriverPanelDlg* pDlg = StartPanel();
    ASSERT_NE(nullptr, pDlg);
    EXPECT_FALSE(theApp.SendCardMode(1)) << "no card";
    EXPECT_EQ(nullptr, theApp.m_pHidList->pProtocol);
    const int card = m_Sim.AddCard();
    ASSERT_GE(card, 0);
    EXPECT_TRUE(theApp.SendCardMode(1));
    EXPECT_EQ(nullptr, theApp.m_pHidList->pProtocol);
    EXPECT_EQ(1, m_Sim.GetStatus(card).nRackVst);
    DWORD stored = 7;
    EXPECT_TRUE(CSavedRegValue::ReadDword(HKEY_CURRENT_USER, kRackModeKey, L"RackMode", &stored));
    EXPECT_EQ(1u, stored);
}

TEST_F(PanelCardStateTest, RefusalsOfTheDriverAreToldInPlainBoxesAndThePanelGoesOn)
{
    struct Case
    {
        const char* name;
        uint32_t failures;
        const wchar_t* text;
    };
    const Case cases[] = {
        {"arrival and removal", SimDriverTable::kFailRegisterPnp, L"注册pnp消息失败，将无法识别设备的插拔"},
        {"enumeration", SimDriverTable::kFailEnumerate, L"枚举设备失败"},
        {"notifications", SimDriverTable::kFailSetNotifyEvent, L"注册驱动通知消息失败"},
    };
    ASSERT_GE(m_Sim.AddCard(), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_Sim.SetDriverFailures(c.failures);
        std::wstring text;
        uitest::ModalScript script;
        script.When("a plain box is up", [] { return uitest::FindTopLevel(L"#32770", L"提示") != NULL; }, [&] {
            HWND hBox = uitest::FindTopLevel(L"#32770", L"提示");
            text = TextOf(::GetDlgItem(hBox, 0xFFFF));
            uitest::PostButtonClick(hBox, IDOK);
        });
        script.Start(20000);
        CDriverPanelDlg* pDlg = StartPanel();
        script.Stop();
        EXPECT_EQ(c.text, text);
        ASSERT_NE(nullptr, pDlg);
        EXPECT_TRUE(::IsWindowVisible(pDlg->GetSafeHwnd()));
        MSG quit;
        EXPECT_FALSE(::PeekMessageW(&quit, NULL, WM_QUIT, WM_QUIT, PM_NOREMOVE)) << "the panel goes on";
        StopPanel();
        m_Sim.SetDriverFailures(0);
    }
}

TEST_F(PanelCardStateTest, ADriverInterfaceThatCannotStartIsToldAndThePanelStaysHiddenOnItsWayOut)
{
    ASSERT_GE(m_Sim.AddCard(), 0);
    m_Sim.SetDriverFailures(SimDriverTable::kFailInit);
    std::wstring text;
    uitest::ModalScript script;
    script.When("the skinned box is up", [] { return uitest::FindTopLevel(L"#32770", L"提示") != NULL; }, [&] {
        HWND hBox = uitest::FindTopLevel(L"#32770", L"提示");
        text = TextOf(::FindWindowExW(hBox, NULL, L"Static", NULL));
        uitest::PostButtonClick(hBox, IDOK);
    });
    script.Start(20000);
    CDriverPanelDlg* pDlg = StartPanel();
    script.Stop();
    EXPECT_EQ(L"初始化驱动API失败！", text);
    ASSERT_NE(nullptr, pDlg);
    EXPECT_TRUE(pDlg->StartFailed());
    EXPECT_FALSE(::IsWindowVisible(pDlg->GetSafeHwnd()));
    MSG quit;
    // Taken out of the queue, so the test's own waits go on.
    EXPECT_TRUE(::PeekMessageW(&quit, NULL, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the message loop is told to end";
    m_Sim.SetDriverFailures(0);
}
