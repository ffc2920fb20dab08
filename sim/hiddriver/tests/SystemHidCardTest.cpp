// A simulated card on the system's HID stack: the test kit's HID driver makes it a HID device of
// Wine's HID class, found and used only through the system's calls (SetupAPI, HidD_*, HidP_*,
// ReadFile and WriteFile on the interface), and the simulator's unplug and replug are the device
// notices that a window registered for HID interfaces receives.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>
#include <windows.h>
#include <dbt.h>
extern "C" {
#include <hidsdi.h>
}
#include <setupapi.h>

#include "CardSim.h"
#include "ReportCheck.h"
#include "SimPlugging.h"
#include "uitest/MessagePump.h"

namespace {

constexpr uint16_t kVid = CardConstants::kQx47Vid;
constexpr uint16_t kPid = 0x47E1;  // a PID of this test's own, so no other card is taken for it

GUID HidClass()
{
    GUID g;
    HidD_GetHidGuid(&g);
    return g;
}

HANDLE OpenInterface(const std::wstring& path, DWORD access)
{
    return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                       FILE_FLAG_OVERLAPPED, nullptr);
}

// The present HID interfaces whose attributes carry this VID and PID.
std::vector<std::wstring> FindCards(uint16_t vid, uint16_t pid)
{
    std::vector<std::wstring> found;
    const GUID hid = HidClass();
    HDEVINFO set = SetupDiGetClassDevsW(&hid, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    if (set == INVALID_HANDLE_VALUE)
        return found;
    SP_DEVICE_INTERFACE_DATA iface = {sizeof(iface)};
    for (DWORD i = 0; SetupDiEnumDeviceInterfaces(set, nullptr, &hid, i, &iface); ++i) {
        union {
            SP_DEVICE_INTERFACE_DETAIL_DATA_W detail;
            BYTE room[sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W) + MAX_PATH * sizeof(wchar_t)];
        } buf;
        buf.detail.cbSize = sizeof(buf.detail);
        if (!SetupDiGetDeviceInterfaceDetailW(set, &iface, &buf.detail, sizeof(buf), nullptr, nullptr))
            continue;
        HANDLE h = OpenInterface(buf.detail.DevicePath, 0);
        if (h == INVALID_HANDLE_VALUE)
            continue;
        HIDD_ATTRIBUTES attrs = {sizeof(attrs)};
        if (HidD_GetAttributes(h, &attrs) && attrs.VendorID == vid && attrs.ProductID == pid)
            found.push_back(buf.detail.DevicePath);
        CloseHandle(h);
    }
    SetupDiDestroyDeviceInfoList(set);
    return found;
}

// The instance IDs of the HID class's devices with this VID and PID that have an interface in the
// registry, present or not (what the system goes through when it lists the class's interfaces),
// of the simulator in this process: the simulator's device IDs start with its process ID.
std::vector<std::wstring> RegisteredHidDevices(uint16_t vid, uint16_t pid, DWORD owner = GetCurrentProcessId())
{
    wchar_t prefix[60];
    swprintf(prefix, 60, L"HID\\VID_%04X&PID_%04X\\%lu&", vid, pid, owner);
    std::vector<std::wstring> found;
    const GUID hid = HidClass();
    HDEVINFO set = SetupDiGetClassDevsW(&hid, nullptr, nullptr, DIGCF_DEVICEINTERFACE);
    if (set == INVALID_HANDLE_VALUE)
        return found;
    SP_DEVICE_INTERFACE_DATA iface = {sizeof(iface)};
    for (DWORD i = 0; SetupDiEnumDeviceInterfaces(set, nullptr, &hid, i, &iface); ++i) {
        SP_DEVINFO_DATA dev = {sizeof(dev)};
        wchar_t instance[200] = {};
        SetupDiGetDeviceInterfaceDetailW(set, &iface, nullptr, 0, nullptr, &dev);
        if (SetupDiGetDeviceInstanceIdW(set, &dev, instance, 200, nullptr) &&
            _wcsnicmp(instance, prefix, wcslen(prefix)) == 0)
            found.push_back(instance);
    }
    SetupDiDestroyDeviceInfoList(set);
    return found;
}

bool DeviceKnown(const std::wstring& instance)
{
    HDEVINFO set = SetupDiCreateDeviceInfoList(nullptr, nullptr);
    SP_DEVINFO_DATA dev = {sizeof(dev)};
    const bool known = SetupDiOpenDeviceInfoW(set, instance.c_str(), nullptr, 0, &dev) != FALSE;
    SetupDiDestroyDeviceInfoList(set);
    return known;
}

bool GetCaps(HANDLE h, HIDP_CAPS* caps)
{
    PHIDP_PREPARSED_DATA data = nullptr;
    if (!HidD_GetPreparsedData(h, &data))
        return false;
    const bool ok = HidP_GetCaps(data, caps) == HIDP_STATUS_SUCCESS;
    HidD_FreePreparsedData(data);
    return ok;
}

std::vector<uint8_t> Request(uint8_t command, uint16_t tag)
{
    std::vector<uint8_t> r(CardConstants::kReportLen, 0);
    r[1] = command;
    r[2] = static_cast<uint8_t>(tag >> 8);
    r[3] = static_cast<uint8_t>(tag);
    ReportCheck::Seal(r.data() + 1);
    return r;
}

// One overlapped transfer on a HID interface handle.
class Transfer {
public:
    Transfer() { m_Ov.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr); }
    ~Transfer()
    {
        if (m_hFile && m_bPending) {
            CancelIoEx(m_hFile, &m_Ov);
            DWORD n = 0;
            GetOverlappedResult(m_hFile, &m_Ov, &n, TRUE);
        }
        CloseHandle(m_Ov.hEvent);
    }
    // Starts a read or write; false when it failed at once.
    bool Start(HANDLE h, bool write, uint8_t* buffer, DWORD length)
    {
        m_hFile = h;
        DWORD n = 0;
        const BOOL ok = write ? WriteFile(h, buffer, length, &n, &m_Ov) : ReadFile(h, buffer, length, &n, &m_Ov);
        m_bPending = ok || GetLastError() == ERROR_IO_PENDING;
        if (!m_bPending)
            m_dwError = GetLastError();
        return m_bPending;
    }
    // Waits for the transfer's end: the bytes moved, or -1 with the error in Error().
    long Finish(DWORD boundMs = 30000)
    {
        if (!m_bPending)
            return -1;
        if (WaitForSingleObject(m_Ov.hEvent, boundMs) != WAIT_OBJECT_0)
            return -2;  // still pending: the destructor cancels it
        m_bPending = false;
        DWORD n = 0;
        if (!GetOverlappedResult(m_hFile, &m_Ov, &n, FALSE)) {
            m_dwError = GetLastError();
            return -1;
        }
        return static_cast<long>(n);
    }
    DWORD Error() const { return m_dwError; }
    bool Ended() const { return !m_bPending || WaitForSingleObject(m_Ov.hEvent, 0) == WAIT_OBJECT_0; }

private:
    OVERLAPPED m_Ov = {};
    HANDLE m_hFile = nullptr;
    bool m_bPending = false;
    DWORD m_dwError = 0;
};

// A window registered for HID interface notices, recording them with their paths.
using Notice = HeardNotice;
std::vector<Notice> g_Notices;

LRESULT CALLBACK NoticeProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_DEVICECHANGE && (wParam == DBT_DEVICEARRIVAL || wParam == DBT_DEVICEREMOVECOMPLETE) && lParam) {
        const auto* hdr = reinterpret_cast<const DEV_BROADCAST_HDR*>(lParam);
        if (hdr->dbch_devicetype == DBT_DEVTYP_DEVICEINTERFACE)
            g_Notices.push_back({wParam, reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE_W*>(lParam)->dbcc_name});
        return TRUE;
    }
    return DefWindowProcW(hWnd, msg, wParam, lParam);
}

class SystemHidCard : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_Notices.clear();
        SimCardConfig cfg;
        cfg.wPID = kPid;
        cfg.bSystemHid = true;
        m_nCard = m_Sim.AddCard(cfg);
        ASSERT_GE(m_nCard, 0) << "the test prefix installs the kit's HID driver (scripts/register-sims): "
                              << std::string(m_Sim.GetAddError().begin(), m_Sim.GetAddError().end());
    }

    // The card's one interface, waited for: the HID class makes it after the device started.
    std::wstring WaitForCard()
    {
        std::vector<std::wstring> paths;
        EXPECT_TRUE(uitest::WaitFor([&] { return (paths = FindCards(kVid, kPid)).size() == 1; }))
            << "interfaces found: " << paths.size();
        return paths.empty() ? std::wstring() : paths[0];
    }

    // The card's interface, opened for reads and writes; INVALID_HANDLE_VALUE when none came.
    HANDLE OpenCard()
    {
        const std::wstring path = WaitForCard();
        return path.empty() ? INVALID_HANDLE_VALUE : OpenInterface(path, GENERIC_READ | GENERIC_WRITE);
    }

    CCardSim m_Sim;
    int m_nCard = -1;
};

bool SameText(const std::wstring& a, const std::wstring& b) { return _wcsicmp(a.c_str(), b.c_str()) == 0; }

// Where in g_Notices, from `from` on, the notice of this event naming this path is; -1 when none.
int FindNotice(WPARAM event, const std::wstring& path, size_t from = 0)
{
    for (size_t i = from; i < g_Notices.size(); ++i)
        if (g_Notices[i].event == event && SameText(g_Notices[i].path, path))
            return static_cast<int>(i);
    return -1;
}

// A probe card of a PID of its own, whose arrival shows the notices heard (SimPlugging.h).
bool NoticesHeard(CCardSim& sim)
{
    SimCardConfig probe;
    probe.wPID = kPid + 1;
    probe.bSystemHid = true;
    return PlugProbeTillNoticed(sim, probe, [] {
        return std::any_of(g_Notices.begin(), g_Notices.end(),
                           [](const Notice& n) { return n.event == DBT_DEVICEARRIVAL; });
    });
}

}  // namespace

TEST_F(SystemHidCard, FoundThroughTheHidClassWithTheCardsAttributesAndReportLengths)
{
    const std::wstring path = WaitForCard();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(0u, path.find(L"\\\\?\\")) << "a system interface path, not the simulator's pipe";
    EXPECT_EQ(std::wstring::npos, path.find(L"pipe")) << std::string(path.begin(), path.end());
    HANDLE h = OpenInterface(path, GENERIC_READ | GENERIC_WRITE);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    HIDD_ATTRIBUTES attrs = {sizeof(attrs)};
    ASSERT_TRUE(HidD_GetAttributes(h, &attrs));
    EXPECT_EQ(kVid, attrs.VendorID);
    EXPECT_EQ(kPid, attrs.ProductID);
    HIDP_CAPS caps = {};
    ASSERT_TRUE(GetCaps(h, &caps));
    EXPECT_EQ(CardConstants::kReportLen, caps.InputReportByteLength);
    EXPECT_EQ(CardConstants::kReportLen, caps.OutputReportByteLength);
    EXPECT_EQ(0xFF00, caps.UsagePage) << "a vendor-defined collection";
    CloseHandle(h);
}

TEST_F(SystemHidCard, ExchangesReportsWithTheCardInOrder)
{
    HANDLE h = OpenCard();
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    // Two requests, each answered before the next is sent: the answers carry the requests' tags.
    for (uint16_t tag : {0x0304, 0x0506}) {
        SCOPED_TRACE(tag);
        std::vector<uint8_t> answer(CardConstants::kReportLen, 0xEE);
        Transfer read;
        ASSERT_TRUE(read.Start(h, false, answer.data(), static_cast<DWORD>(answer.size())));
        std::vector<uint8_t> request = Request(18, tag);
        Transfer write;
        ASSERT_TRUE(write.Start(h, true, request.data(), static_cast<DWORD>(request.size())));
        EXPECT_EQ(CardConstants::kReportLen, write.Finish()) << "error " << write.Error();
        ASSERT_EQ(CardConstants::kReportLen, read.Finish()) << "error " << read.Error();
        EXPECT_EQ(0, answer[0]) << "report ID";
        EXPECT_EQ(19, answer[1]) << "the answer to command 18";
        EXPECT_EQ(tag >> 8, answer[2]);
        EXPECT_EQ(tag & 0xFF, answer[3]);
        EXPECT_EQ(0xFF, answer[4]);
        EXPECT_TRUE(ReportCheck::IsSealed(answer.data() + 1));
    }
    const SimCardStats stats = m_Sim.GetStats(m_nCard);
    EXPECT_EQ(2, stats.nRequests);
    EXPECT_EQ(0, stats.nBadRequests);
    CloseHandle(h);
}

TEST_F(SystemHidCard, ReportsOfTheWrongLengthAreRefusedBeforeTheCard)
{
    HANDLE h = OpenCard();
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    for (DWORD length : {DWORD(CardConstants::kReportLen - 1), DWORD(1)}) {
        SCOPED_TRACE(length);
        std::vector<uint8_t> report = Request(18, 0x0102);
        Transfer write;
        const bool started = write.Start(h, true, report.data(), length);
        EXPECT_LT(started ? write.Finish() : -1, 0) << "a short output report is not sent";
    }
    // A read into a buffer shorter than the input report fails too.
    std::vector<uint8_t> small(CardConstants::kReportLen - 1);
    Transfer read;
    const bool started = read.Start(h, false, small.data(), static_cast<DWORD>(small.size()));
    EXPECT_LT(started ? read.Finish() : -1, 0);
    EXPECT_EQ(0, m_Sim.GetStats(m_nCard).nRequests);
    EXPECT_EQ(0, m_Sim.GetStats(m_nCard).nBadRequests) << "nothing of them reached the card";
    CloseHandle(h);
}

TEST_F(SystemHidCard, UnplugEndsAPendingReadAndReplugComesBackWithNotices)
{
    HWND hWnd = nullptr;
    WNDCLASSW wc = {};
    wc.lpfnWndProc = NoticeProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"QX47SystemHidNotices";
    RegisterClassW(&wc);
    hWnd = CreateWindowW(wc.lpszClassName, L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_TRUE(hWnd);
    DEV_BROADCAST_DEVICEINTERFACE_W filter = {sizeof(filter), DBT_DEVTYP_DEVICEINTERFACE};
    filter.dbcc_classguid = HidClass();
    HDEVNOTIFY notify = RegisterDeviceNotificationW(hWnd, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
    ASSERT_TRUE(notify);
    ASSERT_TRUE(NoticesHeard(m_Sim)) << "a probe card's arrival was noticed";

    const std::wstring path = WaitForCard();
    ASSERT_FALSE(path.empty());
    HANDLE h = OpenInterface(path, GENERIC_READ | GENERIC_WRITE);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    std::vector<uint8_t> buffer(CardConstants::kReportLen);
    Transfer read;
    ASSERT_TRUE(read.Start(h, false, buffer.data(), static_cast<DWORD>(buffer.size())));

    ASSERT_TRUE(PlugWhilePumping(m_Sim, m_nCard, false));
    // Waited for while pumping: the system gives up on a window that leaves its device notice
    // unanswered for two seconds, and the removal's may come while the read is still ending.
    EXPECT_TRUE(uitest::WaitFor([&] { return read.Ended(); }));
    EXPECT_EQ(-1, read.Finish()) << "the read pending on the vanished card ends with an error";
    EXPECT_NE(0u, read.Error());
    EXPECT_TRUE(uitest::WaitFor([&] { return FindCards(kVid, kPid).empty(); })) << "the interface is gone";
    int removal = -1;
    EXPECT_TRUE(uitest::WaitFor([&] { return (removal = FindNotice(DBT_DEVICEREMOVECOMPLETE, path)) >= 0; }))
        << "the removal notice names the interface " << std::string(path.begin(), path.end()) << "; heard:" << DescribeNotices(g_Notices);
    CloseHandle(h);

    ASSERT_TRUE(PlugWhilePumping(m_Sim, m_nCard, true));
    const std::wstring again = WaitForCard();
    ASSERT_FALSE(again.empty());
    EXPECT_TRUE(uitest::WaitFor([&] { return FindNotice(DBT_DEVICEARRIVAL, again, removal + 1) >= 0; }))
        << "the arrival notice after the removal names the new interface " << std::string(again.begin(), again.end())
        << "; heard:" << DescribeNotices(g_Notices);
    h = OpenInterface(again, GENERIC_READ | GENERIC_WRITE);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    HIDD_ATTRIBUTES attrs = {sizeof(attrs)};
    EXPECT_TRUE(HidD_GetAttributes(h, &attrs));
    EXPECT_EQ(kPid, attrs.ProductID);
    CloseHandle(h);

    UnregisterDeviceNotification(notify);
    DestroyWindow(hWnd);
}

// The card never hears of opens and closes on the HID stack: the simulator counts the handles this
// process holds on its interface, which is how a test sees that the code under test let it go.
// (A handle kept over an unplug no longer names the device: only a plugged card's are counted.)
TEST_F(SystemHidCard, HandlesOnTheCardAreCountedTillClosed)
{
    ASSERT_FALSE(WaitForCard().empty());
    EXPECT_EQ(0, m_Sim.CountHandlesInProcess(m_nCard));
    const HANDLE first = OpenCard();
    const HANDLE second = OpenCard();
    ASSERT_NE(INVALID_HANDLE_VALUE, first);
    ASSERT_NE(INVALID_HANDLE_VALUE, second);
    EXPECT_EQ(2, m_Sim.CountHandlesInProcess(m_nCard));
    CloseHandle(first);
    EXPECT_EQ(1, m_Sim.CountHandlesInProcess(m_nCard));
    CloseHandle(second);
    EXPECT_EQ(0, m_Sim.CountHandlesInProcess(m_nCard));
}

// What the system's HID class keeps of a device after it is gone would only pile up over the
// simulators' many cards: the system opens every interface it has on record whenever a new HID
// device sends its first report, and each card's first answer would come later and later. A card
// put back is the device it was, as one replugged into its port.
TEST_F(SystemHidCard, AnUnpluggedCardLeavesNoHidDeviceOnRecord)
{
    ASSERT_FALSE(WaitForCard().empty());
    const std::vector<std::wstring> plugged = RegisteredHidDevices(kVid, kPid);
    ASSERT_EQ(1u, plugged.size());
    ASSERT_TRUE(DeviceKnown(plugged[0]));

    ASSERT_TRUE(PlugWhilePumping(m_Sim, m_nCard, false));
    EXPECT_TRUE(RegisteredHidDevices(kVid, kPid).empty());
    EXPECT_FALSE(DeviceKnown(plugged[0]));

    ASSERT_TRUE(PlugWhilePumping(m_Sim, m_nCard, true));
    const std::vector<std::wstring> again = RegisteredHidDevices(kVid, kPid);
    ASSERT_EQ(1u, again.size()) << "the replugged card's device alone";
    EXPECT_EQ(plugged[0], again[0]);
}

// A simulator that ended without unplugging its cards (a test that crashed) left the HID class's
// devices on record; the next simulator that adds a card removes them, and only them.
TEST_F(SystemHidCard, RecordsLeftByAnEndedSimulatorAreRemovedWhenACardIsAdded)
{
    ASSERT_FALSE(WaitForCard().empty());
    const std::wstring live = RegisteredHidDevices(kVid, kPid).at(0);
    // Shaped as the simulator shapes its devices, for a process that does not run.
    constexpr DWORD kEnded = 3999999999u;
    wchar_t left[80];
    swprintf(left, 80, L"HID\\VID_%04X&PID_%04X\\%lu&0000001&0&0001", kVid, kPid, kEnded);
    {
        HDEVINFO set = SetupDiCreateDeviceInfoList(nullptr, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, set);
        SP_DEVINFO_DATA dev = {sizeof(dev)};
        const GUID hid = HidClass();
        SP_DEVICE_INTERFACE_DATA iface = {sizeof(iface)};
        const bool made = SetupDiCreateDeviceInfoW(set, left, &hid, nullptr, nullptr, 0, &dev) &&
                          SetupDiRegisterDeviceInfo(set, &dev, 0, nullptr, nullptr, nullptr) &&
                          SetupDiCreateDeviceInterfaceW(set, &dev, &hid, nullptr, 0, &iface);
        const DWORD error = GetLastError();
        SetupDiDestroyDeviceInfoList(set);
        ASSERT_TRUE(made) << "error " << error;
    }
    ASSERT_EQ(1u, RegisteredHidDevices(kVid, kPid, kEnded).size());

    SimCardConfig cfg;
    cfg.wPID = kPid;
    ASSERT_GE(m_Sim.AddCard(cfg), 0);
    EXPECT_FALSE(DeviceKnown(left));
    EXPECT_TRUE(RegisteredHidDevices(kVid, kPid, kEnded).empty());
    const std::vector<std::wstring> now = RegisteredHidDevices(kVid, kPid);
    EXPECT_EQ(2u, now.size()) << "the two cards of this simulator";
    EXPECT_NE(now.end(), std::find(now.begin(), now.end(), live));
}
