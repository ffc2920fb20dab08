// The HID transport against simulated cards: search, open, overlapped reads and writes, unplugging
// and device notices.
#include <gtest/gtest.h>

#include <atomic>
#include <windows.h>
#include <dbt.h>
#include <set>
#include <string>
#include <thread>
#include <vector>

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

// Reads until a report with this command arrives (other tests' answers may be queued first).
const uint8_t* ReadCommand(CHidBase& hid, uint8_t command)
{
    for (int i = 0; i < 8; ++i) {
        const uint8_t* p = hid.Read();
        if (!p || p[0] == command)
            return p;
    }
    return nullptr;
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

TEST(HidTransport, FindsSimulatedCardsByVidAndPidBesideRealDevices)
{
    CCardSim sim;
    const int a = sim.AddCard(TestCardConfig(kPid));
    const int b = sim.AddCard(TestCardConfig(kPid));
    sim.AddCard(TestCardConfig(kPid + 1));
    int count = 0;
    auto paths = Search(0x2E47, kPid, &count);
    EXPECT_GE(count, 2);
    EXPECT_TRUE(Contains(paths, sim.GetPath(a)));
    EXPECT_TRUE(Contains(paths, sim.GetPath(b)));
    EXPECT_FALSE(Contains(paths, sim.GetPath(2)));

    // No match: nothing is written.
    wchar_t untouched[CHidBase::MAX_PATHS][CHidBase::PATH_CHARS];
    memset(untouched, 0x5A, sizeof(untouched));
    EXPECT_EQ(0, CHidBase::FindPaths(0x2E47, 0x0001, untouched));
    EXPECT_EQ(0x5A5A, untouched[0][0]);
    EXPECT_GE(CHidBase::FindPaths(0x2E47, kPid, nullptr), 2);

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
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&hid, t] {
            for (int i = 0; i < kEach; ++i) {
                auto req = MakeRequest(34, static_cast<uint16_t>(t << 8 | i));
                hid.Write(req.data(), 40);
            }
        });
    for (auto& th : threads)
        th.join();
    // The simulated card drains its pipe on its own thread; on a loaded machine that can lag the
    // writers by seconds. A lost write still fails below, only later.
    for (int i = 0; i < 500 && sim.GetStats(card).nRequests < kThreads * kEach; ++i)
        Sleep(20);
    EXPECT_EQ(0, sim.GetStats(card).nBadRequests);
    std::set<int> tags;
    for (const auto& r : sim.GetRequests(card))
        tags.insert(r[1] << 8 | r[2]);
    EXPECT_EQ(static_cast<size_t>(kThreads * kEach), tags.size());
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
    Sleep(100);
    const DWORD start = GetTickCount();
    sim.Unplug(card);
    reader.join();
    EXPECT_EQ(0, result.load());
    // The read has no time-out of its own, so returning at all means the unplug ended it; the
    // bound only catches a read that ends much later for another reason (a loaded machine can
    // take a couple of seconds to switch threads, so it is generous).
    EXPECT_LT(GetTickCount() - start, 10000u);
    int count = 0;
    EXPECT_FALSE(Contains(Search(0x2E47, kPid + 4, &count), sim.GetPath(card)));
    EXPECT_EQ(0, hid.Write(MakeRequest(130).data(), 40) && hid.Read());
    hid.Close();
    EXPECT_EQ(0, hid.Open(sim.GetPath(card)));

    sim.Replug(card);
    EXPECT_TRUE(Contains(Search(0x2E47, kPid + 4, &count), sim.GetPath(card)));
    ASSERT_EQ(1, hid.Open(sim.GetPath(card)));
    ASSERT_EQ(1, hid.Write(MakeRequest(130).data(), 40));
    EXPECT_NE(nullptr, ReadCommand(hid, 131));

    ASSERT_EQ(2u, NoticeWindow::Log().size());
    EXPECT_EQ(static_cast<WPARAM>(DBT_DEVICEREMOVECOMPLETE), NoticeWindow::Log()[0].event);
    EXPECT_EQ(static_cast<WPARAM>(DBT_DEVICEARRIVAL), NoticeWindow::Log()[1].event);
    EXPECT_EQ(0, lstrcmpiW(sim.GetPath(card), NoticeWindow::Log()[1].path.c_str()));

    // Unregistered: no more notices.
    CHidBase::RegisterNotification(nullptr);
    sim.Unplug(card);
    EXPECT_EQ(2u, NoticeWindow::Log().size());
    EXPECT_EQ(0, CHidBase::RegisterNotification(reinterpret_cast<HWND>(0x1234)));
}
