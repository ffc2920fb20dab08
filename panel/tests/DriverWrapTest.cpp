/*
 * Checks CDriverAPIWrap against a simulated driver library: which file Init loads, which driver
 * function each call reaches, what comes back and how Release takes things down. The fixture plugs
 * in a simulated card and writes the two registry values that name the library and the install
 * path. Tests then use m_Sim both to set the driver's state or failures and to read the Ops list
 * of the calls it received, where an unchanged list means that nothing reached the driver. The
 * rack test at the end uses no driver, just a mutex and a window.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>
#include <windows.h>

#include "CardSim.h"
#include "DriverAPIWrap.h"
#include "SimDriverTable.h"
#include "testsupport/SavedRegValue.h"
#include "uitest/MessagePump.h"

namespace {

constexpr const wchar_t* kSetupKey = CDriverAPIWrap::kSetupKey;

// The result has no backslash at its end, so callers put one in front of the file name.
std::wstring ProgramFolder()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    return folder.substr(0, folder.find_last_of(L'\\'));
}

std::wstring ModulePath(HMODULE module)
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(module, path, MAX_PATH);
    return path;
}

// The wParam of each plug message in order of arrival. It is global because a window procedure has
// no access to the test object, so a test that reads it must clear it first.
std::vector<WPARAM> g_Pnp;

LRESULT CALLBACK PanelProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == CDriverAPIWrap::WM_DRIVER_PNP)
        g_Pnp.push_back(wParam);
    return DefWindowProcW(hWnd, message, wParam, lParam);
}

HWND MakeWindow(const wchar_t* className)
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = PanelProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = className;
    // Registering the same class again fails, and the result is not looked at: the class from an
    // earlier test stays registered for the whole process and serves CreateWindowW just as well.
    // The window is never shown, and the caller destroys it.
    RegisterClassW(&wc);
    return CreateWindowW(className, L"", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance, nullptr);
}

}  // namespace

// An in-process card simulator (which serves the simulated driver library), one plugged card,
// and the driver's set-up values pointing at the simulated library; the values are put back.
class DriverWrapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_nCard = m_Sim.AddCard();
        ASSERT_GE(m_nCard, 0);
        SetSetup(L"sim", ProgramFolder());
    }

    // Static, so that the lambdas in the table of missing pieces can call it without capturing the
    // test.
    static void SetSetup(const std::wstring& version, const std::wstring& installPath)
    {
        CSavedRegValue::WriteString(HKEY_LOCAL_MACHINE, kSetupKey, L"DriverVersion", version.c_str());
        CSavedRegValue::WriteString(HKEY_LOCAL_MACHINE, kSetupKey, L"InstallPath", installPath.c_str());
    }

    std::vector<uint8_t> OpsSince(size_t from) const
    {
        const std::vector<uint8_t> ops = m_Sim.GetDriverStatus().Ops;
        // The start is held to the length of the list, so an index past its end gives an empty
        // result instead of an invalid range.
        return std::vector<uint8_t>(ops.begin() + static_cast<long>(std::min(from, ops.size())), ops.end());
    }

    // Both are built with the fixture, before SetUp writes its own values, so what they keep is
    // the machine's state from before the test.
    CSavedRegValue m_KeptVersion{HKEY_LOCAL_MACHINE, kSetupKey, L"DriverVersion"};
    CSavedRegValue m_KeptPath{HKEY_LOCAL_MACHINE, kSetupKey, L"InstallPath"};
    CCardSim m_Sim;
    int m_nCard = -1;
};

TEST_F(DriverWrapTest, TheDriverVersionNamesTheLibraryInTheProgramFolder)
{
    // A copy of the simulated library under a version's name shows that the file name is built
    // from DriverVersion: 2.30.0 gives audiodrvapi_2.30.0.dll.
    const std::wstring copy = ProgramFolder() + L"\\audiodrvapi_2.30.0.dll";
    ASSERT_TRUE(CopyFileW((ProgramFolder() + L"\\audiodrvapi_sim.dll").c_str(), copy.c_str(), FALSE));
    // The install path differs from the program folder on purpose: the library must come from the
    // program folder, while the install path only goes into the file name handed to the driver
    // object.
    SetSetup(L"2.30.0", L"C:\\Drivers\\QX47");
    {
        CDriverAPIWrap wrap;
        ASSERT_TRUE(wrap.Init());
        const HMODULE loaded = GetModuleHandleW(L"audiodrvapi_2.30.0.dll");
        ASSERT_NE(nullptr, loaded);
        // Windows paths ignore case, and the loader may report the path in another case than the
        // one built here.
        EXPECT_EQ(0, lstrcmpiW(copy.c_str(), ModulePath(loaded).c_str()));
        EXPECT_EQ(L"C:\\Drivers\\QX47\\qx47audioapi.dll", m_Sim.GetDriverStatus().strApiPath);
    }
    EXPECT_EQ(nullptr, GetModuleHandleW(L"audiodrvapi_2.30.0.dll")) << "unloaded at release";
    // Windows does not delete a library that is still loaded, so this comes after the block in
    // which the wrapper lives.
    DeleteFileW(copy.c_str());
}

TEST_F(DriverWrapTest, InitFailsCleanlyOnEachMissingPiece)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
    };
    // Each entry spoils one thing Init depends on, from the registry values through the library
    // and its export to the object's own Init. The version entries work through the file name:
    // noentry, for example, leads to audiodrvapi_noentry.dll.
    const Case cases[] = {
        {"no set-up key", [] { RegDeleteTreeW(HKEY_LOCAL_MACHINE, kSetupKey); }},
        {"no DriverVersion", [] { RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, kSetupKey, L"DriverVersion"); }},
        {"no InstallPath", [] { RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, kSetupKey, L"InstallPath"); }},
        {"no library", [] { SetSetup(L"9.9.9", ProgramFolder()); }},
        {"no export", [] { SetSetup(L"noentry", ProgramFolder()); }},
        {"null object", [] { SetSetup(L"nullobj", ProgramFolder()); }},
        {"object Init fails", [this] { m_Sim.SetDriverFailures(SimDriverTable::kFailInit); }},
        {"a version that leaves the program folder", [] { SetSetup(L"..\\bin\\audiodrvapi_sim", ProgramFolder()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Valid values and a driver without failures are put back before each entry, so that Init
        // can fail only for the reason the entry arranges.
        SetSetup(L"sim", ProgramFolder());
        m_Sim.SetDriverFailures(0);
        c.arrange();
        CDriverAPIWrap wrap;
        EXPECT_FALSE(wrap.Init());
        EXPECT_FALSE(wrap.HasObject());
        EXPECT_FALSE(wrap.OpenDevice()) << "nothing reaches a driver";
    }
}

// The set-up values are read as text whatever type an installer gave them, as far as each buffer
// goes (32 bytes for the version, 520 for the path): the version names the library, the path the
// file handed to the object.
TEST_F(DriverWrapTest, TheSetUpValuesAreReadAsTextWhateverTheirType)
{
    // The text as a value of the type: a string with its terminator, a multi-string with both,
    // binary data with none.
    auto write = [](const wchar_t* name, DWORD type, const std::wstring& text) {
        // For the text sim this writes 4 characters (8 bytes) as a string, 5 (10 bytes) as a
        // multi-string and 3 (6 bytes) as binary data.
        const size_t terminators = type == REG_BINARY ? 0 : type == REG_MULTI_SZ ? 2 : 1;
        const std::wstring data = text + std::wstring(terminators, L'\0');
        CSavedRegValue::Write(HKEY_LOCAL_MACHINE, kSetupKey, name, 0, type, data.data(),
                              static_cast<DWORD>(data.size() * sizeof(wchar_t)));
    };
    struct Case {
        const char* name;
        std::wstring version;
        DWORD versionType;
        std::wstring installPath;
        DWORD pathType;
    };
    const std::wstring filling(L"2.30.0.123456789");  // 16 characters: the whole version buffer
    // The last two entries both fill the 32 bytes exactly: fifteen characters with a terminator,
    // and sixteen without one, where the reader has to end the text itself. The empty path leaves
    // just the backslash and the file name.
    const Case cases[] = {
        {"the version as a multi-string", L"sim", REG_MULTI_SZ, L"C:\\Drivers\\QX47", REG_SZ},
        {"the path as binary text", L"sim", REG_SZ, L"C:\\Drivers\\QX47", REG_BINARY},
        {"the path as an expandable string", L"sim", REG_SZ, L"C:\\Drivers\\QX47", REG_EXPAND_SZ},
        {"an empty path", L"sim", REG_SZ, L"", REG_SZ},
        {"a version of fifteen characters", filling.substr(0, 15), REG_SZ, L"C:\\Drivers\\QX47", REG_SZ},
        {"a version filling the buffer unterminated", filling, REG_BINARY, L"C:\\Drivers\\QX47", REG_SZ},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring file = L"audiodrvapi_" + c.version + L".dll";
        const std::wstring copy = ProgramFolder() + L"\\" + file;
        if (c.version != L"sim")
            ASSERT_TRUE(CopyFileW((ProgramFolder() + L"\\audiodrvapi_sim.dll").c_str(), copy.c_str(), FALSE));
        write(L"DriverVersion", c.versionType, c.version);
        write(L"InstallPath", c.pathType, c.installPath);
        {
            // The wrapper must be gone before the copy is deleted below, hence the inner block.
            CDriverAPIWrap wrap;
            EXPECT_TRUE(wrap.Init());
            EXPECT_NE(nullptr, GetModuleHandleW(file.c_str()));
            EXPECT_EQ(c.installPath + L"\\qx47audioapi.dll", m_Sim.GetDriverStatus().strApiPath);
        }
        if (c.version != L"sim")
            DeleteFileW(copy.c_str());
    }
}

TEST_F(DriverWrapTest, ReleaseStopsNotificesClosesAndReleasesInOrder)
{
    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    HWND panel = MakeWindow(L"QX47PanelWrapTest");
    {
        CDriverAPIWrap wrap;
        ASSERT_TRUE(wrap.Init());
        ASSERT_TRUE(wrap.EnumDevices() && wrap.HasDevice() && wrap.OpenDevice());
        ASSERT_TRUE(wrap.RegisterPnpMessage(panel));
        // A mask of -1 has every bit set, so the zero mask seen after Release shows that it was
        // really cleared.
        ASSERT_TRUE(wrap.SetNotifyEvent(-1, event));
        const size_t before = m_Sim.GetDriverStatus().Ops.size();
        wrap.Release();
        // Slot 18 is SetNotifyEvent and slot 10 is CloseDevice, as EachCallReachesItsSlot shows.
        // The event is thus taken back while the device is still open, and slot 3 comes after
        // everything else.
        EXPECT_EQ((std::vector<uint8_t>{18, 5, 10, 3}), OpsSince(before));
        const SimDriverStatus status = m_Sim.GetDriverStatus();
        EXPECT_FALSE(status.bNotifyEvent);
        EXPECT_EQ(0, status.nNotifyMask);
        EXPECT_EQ(nullptr, status.hPnpWnd);
        EXPECT_FALSE(status.bDeviceOpen);
        EXPECT_EQ(nullptr, GetModuleHandleW(L"audiodrvapi_sim.dll"));
        const size_t after = m_Sim.GetDriverStatus().Ops.size();
        wrap.Release();
        EXPECT_EQ(after, m_Sim.GetDriverStatus().Ops.size()) << "a second release calls nothing";
    }
    DestroyWindow(panel);
    CloseHandle(event);
}

TEST_F(DriverWrapTest, WithoutAnObjectEveryCallDoesNothing)
{
    CDriverAPIWrap wrap;
    const size_t before = m_Sim.GetDriverStatus().Ops.size();
    const SCrossPoint point = {0, 1, 0, 1};
    uint8_t data[64];
    int type = 0, length = 0;
    // The chain goes on only while each call returns false, so one expression runs them all, and a
    // single true fails the test.
    EXPECT_FALSE(wrap.RegisterPnpMessage(nullptr) || wrap.EnumDevices() || wrap.HasDevice() || wrap.OpenDevice() ||
                 wrap.IsDeviceOpen() || wrap.IsOpenDevicePresent() || wrap.SetUsbBufferMs(4) ||
                 wrap.SetAsioBufferSize(256) || wrap.SetNotifyEvent(4, nullptr) ||
                 wrap.ReadNotification(&type, data, &length));
    EXPECT_EQ(0, wrap.GetUsbBufferMs() + wrap.GetAsioBufferSize() + wrap.GetMinAsioBufferSize(48000));
    EXPECT_EQ(0u, wrap.GetSampleRate() + wrap.GetCrossPointGain(&point));
    wrap.SetCrossPointGain(100, &point);
    wrap.CloseDevice();
    // The strings are filled beforehand, so an untouched text can be told from one that was set to
    // empty.
    std::wstring device[5] = {L"a", L"b", L"c", L"d", L"e"}, driver[2] = {L"f", L"g"};
    wrap.GetDeviceText(device);
    wrap.GetDriverText(driver);
    EXPECT_EQ(L"a", device[0]);
    EXPECT_EQ(L"e", device[4]);
    EXPECT_EQ(L"f", driver[0]);
    EXPECT_EQ(before, m_Sim.GetDriverStatus().Ops.size());
}

TEST_F(DriverWrapTest, EachCallReachesItsSlot)
{
    m_Sim.SetDriverBuffers(0, 8, 512);
    m_Sim.SetDriverMinAsio(44100, 96);
    m_Sim.SetDriverMinAsio(48000, 128);
    m_Sim.SetDriverSampleRate(48000);
    CDriverAPIWrap wrap;
    ASSERT_TRUE(wrap.Init());
    HWND panel = MakeWindow(L"QX47PanelWrapTest");
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    const SCrossPoint point = {1, 2, 0, 3};
    struct Case {
        uint8_t slot;
        // A wrapper method that returns nothing is joined to a 1 by the comma operator, so that
        // every entry fits this one type.
        std::function<long long()> call;
        long long result;
    };
    // The order matters, since entries build on earlier ones: the USB buffer reads 8, is set to 2
    // and then reads 2, and IsDeviceOpen gives 1 after OpenDevice but 0 after CloseDevice.
    const Case cases[] = {
        {4, [&] { return wrap.RegisterPnpMessage(panel); }, 1},
        {6, [&] { return wrap.EnumDevices(); }, 1},
        {7, [&] { return wrap.HasDevice(); }, 1},
        {8, [&] { return wrap.OpenDevice(); }, 1},
        {9, [&] { return wrap.IsDeviceOpen(); }, 1},
        {11, [&] { return wrap.IsOpenDevicePresent(); }, 1},
        {13, [&] { return wrap.GetUsbBufferMs(); }, 8},
        {14, [&] { return wrap.SetUsbBufferMs(2); }, 1},
        {13, [&] { return wrap.GetUsbBufferMs(); }, 2},
        {15, [&] { return wrap.GetAsioBufferSize(); }, 512},
        {16, [&] { return wrap.SetAsioBufferSize(0); }, 1},
        {15, [&] { return wrap.GetAsioBufferSize(); }, 0},
        {24, [&] { return wrap.GetSampleRate(); }, 48000},
        {17, [&] { return wrap.GetMinAsioBufferSize(48000); }, 128},
        {17, [&] { return wrap.GetMinAsioBufferSize(44100); }, 96},
        {18, [&] { return wrap.SetNotifyEvent(4, event); }, 1},
        {28, [&] { return (wrap.SetCrossPointGain(50, &point), 1); }, 1},
        {27, [&] { return wrap.GetCrossPointGain(&point); }, 0x800000},
        {10, [&] { return (wrap.CloseDevice(), 1); }, 1},
        {9, [&] { return wrap.IsDeviceOpen(); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "slot " << int(c.slot));
        EXPECT_EQ(c.result, c.call());
        // This must stop the test, because back() on an empty list is undefined.
        ASSERT_FALSE(m_Sim.GetDriverStatus().Ops.empty());
        EXPECT_EQ(c.slot, m_Sim.GetDriverStatus().Ops.back());
    }
    EXPECT_EQ(2u, m_Sim.GetDriverStatus().UsbBufferMs[0]);
    wrap.Release();
    DestroyWindow(panel);
    CloseHandle(event);
}

TEST_F(DriverWrapTest, RefusedBufferSizesAreReportedAndKept)
{
    // The starting values differ from the sizes tried below, so reading 4 and 256 again shows that
    // the refused 16 and 1024 changed nothing.
    m_Sim.SetDriverBuffers(0, 4, 256);
    m_Sim.SetDriverFailures(SimDriverTable::kFailSetUsbBuffer | SimDriverTable::kFailSetAsioBuffer);
    CDriverAPIWrap wrap;
    ASSERT_TRUE(wrap.Init() && wrap.EnumDevices() && wrap.OpenDevice());
    EXPECT_FALSE(wrap.SetUsbBufferMs(16));
    EXPECT_FALSE(wrap.SetAsioBufferSize(1024));
    EXPECT_EQ(4, wrap.GetUsbBufferMs());
    EXPECT_EQ(256, wrap.GetAsioBufferSize());
}

TEST_F(DriverWrapTest, ArrivalAndRemovalArePostedAndTheOpenDeviceAnswersForItsPresence)
{
    // Messages recorded by an earlier test would otherwise satisfy the waits below too early.
    g_Pnp.clear();
    HWND panel = MakeWindow(L"QX47PanelWrapTest");
    CDriverAPIWrap wrap;
    ASSERT_TRUE(wrap.Init() && wrap.EnumDevices() && wrap.OpenDevice());
    ASSERT_TRUE(wrap.RegisterPnpMessage(panel));
    m_Sim.Unplug(m_nCard);
    // The notice is posted, so PanelProc sees it only when this thread handles its messages; a
    // plain check right after Unplug could come too soon.
    ASSERT_TRUE(uitest::WaitFor([] { return g_Pnp.size() >= 1; }));
    EXPECT_FALSE(wrap.IsOpenDevicePresent());
    m_Sim.Replug(m_nCard);
    ASSERT_TRUE(uitest::WaitFor([] { return g_Pnp.size() >= 2; }));
    // Removal arrives as 2 and arrival as 1, in the order in which they happened.
    EXPECT_EQ((std::vector<WPARAM>{2, 1}), g_Pnp);
    EXPECT_TRUE(wrap.IsOpenDevicePresent());
    // The wrapper gives up the window before it is destroyed, so the driver does not keep a handle
    // to a window that is gone.
    wrap.Release();
    DestroyWindow(panel);
}

TEST_F(DriverWrapTest, ANotificationSignalsTheEventAndIsReadOnce)
{
    // An auto-reset event: the successful wait below also resets it.
    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    CDriverAPIWrap wrap;
    ASSERT_TRUE(wrap.Init() && wrap.EnumDevices() && wrap.OpenDevice());
    ASSERT_TRUE(wrap.SetNotifyEvent(4, event));
    const uint8_t sent[5] = {9, 8, 7, 6, 5};
    m_Sim.QueueDriverNotification(3, sent, 5);
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(event, 10000));
    // The length starts at -1, so the 5 checked below must have been written by the call.
    int type = 0, length = -1;
    uint8_t data[64] = {};
    ASSERT_TRUE(wrap.ReadNotification(&type, data, &length));
    EXPECT_EQ(3, type);
    // Checked with ASSERT because the comparison that follows reads this many bytes.
    ASSERT_EQ(5, length);
    EXPECT_EQ(0, memcmp(sent, data, 5));
    EXPECT_FALSE(wrap.ReadNotification(&type, data, &length)) << "taken out once";
    wrap.Release();
    CloseHandle(event);
}

TEST_F(DriverWrapTest, DeviceAndDriverTexts)
{
    // The revision holds the major number in its high byte and the minor in its low byte: 0x0102
    // is shown as 1.2. The ids appear as four hexadecimal digits each.
    SDriverDeviceProps props = {0x2B53, 0x0008, 0x0102};
    lstrcpyW(props.szManufacturer, L"Mirvok");
    lstrcpyW(props.szProduct, L"QX47");
    lstrcpyW(props.szSerial, L"SN0001");
    m_Sim.SetDriverDeviceProps(props);
    CDriverAPIWrap wrap;
    ASSERT_TRUE(wrap.Init() && wrap.EnumDevices() && wrap.OpenDevice());
    std::wstring device[5];
    wrap.GetDeviceText(device);
    EXPECT_EQ(L"Mirvok", device[0]);
    EXPECT_EQ(L"QX47", device[1]);
    EXPECT_EQ(L"0x2b53/0x0008", device[2]);
    EXPECT_EQ(L"1.2", device[3]);
    EXPECT_EQ(L"SN0001", device[4]);
    struct Case {
        uint32_t flags;
        const wchar_t* text;
    };
    // The flags are matched as a whole and not bit by bit: 3 combines the bits of the debug and
    // evaluation entries, yet it gets neither text, and the string passed in stays as it was.
    const Case cases[] = {{0, L"Release Build"}, {1, L"Debug Build"}, {2, L"Evaluation Version"},
                          {4, L"Lite Version"}, {3, L"unchanged"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        m_Sim.SetDriverInfo(2, 30, 7, c.flags);
        std::wstring driver[2] = {L"", L"unchanged"};
        wrap.GetDriverText(driver);
        EXPECT_EQ(L"2.30.7", driver[0]);
        EXPECT_EQ(c.text, driver[1]);
    }
}

TEST_F(DriverWrapTest, PercentagesBecomeUnityBasedGains)
{
    CDriverAPIWrap wrap;
    ASSERT_TRUE(wrap.Init() && wrap.EnumDevices() && wrap.OpenDevice());
    struct Case {
        BYTE percent;
        uint32_t gain;
    };
    // The gain is the percentage of 0x1000000, which stands for 100 percent, as a whole number: 1
    // percent is 167772.16 and gives 167772, 33 percent is 5536481.28 and gives 5536481.
    const Case cases[] = {{100, 0x1000000}, {50, 0x800000}, {0, 0}, {1, 167772}, {33, 5536481}};
    // Four different numbers, so two swapped fields would lead to another cross point and the gain
    // read from the simulator would not match.
    const SCrossPoint point = {0, 3, 1, 4};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.percent));
        wrap.SetCrossPointGain(c.percent, &point);
        EXPECT_EQ(c.gain, m_Sim.GetGain(0, 3, 1, 4));
        EXPECT_EQ(c.gain, wrap.GetCrossPointGain(&point));
    }
}

TEST(FindRunningRack, NeedsBothTheMutexAndTheWindow)
{
    struct Case {
        bool mutex;
        bool window;
    };
    // All four combinations of mutex and window; only the last expects the window's handle, the
    // others expect null.
    const Case cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mutex " << c.mutex << " window " << c.window);
        HANDLE mutex = c.mutex ? CreateMutexW(nullptr, FALSE, L"D5394B0D-BE51-0AC0-B456-82E0727B2C08") : nullptr;
        HWND window = c.window ? MakeWindow(L"00D52D1506C11402CE1D") : nullptr;
        EXPECT_EQ(c.mutex && c.window ? window : nullptr, FindRunningRack());
        // Both are removed before the next case. A mutex left over from the second case would make
        // the third, which has only a window, look like a running rack.
        if (window)
            DestroyWindow(window);
        if (mutex)
            CloseHandle(mutex);
    }
}
