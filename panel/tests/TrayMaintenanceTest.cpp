// The panel in the notification area: the tray icon's clicks, the tray and main menus, starting
// with Windows, and the maintenance commands (the updater's start, the factory reset, the exit)
// on the simulated card and driver.
#include <gtest/gtest.h>

#include <fstream>

#include "AutoStart.h"
#include "PanelFixture.h"
#include "SimDriverTable.h"
#include "StandInRack.h"
#include "uitest/UiTest.h"

namespace {

// The card request behind a factory reset: one test counts it, another makes the card refuse it.
const int kModeCommand = 34;
const uint32_t kUnity = 0x1000000;

bool Exists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The lines the updater stand-in wrote.
std::vector<std::wstring> ReadRecord(const std::wstring& path)
{
    std::vector<std::wstring> lines;
    HANDLE hFile = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING, 0, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return lines;
    wchar_t buffer[4096] = {};
    DWORD read = 0;
    ::ReadFile(hFile, buffer, sizeof(buffer) - sizeof(wchar_t), &read, NULL);
    ::CloseHandle(hFile);
    std::wstring text(buffer, read / sizeof(wchar_t));
    // A line counts once its newline is there. Text after the last newline is left out, so a poll
    // for a non-empty record cannot pick up a half-written line.
    for (size_t start = 0, end; (end = text.find(L'\n', start)) != std::wstring::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// The user's Run value as stored: its text (up to its first NUL), type and byte count.
bool ReadRunValue(std::wstring* pText, DWORD* pType, DWORD* pBytes)
{
    HKEY hKey = NULL;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, CAutoStart::kRunKey, 0, KEY_READ | KEY_WOW64_64KEY, &hKey) != ERROR_SUCCESS)
        return false;
    // The size passed to the query leaves out the last element, which stays zero. A value stored
    // without a terminator therefore still ends inside the buffer when it is taken as text.
    wchar_t value[600] = {};
    *pBytes = sizeof(value) - sizeof(wchar_t);
    const LONG result = ::RegQueryValueExW(hKey, CAutoStart::kValueName, NULL, pType, reinterpret_cast<BYTE*>(value), pBytes);
    ::RegCloseKey(hKey);
    *pText = value;
    return result == ERROR_SUCCESS;
}

// The user's Run value written as another program may: the text with this many terminators, of
// the type given.
void WriteRunValue(const std::wstring& text, size_t nTerminators, DWORD dwType)
{
    // The terminators become part of the data and of its byte count, so 0 stores a string with no
    // NUL at all, which a well-behaved writer of REG_SZ would not do.
    const std::wstring data = text + std::wstring(nTerminators, L'\0');
    CSavedRegValue::Write(HKEY_CURRENT_USER, CAutoStart::kRunKey, CAutoStart::kValueName, KEY_WOW64_64KEY, dwType,
                          data.data(), static_cast<DWORD>(data.size() * sizeof(wchar_t)));
}

// One menu entry as the tests compare it. Separators are kept, with ID 0, so a comparison also
// checks the grouping and order of the menu.
struct SMenuItem
{
    UINT nID;
    bool bChecked;
    bool operator==(const SMenuItem& o) const { return nID == o.nID && bChecked == o.bChecked; }
};

}  // namespace

class TrayMaintenanceTest : public PanelFixture
{
protected:
    void Start()
    {
        theApp.FindConfigPaths();
        ASSERT_NE(nullptr, StartPanel());
    }
    // Delivers a tray notification as the shell would, with the icon's ID in wParam and the mouse
    // message in lParam. It is sent, not posted, so the panel has handled it when the call
    // returns.
    LRESULT Tray(WPARAM wParam, LPARAM lParam) { return Dlg()->SendMessage(WM_TRAY_NOTIFY, wParam, lParam); }
    // The items of the popup menu that the command opens, and its picture.
    std::vector<SMenuItem> MenuOf(std::function<void()> open, const wchar_t* pszShot)
    {
        // A popup menu runs its own message loop, so open() returns only after the menu has
        // closed. The script does its work inside that loop: it waits for the menu window, reads
        // the items, takes the picture if a name was given, and ends the menu.
        std::vector<SMenuItem> items;
        uitest::ModalScript script;
        script.When("the menu is up", [] { return uitest::FindTopLevel(L"#32768", NULL) != NULL; }, [&] {
            HWND hMenuWnd = uitest::FindTopLevel(L"#32768", NULL);
            HMENU hMenu = reinterpret_cast<HMENU>(::SendMessageW(hMenuWnd, 0x01E1 /* MN_GETHMENU */, 0, 0));
            for (int i = 0; i < ::GetMenuItemCount(hMenu); ++i)
                items.push_back({::GetMenuItemID(hMenu, i), (::GetMenuState(hMenu, i, MF_BYPOSITION) & MF_CHECKED) != 0});
            if (pszShot) {
                EXPECT_TRUE(uitest::SaveScreenshot(hMenuWnd, pszShot));
            }
            ::EndMenu();
        });
        // The script must be running before open(), which would otherwise block with nobody to
        // close the menu.
        script.Start(20000);
        open();
        script.Stop();
        EXPECT_TRUE(script.Finished()) << script.Failure();
        return items;
    }
};

TEST_F(TrayMaintenanceTest, ALeftClickOnTheIconTogglesTheWindowAndBringsAMinimisedOneBack)
{
    // The table goes through one running panel in order, so each case also shows that the one
    // before left no half-finished click behind. "An up alone" follows a complete click and must
    // not be taken for its end.
    Start();
    CDriverPanelDlg* pDlg = Dlg();
    auto visible = [&] { return ::IsWindowVisible(pDlg->GetSafeHwnd()) != FALSE; };
    struct Case
    {
        const char* name;
        int nStart;  // SW_ state before
        WPARAM icon;
        std::vector<UINT> mouse;
        bool bVisible;
    };
    // The minimised case needs its own handling: Windows still calls a minimised window visible,
    // so a plain toggle on visibility would hide it instead of restoring it.
    const Case cases[] = {
        {"down and up hide", SW_SHOW, 128, {WM_LBUTTONDOWN, WM_LBUTTONUP}, false},
        {"down and up show", SW_HIDE, 128, {WM_LBUTTONDOWN, WM_LBUTTONUP}, true},
        {"an up alone", SW_HIDE, 128, {WM_LBUTTONUP}, false},
        {"another icon", SW_HIDE, 7, {WM_LBUTTONDOWN, WM_LBUTTONUP}, false},
        {"a double click's own message", SW_HIDE, 128, {WM_LBUTTONDBLCLK, WM_MOUSEMOVE}, false},
        {"minimised", SW_MINIMIZE, 128, {WM_LBUTTONDOWN, WM_LBUTTONUP}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pDlg->ShowWindow(c.nStart);
        // Lets the messages caused by the new show state run before the clicks arrive.
        uitest::PumpPending();
        for (UINT message : c.mouse)
            EXPECT_EQ(0, Tray(c.icon, message));
        EXPECT_EQ(c.bVisible, visible());
        EXPECT_FALSE(pDlg->IsIconic());
    }
    // The hidden window comes back through the tray menu's first item too.
    pDlg->ShowWindow(SW_HIDE);
    pDlg->SendMessage(WM_COMMAND, ID_TRAY_SHOW);
    EXPECT_TRUE(visible());
}

TEST_F(TrayMaintenanceTest, TheTrayAndMainMenusOfferTheirCommands)
{
    // Built before the first change, so the user's own Run value comes back even when an assertion
    // leaves the test early.
    CSavedRegValue kept(HKEY_CURRENT_USER, CAutoStart::kRunKey, CAutoStart::kValueName, KEY_WOW64_64KEY);
    Start();
    // The start item is checked for a value naming this program, whatever type its writer gave it.
    const std::wstring value(CAutoStart::ValueFor(CDriverPanelDlg::ModulePath()));
    const struct
    {
        const char* name;
        DWORD dwType;  // 0: no value
        size_t nTerminators;
        const wchar_t* pszShot;
    } cases[] = {{"no value", 0, 0, nullptr},
                 {"a string", REG_SZ, 1, L"Strovane-traymenu"},
                 {"binary text", REG_BINARY, 0, L"Strovane-traymenu-binary-run-value"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.dwType == 0)
            CSavedRegValue::Delete(HKEY_CURRENT_USER, CAutoStart::kRunKey, CAutoStart::kValueName, KEY_WOW64_64KEY);
        else
            WriteRunValue(value, c.nTerminators, c.dwType);
        const bool bChecked = c.dwType != 0;
        // Entries in menu order, with 0 for the separators. Of these, the start item 1700 alone
        // changes its check mark from case to case.
        const std::vector<SMenuItem> expected = {{1701, false}, {0, false}, {1700, bChecked}, {0, false}, {1114, false}};
        EXPECT_EQ(expected, MenuOf([&] { Tray(128, WM_RBUTTONUP); }, c.pszShot));
    }
    const std::vector<SMenuItem> main = {{1127, false}, {0, false}, {1125, false}, {0, false}, {1126, false},
                                         {0, false},    {1504, false}, {0, false}, {1112, false}};
    EXPECT_EQ(main, MenuOf([&] { Dlg()->SendMessage(WM_COMMAND, IDC_BTN_MENU); }, nullptr));
}

TEST_F(TrayMaintenanceTest, AutostartWritesTheQuotedPathWithHideAndDeletesItAgain)
{
    CSavedRegValue kept(HKEY_CURRENT_USER, CAutoStart::kRunKey, CAutoStart::kValueName, KEY_WOW64_64KEY);
    // Starts from no value, because the same command turns the autostart on or off depending on
    // what is stored.
    CSavedRegValue::Delete(HKEY_CURRENT_USER, CAutoStart::kRunKey, CAutoStart::kValueName, KEY_WOW64_64KEY);
    Start();
    const std::wstring module(CDriverPanelDlg::ModulePath());
    Dlg()->SendMessage(WM_COMMAND, ID_TRAY_AUTOSTART);
    std::wstring value;
    DWORD cbValue = 0, dwType = 0;
    ASSERT_TRUE(ReadRunValue(&value, &dwType, &cbValue));
    // The quotes keep a path with spaces together as one argument, and -hide makes the start at
    // logon a hidden one.
    const std::wstring expected = L"\"" + module + L"\" -hide";
    EXPECT_EQ(expected, value);
    EXPECT_EQ(static_cast<DWORD>(REG_SZ), dwType);
    // For example, "C:\P\Strovane.exe" -hide has 25 characters with its quotes, so (25 + 1) * 2 =
    // 52 bytes are stored.
    EXPECT_EQ((expected.size() + 1) * sizeof(wchar_t), cbValue) << "stored with its terminating NUL";
    EXPECT_TRUE(CAutoStart::IsOn(module.c_str()));
    Dlg()->SendMessage(WM_COMMAND, ID_TRAY_AUTOSTART);
    EXPECT_FALSE(CAutoStart::IsOn(module.c_str()));
    EXPECT_FALSE(ReadRunValue(&value, &dwType, &cbValue)) << "deleted";

    // Values of other writers, of any type, read back as text as far as they go.
    struct Case
    {
        const char* name;
        std::wstring text;
        size_t nTerminators;
        DWORD dwType;
        bool bOn;
    };
    // The value must name this very path, without regard to case; the same file name in another
    // folder does not count. The long value has 402 characters, or 804 bytes, and must read as off
    // rather than fail. The multi-string has two terminators, one for its string and one for the
    // list, and its text ends at the first.
    const Case cases[] = {
        {"another program's path", L"\"C:\\Other\\Strovane.exe\" -hide", 1, REG_SZ, false},
        {"this path, upper case", L"\"" + std::wstring(CString(module.c_str()).MakeUpper()) + L"\" -hide", 1, REG_SZ, true},
        {"this path without the terminator", expected, 0, REG_SZ, true},
        {"a value longer than the read", L"\"" + std::wstring(400, L'x') + L"\"", 0, REG_SZ, false},
        {"this path as a multi-string", expected, 2, REG_MULTI_SZ, true},
        {"this path as binary text", expected, 0, REG_BINARY, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteRunValue(c.text, c.nTerminators, c.dwType);
        EXPECT_EQ(c.bOn, CAutoStart::IsOn(module.c_str()));
    }
}

TEST_F(TrayMaintenanceTest, CheckUpdateStartsOnlyACopyItMadeWithQx47)
{
    const std::wstring bin = ProgramFolder();
    const std::wstring updater = bin + L"\\upgrade.exe", addresses = bin + L"\\upgrade.dat";
    const std::wstring temp(CDriverPanelDlg::GetTempDir());
    const std::wstring record = temp + L"strovane-upgrade-record.txt";
    ::DeleteFileW(updater.c_str());
    ::DeleteFileW(record.c_str());
    ::SetEnvironmentVariableW(L"QX47_UPGRADE_RECORD", record.c_str());
    Start();
    // With no updater in the program folder, the command ends in a message and starts nothing.
    EXPECT_EQ(std::vector<std::wstring>{L"更新程序文件upgrade.exe已经丢失！"}, ChooseFromMainMenu(ID_CHECK_UPDATE, {IDOK}));

    ASSERT_TRUE(::CopyFileW((bin + L"\\StrovaneUpgradeStandIn.exe").c_str(), updater.c_str(), FALSE));
    std::ofstream(addresses.c_str()) << "addresses";
    // A file of someone else's in the temporary folder that cannot be replaced is not started,
    // and the user is told which file is in the way.
    ASSERT_TRUE(::CopyFileW(updater.c_str(), (temp + L"upgrade.exe").c_str(), FALSE));
    // Sharing for reading alone keeps others from writing to or deleting the file while the handle
    // is open, so the panel's copy over it fails. The handle is closed only after the message has
    // been checked.
    HANDLE hForeign = ::CreateFileW((temp + L"upgrade.exe").c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, hForeign);
    EXPECT_EQ(std::vector<std::wstring>{L"无法替换临时文件" + temp + L"upgrade.exe，请关闭正在运行的更新程序后重试！"},
              ChooseFromMainMenu(ID_CHECK_UPDATE, {IDOK}, L"Strovane-update-blocked"));
    ::CloseHandle(hForeign);
    EXPECT_TRUE(ReadRecord(record).empty()) << "nothing started";

    EXPECT_TRUE(Dlg()->CheckUpdate());
    // The updater is a process of its own and writes its record some time after CheckUpdate has
    // returned.
    ASSERT_TRUE(uitest::WaitFor([&] { return !ReadRecord(record).empty(); }, 30000));
    // The record holds the started path and its argument. Comparing the whole list also proves
    // that neither earlier attempt started anything.
    EXPECT_EQ(std::vector<std::wstring>{temp + L"upgrade.exe|-QX47"}, ReadRecord(record)) << "one start, of the new copy";
    EXPECT_TRUE(Exists(temp + L"upgrade.dat"));
    ::DeleteFileW(updater.c_str());
    ::DeleteFileW(addresses.c_str());
    ::DeleteFileW(record.c_str());
}

TEST_F(TrayMaintenanceTest, FactoryResetNeedsACardNoRackAndTheUsersYes)
{
    // The panel first runs without a card, then is stopped and started again with one, so each
    // refusal is met with its own cause alone.
    Start();
    EXPECT_EQ(std::vector<std::wstring>{L"未连接设备！"}, RunAnswering(ID_FACTORY_RESET, {IDOK}));
    StopPanel();
    const int card = m_Sim.AddCard();
    ASSERT_GE(card, 0);
    Start();
    {
        CStandInRack rack(0);
        EXPECT_EQ(std::vector<std::wstring>{L"恢复出厂设置之前请先关闭Veltaphon和QX47精简版！"},
                  RunAnswering(ID_FACTORY_RESET, {IDOK}));
    }
    // Counts taken before the question, so that answering with cancel can be shown to send the
    // card no command and set no gain.
    const int commands = m_Sim.CountRequests(card, kModeCommand);
    const uint32_t gainCalls = m_Sim.GetDriverStatus().nGainCalls;
    EXPECT_EQ(std::vector<std::wstring>{L"你确定要恢复出厂设置吗？"}, RunAnswering(ID_FACTORY_RESET, {IDCANCEL}));
    EXPECT_EQ(commands, m_Sim.CountRequests(card, kModeCommand));
    EXPECT_EQ(gainCalls, m_Sim.GetDriverStatus().nGainCalls);
    EXPECT_EQ(0, m_Sim.GetStatus(card).nFactoryResets);
}

TEST_F(TrayMaintenanceTest, FactoryResetLeavesModeBuffersRoutingAndRackModeAtTheirDefaults)
{
    // Buffers of 16 and 1024 differ from the 4 and 0 expected after the reset, so a reset that
    // skipped them would show.
    m_Sim.SetDriverBuffers(0, 16, 1024);
    const int card = m_Sim.AddCard();
    ASSERT_GE(card, 0);
    Start();
    Dlg()->m_dlgMixerCtl.SendMessage(WM_COMMAND, ID_VST_RACK_MODE);
    ASSERT_EQ(1, Dlg()->m_dlgMixerCtl.GetMixMode());
    // Starts at a value the test does not expect, so a read that left it alone could not pass for
    // a stored mode.
    DWORD rackMode = 7;
    ASSERT_TRUE(CSavedRegValue::ReadDword(HKEY_CURRENT_USER, kRackModeKey, L"RackMode", &rackMode));
    ASSERT_EQ(1u, rackMode);

    // A card that refuses the reset changes nothing else.
    m_Sim.AddFault(card, SimFault::Refuse, -1, kModeCommand);
    // Read again after the switch to rack mode, and compared after the refused reset: the card is
    // asked first, and its refusal must stop the buffers, gains and mode from being touched.
    uint32_t gainCalls = m_Sim.GetDriverStatus().nGainCalls;
    RunAnswering(ID_FACTORY_RESET, {IDOK});
    EXPECT_EQ(16u, m_Sim.GetDriverStatus().UsbBufferMs[0]);
    EXPECT_EQ(gainCalls, m_Sim.GetDriverStatus().nGainCalls);
    EXPECT_EQ(1, Dlg()->m_dlgMixerCtl.GetMixMode());
    m_Sim.ClearFaults(card);

    // Taken after the refused attempt, so the check for one more reset does not depend on whether
    // the simulator counted that attempt.
    const int resets = m_Sim.GetStatus(card).nFactoryResets;
    EXPECT_EQ(std::vector<std::wstring>{L"你确定要恢复出厂设置吗？"}, RunAnswering(ID_FACTORY_RESET, {IDOK}));
    EXPECT_EQ(resets + 1, m_Sim.GetStatus(card).nFactoryResets);
    const SimDriverStatus status = m_Sim.GetDriverStatus();
    EXPECT_EQ(4u, status.UsbBufferMs[0]);
    EXPECT_EQ(0u, status.AsioBuffer[0]) << "automatic";
    EXPECT_EQ(kUnity, m_Sim.GetGain(0, 2, 1, 0)) << "Virtual Out 1/2 to the analog output";
    EXPECT_EQ(kUnity, m_Sim.GetGain(1, 1, 0, 1)) << "the analog input to In 1/2";
    // A gain of the rack mode set above. The defaults must clear the old routes as well as set
    // their own, or the two would be mixed together.
    EXPECT_EQ(0u, m_Sim.GetGain(1, 0, 0, 2)) << "the rack's analog input to Virtual In 1/2 cleared";
    ASSERT_TRUE(CSavedRegValue::ReadDword(HKEY_CURRENT_USER, kRackModeKey, L"RackMode", &rackMode));
    EXPECT_EQ(0u, rackMode);
    EXPECT_EQ(0, Dlg()->m_dlgMixerCtl.GetMixMode());
    EXPECT_EQ(BST_CHECKED, Dlg()->m_dlgMixerCtl.IsDlgButtonChecked(IDC_MIXER_RESET));
}

TEST_F(TrayMaintenanceTest, ExitTakesTheIconAwayReleasesTheDriverInOrderAndFreesTheInstanceAtOnce)
{
    ASSERT_GE(m_Sim.AddCard(), 0);
    Start();
    NOTIFYICONDATAW nid = {sizeof(nid)};
    nid.hWnd = Dlg()->GetSafeHwnd();
    nid.uID = CDriverPanelDlg::TRAY_ICON_ID;
    nid.uFlags = NIF_TIP;
    lstrcpyW(nid.szTip, L"probe");
    // NIM_MODIFY succeeds only for an icon that exists under this window and ID, so the same call
    // serves as the probe for its removal below.
    ASSERT_TRUE(::Shell_NotifyIconW(NIM_MODIFY, &nid)) << "the icon is there while the panel runs";

    Dlg()->SendMessage(WM_COMMAND, ID_TRAY_EXIT);
    // The shell is asked from a thread of the panel's own, so the window keeps answering.
    EXPECT_TRUE(uitest::WaitFor([&] { return !::Shell_NotifyIconW(NIM_MODIFY, &nid); }, 30000)) << "the icon is gone";
    const SimDriverStatus status = m_Sim.GetDriverStatus();
    // The four-element range below needs at least this many entries.
    ASSERT_GE(status.Ops.size(), 4u);
    const std::vector<uint8_t> releases(status.Ops.end() - 4, status.Ops.end());
    // Event and window are withdrawn while the device is still open; then the device is closed,
    // and the driver interface is released last.
    EXPECT_EQ((std::vector<uint8_t>{SimDriverTable::kOpSetNotifyEvent, SimDriverTable::kOpUnregisterPnp,
                                    SimDriverTable::kOpClose, SimDriverTable::kOpRelease}),
              releases);
    EXPECT_FALSE(status.bDeviceOpen);
    // A named mutex lives until its last handle is closed. The test's process goes on running, so
    // the name can be gone only if the exit itself closed the handle.
    HANDLE hMutex = ::OpenMutexW(SYNCHRONIZE, FALSE, CDriverPanelApp::kInstanceMutex);
    EXPECT_EQ(nullptr, hMutex) << "a new panel may start";
    if (hMutex)
        ::CloseHandle(hMutex);
    // Taking WM_QUIT off the queue also matters for later tests on this thread, whose message
    // loops would otherwise end at once.
    MSG quit;
    EXPECT_TRUE(::PeekMessageW(&quit, NULL, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the message loop is told to end";
}
