// A simulated card on the system's HID stack: the test kit's HID driver makes it a HID device of
// Wine's HID class, found and used only through the system's calls (SetupAPI, HidD_*, HidP_*,
// ReadFile and WriteFile on the interface), and the simulator's unplug and replug are the device
// notices that a window registered for HID interfaces receives.
#include <gtest/gtest.h>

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

private:
    OVERLAPPED m_Ov = {};
    HANDLE m_hFile = nullptr;
    bool m_bPending = false;
    DWORD m_dwError = 0;
};

// A window registered for HID interface notices, recording them with their paths.
struct Notice {
    WPARAM event;
    std::wstring path;
};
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

    const std::wstring path = WaitForCard();
    ASSERT_FALSE(path.empty());
    HANDLE h = OpenInterface(path, GENERIC_READ | GENERIC_WRITE);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    std::vector<uint8_t> buffer(CardConstants::kReportLen);
    Transfer read;
    ASSERT_TRUE(read.Start(h, false, buffer.data(), static_cast<DWORD>(buffer.size())));

    ASSERT_TRUE(PlugWhilePumping(m_Sim, m_nCard, false));
    EXPECT_EQ(-1, read.Finish()) << "the read pending on the vanished card ends with an error";
    EXPECT_NE(0u, read.Error());
    EXPECT_TRUE(uitest::WaitFor([&] { return FindCards(kVid, kPid).empty(); })) << "the interface is gone";
    EXPECT_TRUE(uitest::WaitFor([&] {
        for (const Notice& n : g_Notices)
            if (n.event == DBT_DEVICEREMOVECOMPLETE && SameText(n.path, path))
                return true;
        return false;
    })) << "the removal notice names the interface";
    CloseHandle(h);

    ASSERT_TRUE(PlugWhilePumping(m_Sim, m_nCard, true));
    const std::wstring again = WaitForCard();
    ASSERT_FALSE(again.empty());
    EXPECT_TRUE(uitest::WaitFor([&] {
        for (const Notice& n : g_Notices)
            if (n.event == DBT_DEVICEARRIVAL && SameText(n.path, again))
                return true;
        return false;
    })) << "the arrival notice names the new interface";
    h = OpenInterface(again, GENERIC_READ | GENERIC_WRITE);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    HIDD_ATTRIBUTES attrs = {sizeof(attrs)};
    EXPECT_TRUE(HidD_GetAttributes(h, &attrs));
    EXPECT_EQ(kPid, attrs.ProductID);
    CloseHandle(h);

    UnregisterDeviceNotification(notify);
    DestroyWindow(hWnd);
}
