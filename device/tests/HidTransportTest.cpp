// The HID transport against simulated cards on the system's HID stack: search, open, overlapped
// reads and writes, unplugging and the system's device notices.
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
#include "SimPlugging.h"
#include "TestCard.h"
#include "uitest/MessagePump.h"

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
    // A write the driver cannot cancel stays with it (Wine's HID class): the writes after it find
    // the driver busy until the card reads again.
    for (DWORD e : errors)
        EXPECT_TRUE(e == ERROR_TIMEOUT || e == ERROR_BUSY) << e;
    EXPECT_NE(errors.end(), std::find(errors.begin(), errors.end(), static_cast<DWORD>(ERROR_TIMEOUT)));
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
    NoticeWindow window;
    ASSERT_TRUE(IsWindow(window.hWnd));
    ASSERT_EQ(1, CHidBase::RegisterNotification(window.hWnd));
    // Wine's listener for the system's device events joins a moment after the process's first
    // registration, on a thread of its own: a card plugged before that tells no window. A probe
    // card's arrival shows the listener is there before the card under test is plugged.
    ASSERT_TRUE(PlugProbeTillNoticed(sim, TestCardConfig(kPid + 7), [] {
        for (const auto& notice : NoticeWindow::Log())
            if (notice.event == DBT_DEVICEARRIVAL)
                return true;
        return false;
    })) << "the probe card's arrival";
    const int card = sim.AddCard(TestCardConfig(kPid + 4));
    ASSERT_GE(card, 0);
    const std::wstring first = sim.GetPath(card);
    CHidBase hid;
    ASSERT_EQ(1, hid.Open(first.c_str()));

    std::atomic<int> result{-1};
    std::thread reader([&] { result = hid.Read() ? 1 : 0; });
    const DWORD start = GetTickCount();
    sim.Unplug(card);
    reader.join();
    EXPECT_EQ(0, result.load());
    // The read has no time-out of its own, so returning at all means the unplug ended it; the
    // bound only catches a read that ends much later for another reason (a loaded machine can
    // take a couple of seconds to switch threads, and the system takes its time to remove the
    // device, so it is generous).
    EXPECT_LT(GetTickCount() - start, 30000u);
    int count = 0;
    EXPECT_FALSE(Contains(Search(CardConstants::kQx47Vid, kPid + 4, &count), first.c_str()));
    EXPECT_EQ(0, hid.Write(MakeRequest(130).data(), 40) && hid.Read());
    hid.Close();
    EXPECT_EQ(0, hid.Open(first.c_str()));

    sim.Replug(card);
    const std::wstring again = sim.GetPath(card);
    EXPECT_EQ(first, again) << "a card put back into its port keeps its path";
    EXPECT_TRUE(Contains(Search(CardConstants::kQx47Vid, kPid + 4, &count), again.c_str()));
    ASSERT_EQ(1, hid.Open(again.c_str()));
    ASSERT_EQ(1, hid.Write(MakeRequest(130).data(), 40));
    EXPECT_NE(nullptr, ReadCommand(hid, 131));

    // Other test programs plug and unplug their own cards meanwhile: only this card's notices
    // count. The system sends them on its own time, so they are waited for.
    auto noticed = [&](WPARAM event) {
        int n = 0;
        for (const auto& notice : NoticeWindow::Log())
            n += notice.event == event && lstrcmpiW(first.c_str(), notice.path.c_str()) == 0;
        return n;
    };
    EXPECT_TRUE(uitest::WaitFor([&] { return noticed(DBT_DEVICEREMOVECOMPLETE) == 1; })) << "the removal";
    EXPECT_TRUE(uitest::WaitFor([&] { return noticed(DBT_DEVICEARRIVAL) == 2; })) << "the plug and the replug";

    // Unregistered: no more notices.
    CHidBase::RegisterNotification(nullptr);
    sim.Unplug(card);
    EXPECT_FALSE(uitest::WaitFor([&] { return noticed(DBT_DEVICEREMOVECOMPLETE) > 1; }, 3000))
        << "a notice after the registration was taken away";
    EXPECT_EQ(0, CHidBase::RegisterNotification(reinterpret_cast<HWND>(0x1234)));
}

// A card that is no device of the system's HID stack (only the simulator's pipe) is neither found
// nor opened, and its plugging tells the program's windows nothing: the programs reach cards only
// through the system's HID class.
TEST(HidPorts, ACardOffTheSystemsHidStackIsNeitherFoundNorOpened)
{
    CCardSim sim;
    SimCardConfig cfg = TestCardConfig(kPid + 6);
    cfg.bSystemHid = false;
    const int card = sim.AddCard(cfg);
    ASSERT_GE(card, 0);
    wchar_t untouched[CHidBase::MAX_PATHS][CHidBase::PATH_CHARS];
    memset(untouched, 0x5A, sizeof(untouched));
    EXPECT_EQ(0, CHidBase::FindPaths(CardConstants::kQx47Vid, kPid + 6, untouched));
    EXPECT_EQ(0x5A5A, untouched[0][0]);

    // The pipe opens as a file, but it has no HID capabilities to read.
    HANDLE h = CreateFileW(sim.GetPath(card), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    int in = -1, out = -1;
    EXPECT_FALSE(CHidPorts::System().GetReportLengths(h, sim.GetPath(card), &in, &out));
    EXPECT_EQ(-1, in);
    CloseHandle(h);
    CHidBase hid;
    EXPECT_EQ(0, hid.Open(sim.GetPath(card)));
    EXPECT_FALSE(hid.IsOpen());

    NoticeWindow window;
    ASSERT_EQ(1, CHidBase::RegisterNotification(window.hWnd));
    sim.Unplug(card);
    sim.Replug(card);
    EXPECT_FALSE(uitest::WaitFor([&] {
        for (const auto& notice : NoticeWindow::Log())
            if (lstrcmpiW(notice.path.c_str(), sim.GetPath(card)) == 0)
                return true;
        return false;
    }, 3000)) << "a notice of the pipe";
    CHidBase::RegisterNotification(nullptr);
}
