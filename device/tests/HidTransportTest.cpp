// The HID transport against simulated cards: search, open, overlapped reads and writes, unplugging
// and device notices.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <windows.h>
#include <dbt.h>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "HidPorts.h"
#include "SimCardTable.h"
#include "TestCard.h"

namespace {

constexpr uint16_t kPid = 0x47A1;

std::vector<std::wstring> Search(uint16_t vid, uint16_t pid, int* count)
{
    wchar_t paths[CHidBase::MAX_PATHS][CHidBase::PATH_CHARS] = {};
    *count = CHidBase::FindPaths(vid, pid, paths);
    std::vector<std::wstring> out;
    for (int i = 0; i < *count && i < CHidBase::MAX_PATHS; ++i)
        out.push_back(paths[i]);
    return out;
}

bool Contains(const std::vector<std::wstring>& paths, const wchar_t* path)
{
    for (const auto& p : paths)
        if (lstrcmpiW(p.c_str(), path) == 0)
            return true;
    return false;
}

// Records WM_DEVICECHANGE notices.
struct NoticeWindow {
    struct Notice {
        WPARAM event;
        std::wstring path;
    };
    static std::vector<Notice>& Log()
    {
        static std::vector<Notice> log;
        return log;
    }
    static LRESULT CALLBACK Proc(HWND h, UINT msg, WPARAM w, LPARAM l)
    {
        if (msg == WM_DEVICECHANGE && l) {
            auto* hdr = reinterpret_cast<DEV_BROADCAST_HDR*>(l);
            if (hdr->dbch_devicetype == DBT_DEVTYP_DEVICEINTERFACE)
                Log().push_back({w, reinterpret_cast<DEV_BROADCAST_DEVICEINTERFACE_W*>(l)->dbcc_name});
            return TRUE;
        }
        return DefWindowProcW(h, msg, w, l);
    }
    HWND hWnd;
    NoticeWindow()
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"QX47HidNoticeTest";
        RegisterClassW(&wc);
        hWnd = CreateWindowW(wc.lpszClassName, L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance, nullptr);
        Log().clear();
    }
    ~NoticeWindow() { DestroyWindow(hWnd); }
};

}  // namespace

TEST(HidTransport, FindsSimulatedCardsByVidAndPid)
{
    CCardSim sim;
    const int a = sim.AddCard(TestCardConfig(kPid));
    const int b = sim.AddCard(TestCardConfig(kPid));
    sim.AddCard(TestCardConfig(kPid + 1));
    int count = 0;
    auto paths = Search(CardConstants::kQx47Vid, kPid, &count);
    EXPECT_GE(count, 2);
    EXPECT_TRUE(Contains(paths, sim.GetPath(a)));
    EXPECT_TRUE(Contains(paths, sim.GetPath(b)));
    EXPECT_FALSE(Contains(paths, sim.GetPath(2)));

    // No match: nothing is written.
    wchar_t untouched[CHidBase::MAX_PATHS][CHidBase::PATH_CHARS];
    memset(untouched, 0x5A, sizeof(untouched));
    EXPECT_EQ(0, CHidBase::FindPaths(CardConstants::kQx47Vid, 0x0001, untouched));
    EXPECT_EQ(0x5A5A, untouched[0][0]);
    EXPECT_GE(CHidBase::FindPaths(CardConstants::kQx47Vid, kPid, nullptr), 2);

    wchar_t instance[32];
    DevDesc::InstanceFromPath(sim.GetPath(b), instance, 32);
    EXPECT_EQ(7u, wcslen(instance));
}

TEST(HidTransport, OpensAndMovesReportsWithOverlappedIo)
{
    CCardSim sim;
    const int card = sim.AddCard(TestCardConfig(kPid + 2));
    CHidBase hid;
    ASSERT_EQ(1, hid.Open(sim.GetPath(card)));
    EXPECT_EQ(41, hid.GetInLen());
    EXPECT_EQ(41, hid.GetOutLen());
    EXPECT_EQ(0, hid.Open(sim.GetPath(card)));  // already open: refused, still open
    EXPECT_TRUE(hid.IsOpen());

    auto req = MakeRequest(130, 0x0102);
    EXPECT_EQ(0, hid.Write(req.data(), 41));  // the report ID needs the 41st byte
    EXPECT_EQ(0, hid.Write(req.data(), 0));
    ASSERT_EQ(1, hid.Write(req.data(), 40));
    const uint8_t* answer = ReadCommand(hid, 131);
    ASSERT_NE(nullptr, answer);
    EXPECT_EQ(0x01, answer[1]);
    EXPECT_EQ(0x02, answer[2]);
    EXPECT_EQ(0xFF, answer[3]);
    EXPECT_EQ(3, answer[10]);  // DSP code of a DSP 502 card
    EXPECT_TRUE(ReportCheck::IsSealed(answer));
    hid.Close();
    EXPECT_FALSE(hid.IsOpen());
    EXPECT_EQ(nullptr, hid.Read());
    EXPECT_EQ(0, hid.Write(req.data(), 40));
}

TEST(HidTransport, WritesFromSeveralThreadsArriveWhole)
{
    CCardSim sim;
    const int card = sim.AddCard(TestCardConfig(kPid + 3));
    CHidBase hid;
    ASSERT_EQ(1, hid.Open(sim.GetPath(card)));
    constexpr int kThreads = 4, kEach = 40;
    std::atomic<int> failed{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&hid, &failed, t] {
            for (int i = 0; i < kEach; ++i) {
                auto req = MakeRequest(34, static_cast<uint16_t>(t << 8 | i));
                failed += hid.Write(req.data(), 40) ? 0 : 1;
            }
        });
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(0, failed.load()) << "the card reads all the time, so every write completes";
    EXPECT_TRUE(WaitFor([&] { return sim.GetStats(card).nRequests >= kThreads * kEach; }, 60000));
    EXPECT_EQ(0, sim.GetStats(card).nBadRequests);
    std::set<int> tags;
    for (const auto& r : sim.GetRequests(card))
        tags.insert(r[1] << 8 | r[2]);
    EXPECT_EQ(static_cast<size_t>(kThreads * kEach), tags.size());
}

// Writers that outrun a card which stops reading: every write either reaches the card or is
// reported failed with its reason; none is reported done and then lost.
TEST(HidTransport, WritesToASlowCardArriveOrReportFailure)
{
    CCardSim sim;
    SimCardConfig cfg = TestCardConfig(kPid + 5);
    cfg.nInBufferReports = 2;
    const int card = sim.AddCard(cfg);
    CHidBase hid;
    ASSERT_EQ(1, hid.Open(sim.GetPath(card)));
    hid.SetWriteTimeout(100);
    sim.StallReading(card, 1500);
    constexpr int kThreads = 3, kEach = 8;
    std::mutex lock;
    std::set<int> done;
    std::vector<DWORD> errors;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                const int tag = t << 8 | i;
                const int ok = hid.Write(MakeRequest(34, static_cast<uint16_t>(tag)).data(), 40);
                const DWORD error = GetLastError();
                std::lock_guard<std::mutex> guard(lock);
                if (ok)
                    done.insert(tag);
                else
                    errors.push_back(error);
            }
        });
    for (auto& th : threads)
        th.join();
    EXPECT_FALSE(errors.empty()) << "the stall outlasts a write's time-out";
    for (DWORD e : errors)
        EXPECT_EQ(static_cast<DWORD>(ERROR_TIMEOUT), e);
    auto arrived = [&] {
        std::set<int> tags;
        for (const auto& r : sim.GetRequests(card))
            tags.insert(r[1] << 8 | r[2]);
        return tags;
    };
    EXPECT_TRUE(WaitFor([&] {
        const std::set<int> got = arrived();
        return std::includes(got.begin(), got.end(), done.begin(), done.end());
    }, 30000)) << done.size() << " writes reported done";
    EXPECT_EQ(0, sim.GetStats(card).nBadRequests);
}

TEST(HidTransport, UnplugEndsReadsAndReplugComesBackWithNotices)
{
    CCardSim sim;
    const int card = sim.AddCard(TestCardConfig(kPid + 4));
    NoticeWindow window;
    ASSERT_TRUE(IsWindow(window.hWnd));
    ASSERT_EQ(1, CHidBase::RegisterNotification(window.hWnd));
    CHidBase hid;
    ASSERT_EQ(1, hid.Open(sim.GetPath(card)));

    std::atomic<int> result{-1};
    std::thread reader([&] { result = hid.Read() ? 1 : 0; });
    const DWORD start = GetTickCount();
    sim.Unplug(card);
    reader.join();
    EXPECT_EQ(0, result.load());
    // The read has no time-out of its own, so returning at all means the unplug ended it; the
    // bound only catches a read that ends much later for another reason (a loaded machine can
    // take a couple of seconds to switch threads, so it is generous).
    EXPECT_LT(GetTickCount() - start, 10000u);
    int count = 0;
    EXPECT_FALSE(Contains(Search(CardConstants::kQx47Vid, kPid + 4, &count), sim.GetPath(card)));
    EXPECT_EQ(0, hid.Write(MakeRequest(130).data(), 40) && hid.Read());
    hid.Close();
    EXPECT_EQ(0, hid.Open(sim.GetPath(card)));

    sim.Replug(card);
    EXPECT_TRUE(Contains(Search(CardConstants::kQx47Vid, kPid + 4, &count), sim.GetPath(card)));
    ASSERT_EQ(1, hid.Open(sim.GetPath(card)));
    ASSERT_EQ(1, hid.Write(MakeRequest(130).data(), 40));
    EXPECT_NE(nullptr, ReadCommand(hid, 131));

    // Other test programs plug and unplug their own cards meanwhile: only this card's notices count.
    auto ours = [&] {
        std::vector<WPARAM> events;
        for (const auto& notice : NoticeWindow::Log())
            if (lstrcmpiW(sim.GetPath(card), notice.path.c_str()) == 0)
                events.push_back(notice.event);
        return events;
    };
    const std::vector<WPARAM> expected{DBT_DEVICEREMOVECOMPLETE, DBT_DEVICEARRIVAL};
    EXPECT_EQ(expected, ours());

    // Unregistered: no more notices.
    CHidBase::RegisterNotification(nullptr);
    const size_t logged = NoticeWindow::Log().size();
    sim.Unplug(card);
    EXPECT_EQ(logged, NoticeWindow::Log().size());
    EXPECT_EQ(0, CHidBase::RegisterNotification(reinterpret_cast<HWND>(0x1234)));
}

namespace {

// For one scope this process sees a machine on which the simulator never registered itself:
// HKEY_LOCAL_MACHINE is overridden by an empty key of the test's own.
class UnregisteredSimulator {
public:
    UnregisteredSimulator()
    {
        RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr, &m_hKey, nullptr);
        m_bOverridden = m_hKey && RegOverridePredefKey(HKEY_LOCAL_MACHINE, m_hKey) == ERROR_SUCCESS;
    }
    ~UnregisteredSimulator()
    {
        if (m_bOverridden)
            RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
        if (m_hKey)
            RegCloseKey(m_hKey);
        RegDeleteKeyW(HKEY_CURRENT_USER, kKey);
    }
    bool Active() const { return m_bOverridden; }

private:
    static constexpr const wchar_t* kKey = L"Software\\QX47 Device Tests\\Empty machine";
    HKEY m_hKey = nullptr;
    bool m_bOverridden = false;
};

bool TableListsWindow(HWND hWnd)
{
    SimCardTable::View table(false);
    if (!table)
        return false;
    for (uint32_t w : table->hWindows)
        if (w == HandleToULong(hWnd))
            return true;
    return false;
}

}  // namespace

TEST(HidPorts, SystemHidClassFindsNoCardAndOpensNoPipe)
{
    wchar_t untouched[CHidBase::MAX_PATHS][CHidBase::PATH_CHARS];
    memset(untouched, 0x5A, sizeof(untouched));
    EXPECT_EQ(0, CHidPorts::System().FindPaths(CardConstants::kQx47Vid, CardConstants::kQx47Pid, untouched, CHidBase::MAX_PATHS));
    EXPECT_EQ(0x5A5A, untouched[0][0]);
    // A simulated card's pipe is no HID interface: it has no capabilities to read.
    CCardSim sim;
    const int card = sim.AddCard(TestCardConfig(kPid + 6));
    HANDLE h = CreateFileW(sim.GetPath(card), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    int in = -1, out = -1;
    EXPECT_FALSE(CHidPorts::System().GetReportLengths(h, sim.GetPath(card), &in, &out));
    EXPECT_EQ(-1, in);
    CloseHandle(h);
}

TEST(HidPorts, WithoutTheSimulatorRegisteredItsTableIsNeverAsked)
{
    ASSERT_TRUE(CHidPorts::IsSimulatorRegistered()) << "the test session registers the card simulator";
    CCardSim sim;
    const int card = sim.AddCard(TestCardConfig(kPid + 7));
    NoticeWindow window;
    {
        UnregisteredSimulator machine;
        ASSERT_TRUE(machine.Active());
        EXPECT_FALSE(CHidPorts::IsSimulatorRegistered());
        EXPECT_EQ(&CHidPorts::System(), &CHidPorts::Current());
        EXPECT_EQ(0, CHidBase::FindPaths(CardConstants::kQx47Vid, kPid + 7, nullptr)) << "the simulated card is not listed";
        CHidBase hid;
        EXPECT_EQ(0, hid.Open(sim.GetPath(card))) << "nor opened";
        CHidBase::RegisterNotification(window.hWnd);
        EXPECT_FALSE(TableListsWindow(window.hWnd)) << "the window was not put into the simulator's table";
        // The simulator tells the windows of its table before Unplug returns.
        sim.Unplug(card);
        EXPECT_TRUE(NoticeWindow::Log().empty());
        CHidBase::RegisterNotification(nullptr);
    }
    // Registered again: the same calls reach the simulator.
    sim.Replug(card);
    EXPECT_EQ(1, CHidBase::FindPaths(CardConstants::kQx47Vid, kPid + 7, nullptr));
    ASSERT_EQ(1, CHidBase::RegisterNotification(window.hWnd));
    EXPECT_TRUE(TableListsWindow(window.hWnd));
    sim.Unplug(card);
    EXPECT_EQ(1u, NoticeWindow::Log().size());
    CHidBase::RegisterNotification(nullptr);
    EXPECT_FALSE(TableListsWindow(window.hWnd));
}
