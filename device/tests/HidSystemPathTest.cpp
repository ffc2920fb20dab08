// The device library's HID transport on the system's path: a simulated card made a HID device of
// the system's HID class by the test kit's driver, found by the system port (SetupAPI,
// HidD_GetAttributes), opened with its capabilities (HidP_GetCaps) and used with overlapped
// ReadFile and WriteFile, CancelIoEx and the system's device notices. The error cases of that
// path: a card that vanishes under a pending read, a write the card does not take (cancelled and
// reported), and a device whose reports are longer than the transport takes.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>
#include <windows.h>
#include <dbt.h>

#include "HidPorts.h"
#include "SimPlugging.h"
#include "TestCard.h"
#include "uitest/MessagePump.h"

namespace {

constexpr uint16_t kPid = 0x47D1;

SimCardConfig SystemCard(uint16_t pid)
{
    SimCardConfig cfg = TestCardConfig(pid);
    cfg.bSystemHid = true;
    return cfg;
}

std::vector<std::wstring> SystemPaths(uint16_t pid)
{
    wchar_t paths[CHidBase::MAX_PATHS][CHidBase::PATH_CHARS] = {};
    const int n = CHidPorts::System().FindPaths(CardConstants::kQx47Vid, pid, paths, CHidBase::MAX_PATHS);
    std::vector<std::wstring> out;
    for (int i = 0; i < n && i < CHidBase::MAX_PATHS; ++i)
        out.push_back(paths[i]);
    return out;
}

// The card's one interface, once the system's HID class made it.
std::wstring WaitForInterface(uint16_t pid)
{
    std::vector<std::wstring> paths;
    EXPECT_TRUE(WaitFor([&] { return (paths = SystemPaths(pid)).size() == 1; }, 30000)) << paths.size() << " found";
    return paths.empty() ? std::wstring() : paths[0];
}

std::string Narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }

using Notice = HeardNotice;
std::vector<Notice> g_Notices;

LRESULT CALLBACK NoticeProc(HWND h, UINT msg, WPARAM w, LPARAM l)
{
    if (msg == WM_DEVICECHANGE && l) {
        const auto* hdr = reinterpret_cast<const DEV_BROADCAST_HDR*>(l);
        if (hdr->dbch_devicetype == DBT_DEVTYP_DEVICEINTERFACE)
            g_Notices.push_back({w, reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE_W*>(l)->dbcc_name});
        return TRUE;
    }
    return DefWindowProcW(h, msg, w, l);
}

bool Noticed(WPARAM event, const std::wstring& path)
{
    for (const Notice& n : g_Notices)
        if (n.event == event && lstrcmpiW(n.path.c_str(), path.c_str()) == 0)
            return true;
    return false;
}

class HidSystemPath : public ::testing::Test {
protected:

    int AddCard(const SimCardConfig& cfg)
    {
        const int card = m_Sim.AddCard(cfg);
        EXPECT_GE(card, 0) << "the test prefix installs the kit's HID driver (scripts/register-sims): "
                           << Narrow(m_Sim.GetAddError());
        return card;
    }

    CCardSim m_Sim;
};

}  // namespace

TEST_F(HidSystemPath, FindsOpensAndMovesReports)
{
    const int card = AddCard(SystemCard(kPid));
    ASSERT_GE(card, 0);
    const std::wstring path = WaitForInterface(kPid);
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path, std::wstring(m_Sim.GetPath(card))) << "the simulator names the interface the system made";
    CHidBase hid;
    ASSERT_EQ(1, hid.Open(path.c_str())) << Narrow(path);
    EXPECT_EQ(41, hid.GetInLen()) << "from the interface's capabilities";
    EXPECT_EQ(41, hid.GetOutLen());
    for (uint16_t tag : {0x0102, 0x0304}) {
        SCOPED_TRACE(tag);
        const auto req = MakeRequest(130, tag);
        ASSERT_EQ(1, hid.Write(req.data(), 40)) << "error " << hid.GetLastWriteError();
        const uint8_t* answer = ReadCommand(hid, 131);
        ASSERT_NE(nullptr, answer);
        EXPECT_EQ(tag >> 8, answer[1]);
        EXPECT_EQ(tag & 0xFF, answer[2]);
        EXPECT_EQ(0xFF, answer[3]);
        EXPECT_EQ(3, answer[10]) << "DSP code of a DSP 502 card";
        EXPECT_TRUE(ReportCheck::IsSealed(answer));
    }
    EXPECT_EQ(2, m_Sim.GetStats(card).nRequests);
    EXPECT_EQ(0, m_Sim.GetStats(card).nBadRequests);
}

TEST_F(HidSystemPath, UnplugEndsAPendingReadAndTheSystemsNoticesFollowThePlug)
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = NoticeProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"QX47HidSystemPathNotices";
    RegisterClassW(&wc);
    HWND hWnd = CreateWindowW(wc.lpszClassName, L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_TRUE(hWnd);
    g_Notices.clear();
    ASSERT_EQ(1, CHidPorts::System().RegisterNotification(hWnd));
    ASSERT_TRUE(PlugProbeTillNoticed(m_Sim, SystemCard(kPid + 4), [] {
        return std::any_of(g_Notices.begin(), g_Notices.end(),
                           [](const Notice& n) { return n.event == DBT_DEVICEARRIVAL; });
    })) << "a probe card's arrival was noticed";

    const int card = AddCard(SystemCard(kPid + 1));
    ASSERT_GE(card, 0);
    const std::wstring path = WaitForInterface(kPid + 1);
    ASSERT_FALSE(path.empty());
    CHidBase hid;
    ASSERT_EQ(1, hid.Open(path.c_str()));

    std::atomic<int> result{-1};
    std::thread reader([&] { result = hid.Read() ? 1 : 0; });
    ASSERT_TRUE(PlugWhilePumping(m_Sim, card, false));
    EXPECT_TRUE(uitest::WaitFor([&] { return result.load() != -1; })) << "the pending read ends with the card";
    reader.join();
    EXPECT_EQ(0, result.load());
    EXPECT_TRUE(uitest::WaitFor([&] { return Noticed(DBT_DEVICEREMOVECOMPLETE, path); })) << "the removal notice; heard:" << DescribeNotices(g_Notices);
    EXPECT_EQ(0, hid.Write(MakeRequest(130).data(), 40)) << "the vanished card takes no write";
    EXPECT_TRUE(SystemPaths(kPid + 1).empty());
    hid.Close();

    ASSERT_TRUE(PlugWhilePumping(m_Sim, card, true));
    const std::wstring again = WaitForInterface(kPid + 1);
    ASSERT_FALSE(again.empty());
    EXPECT_TRUE(uitest::WaitFor([&] { return Noticed(DBT_DEVICEARRIVAL, again); })) << "the arrival after the replug; heard:" << DescribeNotices(g_Notices);
    ASSERT_EQ(1, hid.Open(again.c_str()));
    ASSERT_EQ(1, hid.Write(MakeRequest(130, 0x0506).data(), 40));
    EXPECT_NE(nullptr, ReadCommand(hid, 131));

    CHidPorts::System().RegisterNotification(nullptr);
    DestroyWindow(hWnd);
}

// A read that another thread cancels (as the reader's stop and the card's close do) ends with
// nothing, and the handle reads on: the next request's answer arrives. On a system without
// CancelIoEx (DeviceSystemHidTests-xp) the reader thread cancels its own read when told.
TEST_F(HidSystemPath, AReadCancelledFromAnotherThreadEndsAndTheHandleReadsOn)
{
    const int card = AddCard(SystemCard(kPid + 5));
    ASSERT_GE(card, 0);
    const std::wstring path = WaitForInterface(kPid + 5);
    ASSERT_FALSE(path.empty());
    CHidBase hid;
    ASSERT_EQ(1, hid.Open(path.c_str()));

    std::atomic<int> result{-1};
    std::thread reader([&] { result = hid.Read() ? 1 : 0; });
    // Told again until the read ended, as its callers do: a cancel that comes before the reader
    // issued its read finds nothing to cancel.
    EXPECT_TRUE(WaitFor([&] {
        hid.CancelRead();
        return result.load() != -1;
    })) << "the cancelled read ends";
    reader.join();
    EXPECT_EQ(0, result.load()) << "a cancelled read gives no report";
    ASSERT_EQ(1, hid.Write(MakeRequest(130, 0x0708).data(), 40)) << "error " << hid.GetLastWriteError();
    const uint8_t* answer = ReadCommand(hid, 131);
    ASSERT_NE(nullptr, answer) << "the handle reads on";
    EXPECT_EQ(0x07, answer[1]);
    EXPECT_EQ(0x08, answer[2]);
}

// Writers that outrun a card which stops reading: a write the card does not take within the
// time-out is cancelled and reported as timed out; every write reported done reaches the card.
TEST_F(HidSystemPath, AWriteTheCardDoesNotTakeIsReportedTimedOut)
{
    SimCardConfig cfg = SystemCard(kPid + 2);
    cfg.nInBufferReports = 1;
    const int card = AddCard(cfg);
    ASSERT_GE(card, 0);
    const std::wstring path = WaitForInterface(kPid + 2);
    ASSERT_FALSE(path.empty());
    CHidBase hid;
    ASSERT_EQ(1, hid.Open(path.c_str()));
    hid.SetWriteTimeout(100);
    m_Sim.StallReading(card, 3000);
    std::set<int> done;
    std::vector<DWORD> errors;
    for (int i = 0; i < 12 && errors.empty(); ++i) {
        if (hid.Write(MakeRequest(34, static_cast<uint16_t>(i)).data(), 40))
            done.insert(i);
        else
            errors.push_back(hid.GetLastWriteError());
    }
    ASSERT_FALSE(errors.empty()) << "the stall outlasts a write's time-out";
    EXPECT_EQ(static_cast<DWORD>(ERROR_TIMEOUT), errors[0]);
    // Once the card reads again, writes go through again.
    EXPECT_TRUE(WaitFor([&] { return hid.Write(MakeRequest(34, 0x100).data(), 40) == 1; }, 30000));
    EXPECT_TRUE(WaitFor([&] {
        std::set<int> got;
        for (const auto& r : m_Sim.GetRequests(card))
            got.insert(r[1] << 8 | r[2]);
        for (int tag : done)
            if (!got.count(tag))
                return false;
        return got.count(0x100) == 1;
    }, 30000)) << done.size() << " writes reported done";
    EXPECT_EQ(0, m_Sim.GetStats(card).nBadRequests);
}

// Devices whose reports the transport cannot carry are found but not opened.
TEST_F(HidSystemPath, ADeviceWithReportsLongerThanTheTransportTakesIsNotOpened)
{
    SimCardConfig cfg = SystemCard(kPid + 3);
    cfg.nHidReportLen = CHidBase::BUF_LEN + 1;
    const int card = AddCard(cfg);
    ASSERT_GE(card, 0);
    const std::wstring path = WaitForInterface(kPid + 3);
    ASSERT_FALSE(path.empty());
    CHidBase hid;
    EXPECT_EQ(0, hid.Open(path.c_str()));
    EXPECT_FALSE(hid.IsOpen());
    EXPECT_EQ(0, m_Sim.GetStats(card).nRequests);
}
