#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <thread>
#include <type_traits>
#include <vector>

#include "CardSim.h"
#include "CheckTable.h"
#include "HidDeviceList.h"
#include "PanelProtocolQX47.h"
#include "testsupport/SavedRegValue.h"
#include "testsupport/WaitFor.h"
// The device library's classes of the same names, seen in the same file: neither header may hide
// the other, whatever the include order.
#include "ProtocolQX47.h"

static_assert(!std::is_same_v<PanelHid::CProtocolQX47, ::CProtocolQX47>);
static_assert(!std::is_same_v<PanelHid::CHidBase, ::CHidBase>);
static_assert(std::is_base_of_v<PanelHid::CProtocol, PanelHid::CProtocolQX47>);
static_assert(std::is_base_of_v<::CProtocol, ::CProtocolQX47>);

namespace {

// Cards of the card's VID with PIDs of this program's own: the simulator's table is shared by
// every test program of the session, and others announce cards of their own at the same time.
constexpr uint16_t kPid = 0x47D0;
constexpr uint16_t kCrowdPid = 0x47D1;
constexpr const wchar_t* kRackKey = PanelHid::CProtocolQX47::kRackKey;

SimCardConfig PanelCard(bool strict, uint16_t pid = kPid)
{
    SimCardConfig cfg;
    cfg.wPID = pid;
    cfg.bStrict = strict;
    cfg.nFirmware = 0x23;
    cfg.nHardware = 0x12;
    cfg.wFirmwareYear = 2015;
    cfg.nFirmwareMonth = 11;
    cfg.nFirmwareDay = 30;
    return cfg;
}

// The requests without the repeats of a try that timed out (each try writes the same bytes
// again; on a busy machine an answer may come after the try gave up).
std::vector<std::vector<uint8_t>> Distinct(std::vector<std::vector<uint8_t>> requests)
{
    requests.erase(std::unique(requests.begin(), requests.end()), requests.end());
    return requests;
}

std::vector<int> Commands(const std::vector<std::vector<uint8_t>>& requests)
{
    std::vector<int> commands;
    for (const auto& r : requests)
        commands.push_back(r[0]);
    return commands;
}

std::vector<uint8_t> Pattern(int len)
{
    std::vector<uint8_t> data(static_cast<size_t>(len));
    for (int i = 0; i < len; ++i)
        data[static_cast<size_t>(i)] = static_cast<uint8_t>(i * 7 + 1);
    return data;
}

// The bulk data as the card received it: the 32 data bytes of each block, in block order.
std::vector<uint8_t> BulkOf(const std::vector<std::vector<uint8_t>>& requests, size_t* blocks)
{
    std::vector<uint8_t> data;
    *blocks = 0;
    for (const auto& r : requests) {
        if (r[0] != 40)
            continue;
        EXPECT_EQ(*blocks, static_cast<size_t>(r[1] << 8 | r[2])) << "blocks in index order";
        data.insert(data.end(), r.begin() + 4, r.begin() + 36);
        ++*blocks;
    }
    return data;
}

}  // namespace

// A card plugged into the simulator, the panel's device list set to its PID, and "RackMode"
// kept; every test runs against a card that echoes the request's bytes 1..2 and one that follows
// the protocol strictly.
class HidProtocolTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        CSavedRegValue::WriteDword(HKEY_CURRENT_USER, kRackKey, L"RackMode", 7);
        m_List.wPid = kPid;
        m_nCard = m_Sim.AddCard(PanelCard(GetParam()));
        ASSERT_GE(m_nCard, 0);
    }

    // Searches and opens the first card, as every use does.
    bool OpenFirst()
    {
        return RefreshHidList(m_List) == 1 && (OpenHidDevice(0, m_List), m_List.pProtocol != nullptr);
    }

    DWORD RackMode()
    {
        DWORD value = 0xFFFF;
        CSavedRegValue::ReadDword(HKEY_CURRENT_USER, kRackKey, L"RackMode", &value);
        return value;
    }

    CSavedRegValue m_Kept{HKEY_CURRENT_USER, kRackKey, L"RackMode"};
    CCardSim m_Sim;
    SHidDeviceList m_List;
    int m_nCard = -1;
};

INSTANTIATE_TEST_SUITE_P(Cards, HidProtocolTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Strict" : "Echoing"; });

TEST_P(HidProtocolTest, OpenConnectsThenReadsTheDeviceInformation)
{
    ASSERT_TRUE(OpenFirst());
    EXPECT_EQ((std::vector<int>{14, 130}), Commands(Distinct(m_Sim.GetRequests(m_nCard))));
    EXPECT_TRUE(m_Sim.GetStatus(m_nCard).bSession);
    uint8_t firmware = 0, hardware = 0;
    EXPECT_TRUE(QueryHidInfo(m_List, &firmware, 3));
    EXPECT_TRUE(QueryHidInfo(m_List, &hardware, 2));
    EXPECT_EQ(0x23, firmware);
    EXPECT_EQ(0x12, hardware);
    uint16_t date[3] = {};
    EXPECT_TRUE(m_List.pProtocol->GetInfo(5, date, sizeof(date)));
    EXPECT_EQ(2015, date[0]);
    EXPECT_EQ(11, date[1]);
    EXPECT_EQ(30, date[2]);
    EXPECT_EQ(2, m_Sim.CountHandlesInProcess(m_nCard)) << "one for the reads, one for the writes";
    CloseHidDevice(m_List);
    EXPECT_EQ(nullptr, m_List.pProtocol);
    EXPECT_TRUE(WaitFor([&] { return m_Sim.CountHandlesInProcess(m_nCard) == 0; })) << "both handles closed";
}

// The card's answer to the connect request comes after its try gave up on it: the card reads one
// connect request, and the session is the key the card holds (its information and mode commands
// unscramble right).
TEST_P(HidProtocolTest, ALateConnectAnswerStillGivesTheCardsSession)
{
    m_Sim.AddFault(m_nCard, SimFault::Delay, 1, 14, 300);
    ASSERT_TRUE(OpenFirst());
    EXPECT_EQ(1, m_Sim.CountRequests(m_nCard, 14));
    EXPECT_EQ(1, m_Sim.GetStatus(m_nCard).nSessions);
    uint8_t firmware = 0;
    EXPECT_TRUE(QueryHidInfo(m_List, &firmware, 3));
    EXPECT_EQ(0x23, firmware);
    EXPECT_TRUE(m_List.pProtocol->SetMode(1));
    EXPECT_EQ(1, m_Sim.GetStatus(m_nCard).nRackVst);
    CloseHidDevice(m_List);
}

TEST_P(HidProtocolTest, GetInfoNeedsRoomForItsItemAndAKnownKind)
{
    ASSERT_TRUE(OpenFirst());
    PanelHid::CProtocolQX47* p = m_List.pProtocol;
    uint8_t buf[32] = {};
    struct Case {
        int kind;
        int size;
        BOOL ok;
    };
    const Case cases[] = {{2, 1, TRUE}, {3, 1, TRUE}, {3, 0, FALSE}, {4, 1, TRUE}, {5, 5, FALSE}, {5, 6, TRUE},
                          {6, 1, TRUE}, {7, 1, FALSE}, {7, 2, TRUE}, {8, 2, TRUE}, {9, 19, FALSE}, {9, 20, TRUE},
                          {1, 32, FALSE}, {10, 32, FALSE}, {0, 32, FALSE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " size " << c.size);
        EXPECT_EQ(c.ok, p->GetInfo(c.kind, buf, c.size));
    }
    EXPECT_FALSE(p->GetInfo(3, nullptr, 1));
}

TEST_P(HidProtocolTest, SetModeWritesRackModeOnTheCardsAnswer)
{
    struct Case {
        int mode;
        BOOL sent;
        DWORD rackMode;
    };
    const Case cases[] = {{0, TRUE, 0}, {1, TRUE, 1}, {2, TRUE, 0}, {3, FALSE, 7}, {-1, FALSE, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode);
        CSavedRegValue::WriteDword(HKEY_CURRENT_USER, kRackKey, L"RackMode", 7);
        ASSERT_TRUE(OpenFirst());
        const int before = m_Sim.CountRequests(m_nCard, 34);
        EXPECT_EQ(c.sent, m_List.pProtocol->DoAction(0x10000 | 0, static_cast<uintptr_t>(c.mode), 0));
        if (c.sent) {
            EXPECT_LE(before + 1, m_Sim.CountRequests(m_nCard, 34));
        } else {
            EXPECT_EQ(before, m_Sim.CountRequests(m_nCard, 34));
        }
        if (c.sent) {
            EXPECT_EQ(c.mode, m_Sim.GetStatus(m_nCard).nRackVst) << "byte 4 as the card unscrambled it";
        }
        EXPECT_EQ(c.rackMode, RackMode());
        CloseHidDevice(m_List);
    }
    // On an account where no rack ever ran the key is not there yet: the switch is still kept.
    ASSERT_EQ(ERROR_SUCCESS, ::RegDeleteKeyW(HKEY_CURRENT_USER, kRackKey));
    ASSERT_TRUE(OpenFirst());
    EXPECT_TRUE(m_List.pProtocol->DoAction(0x10000 | 0, 1, 0));
    EXPECT_EQ(1u, RackMode());
    CloseHidDevice(m_List);
}

// Requests the card received from number `from` on, without the repeats of timed-out tries.
static std::vector<std::vector<uint8_t>> SentSince(CCardSim& sim, int card, size_t from)
{
    const std::vector<std::vector<uint8_t>> all = sim.GetRequests(card);
    return Distinct(std::vector<std::vector<uint8_t>>(all.begin() + static_cast<long>(std::min(from, all.size())), all.end()));
}

TEST_P(HidProtocolTest, BulkWritesAreFramedAsAHeaderAndPaddedBlocks)
{
    struct Case {
        int len;
        BOOL sent;
        std::vector<uint8_t> header;  // bytes 6..10: block count and length, big-endian
        size_t blocks;
    };
    const Case cases[] = {{33, TRUE, {0x00, 0x02, 0x00, 0x00, 0x21}, 2},
                          {1, TRUE, {0x00, 0x01, 0x00, 0x00, 0x01}, 1},
                          {64, TRUE, {0x00, 0x02, 0x00, 0x00, 0x40}, 2},
                          {0x10000, TRUE, {0x08, 0x00, 0x01, 0x00, 0x00}, 2048},
                          {0, FALSE, {}, 0},
                          {0x10001, FALSE, {}, 0}};
    ASSERT_TRUE(OpenFirst());
    const std::vector<uint8_t> data = Pattern(0x10001);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.len << " bytes");
        const size_t before = m_Sim.GetRequests(m_nCard).size();
        EXPECT_EQ(c.sent, m_List.pProtocol->DoAction(1, reinterpret_cast<uintptr_t>(data.data()), c.len));
        if (!c.sent) {
            // An answered request shows that anything sent before it has arrived.
            EXPECT_TRUE(m_List.pProtocol->DoAction(2, 0, 0));
            EXPECT_EQ((std::vector<int>{130}), Commands(SentSince(m_Sim, m_nCard, before)));
            continue;
        }
        const std::vector<std::vector<uint8_t>> sent = SentSince(m_Sim, m_nCard, before);
        ASSERT_EQ(c.blocks + 1, sent.size());
        EXPECT_EQ(38, sent[0][0]);
        EXPECT_EQ(c.header, std::vector<uint8_t>(sent[0].begin() + 6, sent[0].begin() + 11));
        size_t blocks = 0;
        const std::vector<uint8_t> bulk = BulkOf(sent, &blocks);
        EXPECT_EQ(c.blocks, blocks);
        EXPECT_TRUE(std::equal(data.begin(), data.begin() + c.len, bulk.begin())) << "the data in block order";
        EXPECT_EQ(std::vector<uint8_t>(bulk.size() - static_cast<size_t>(c.len), 0),
                  std::vector<uint8_t>(bulk.begin() + c.len, bulk.end())) << "the last block is padded with zeros";
    }
}

TEST_P(HidProtocolTest, ActionsWithoutDataOrOfUnknownKindSendNothing)
{
    ASSERT_TRUE(OpenFirst());
    const uint8_t data[8] = {};
    const size_t before = m_Sim.GetRequests(m_nCard).size();
    EXPECT_FALSE(m_List.pProtocol->DoAction(1, 0, 10));
    EXPECT_FALSE(m_List.pProtocol->DoAction(1, reinterpret_cast<uintptr_t>(data), -1));
    EXPECT_FALSE(m_List.pProtocol->DoAction(3, reinterpret_cast<uintptr_t>(data), 8));
    EXPECT_TRUE(m_List.pProtocol->DoAction(0x50002, 0, 0)) << "only the low 16 bits of the kind count";
    EXPECT_EQ((std::vector<int>{130}), Commands(SentSince(m_Sim, m_nCard, before)));
}

// Dropped, corrupt and refused answers cost a try each; five tries and the request fails.
TEST_P(HidProtocolTest, TransactRetriesUntilAValidAnswer)
{
    struct Case {
        SimFault fault;
        int count;
        BOOL ok;
    };
    const Case cases[] = {{SimFault::Drop, 2, TRUE}, {SimFault::Corrupt, 4, TRUE}, {SimFault::Refuse, 3, TRUE},
                          {SimFault::Drop, 5, FALSE}, {SimFault::Refuse, 5, FALSE}, {SimFault::Delay, 1, TRUE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "fault " << static_cast<int>(c.fault) << " x" << c.count);
        ASSERT_TRUE(OpenFirst());
        m_Sim.AddFault(m_nCard, c.fault, c.count, 34, 350);
        const int before = m_Sim.CountRequests(m_nCard, 34);
        EXPECT_EQ(c.ok, m_List.pProtocol->SetMode(1));
        // Each faulty answer costs one try (a busy machine may cost more, never beyond the five).
        const int tries = m_Sim.CountRequests(m_nCard, 34) - before;
        if (c.ok) {
            EXPECT_LE(c.count + 1, tries);
            EXPECT_GE(5, tries);
        } else {
            EXPECT_EQ(5, tries);
        }
        // The next request takes its own answer, not a late one of the request before.
        EXPECT_TRUE(m_List.pProtocol->WriteBlocks(Pattern(40).data(), 40));
        m_Sim.ClearFaults(m_nCard);
        CloseHidDevice(m_List);
    }
}

// A card that takes its reports slowly: every write waits for its report to go out (or is
// cancelled and counted as a failed try), so no request reaches the card cut or mixed.
TEST_P(HidProtocolTest, ASlowCardGetsEveryRequestWhole)
{
    CCardSim sim;
    SimCardConfig cfg = PanelCard(GetParam(), kCrowdPid);
    cfg.nInBufferReports = 1;
    const int card = sim.AddCard(cfg);
    SHidDeviceList list;
    list.wPid = kCrowdPid;
    ASSERT_EQ(1, RefreshHidList(list));
    OpenHidDevice(0, list);
    ASSERT_NE(nullptr, list.pProtocol);
    const std::vector<uint8_t> data = Pattern(200);
    sim.StallReading(card, 400);
    ASSERT_TRUE(list.pProtocol->WriteBlocks(data.data(), 200));
    EXPECT_EQ(0, sim.GetStats(card).nBadRequests);
    size_t blocks = 0;
    std::vector<uint8_t> bulk = BulkOf(Distinct(sim.GetRequests(card)), &blocks);
    bulk.resize(200);
    EXPECT_EQ(data, bulk);
}

// A write that the card does not take within its bound is cancelled and reported as failed, so
// the next write goes out whole and in order. A cancelled report never reaches the card; one the
// driver could not take back (the system's HID class cannot cancel a write) is told apart and
// reaches it once, whole, in its place.
TEST(HidTransport, AWriteTheCardDoesNotTakeIsCancelledAndReported)
{
    CCardSim sim;
    SimCardConfig cfg = PanelCard(true, kCrowdPid);
    cfg.nInBufferReports = 1;
    const int card = sim.AddCard(cfg);
    PanelHid::CHidBase hid;
    ASSERT_TRUE(hid.Open(sim.GetPath(card)));
    auto request = [](uint8_t tag) {
        std::vector<uint8_t> r(40, 0);
        r[0] = 130;
        r[4] = tag;
        r[39] = CheckTableSum(r.data(), 39);
        return r;
    };
    sim.StallReading(card, 4 * PanelHid::CHidBase::kWriteBoundMs);
    std::vector<uint8_t> accepted;
    uint8_t failed = 0;
    DWORD error = 0;
    for (uint8_t tag = 1; tag <= 4 && !failed; ++tag) {
        if (hid.Write(request(tag).data(), 40)) {
            accepted.push_back(tag);
        } else {
            failed = tag;
            error = GetLastError();
        }
    }
    ASSERT_NE(0, failed) << "the card's buffer filled and it read nothing";
    ASSERT_TRUE(error == ERROR_OPERATION_ABORTED || error == ERROR_TIMEOUT) << error;
    std::vector<uint8_t> expected = accepted;
    if (error == ERROR_TIMEOUT)
        expected.push_back(failed);  // kept by the driver: it goes out after the ones before
    ASSERT_TRUE(WaitFor([&] { return sim.GetStats(card).nRequests >= static_cast<int>(expected.size()); }, 20000));
    EXPECT_TRUE(hid.Write(request(9).data(), 40)) << "buffer and event are free again";
    expected.push_back(9);
    ASSERT_TRUE(WaitFor([&] { return sim.GetStats(card).nRequests >= static_cast<int>(expected.size()); }, 20000));
    std::vector<uint8_t> arrived;
    for (const std::vector<uint8_t>& r : sim.GetRequests(card))
        arrived.push_back(r[4]);
    EXPECT_EQ(expected, arrived) << "report " << int(failed) << " failed with error " << error;
    EXPECT_EQ(0, sim.GetStats(card).nBadRequests);
}

TEST(HidReply, CheckReplyNeedsCommandByte3AndCheck)
{
    PanelHid::CProtocolQX47 protocol;
    auto reply = [](uint8_t command, uint8_t byte3, bool sealed) {
        std::vector<uint8_t> r(40, 0);
        r[0] = command;
        r[3] = byte3;
        r[9] = 0x5A;
        r[39] = CheckTableSum(r.data(), 39) ^ (sealed ? 0 : 0x01);
        return r;
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> r;
        BOOL ok;
    };
    const Case cases[] = {{"valid", reply(35, 0xFF, true), TRUE},
                          {"byte 3 is 0x00", reply(35, 0x00, true), FALSE},
                          {"wrong command", reply(34, 0xFF, true), FALSE},
                          {"wrong check byte", reply(35, 0xFF, false), FALSE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.ok, protocol.CheckReply(c.r.data(), 35, 39));
    }
}

TEST(HidList, NoCardOpensNothing)
{
    SHidDeviceList list;
    list.wPid = 0x47DF;  // no card of this PID is ever plugged
    EXPECT_EQ(0, RefreshHidList(list));
    OpenHidDevice(0, list);
    EXPECT_EQ(nullptr, list.pProtocol);
    uint8_t out = 0;
    EXPECT_FALSE(QueryHidInfo(list, &out, 3));
}

TEST(HidList, AnIndexAtOrAboveTheCountIsRefused)
{
    CCardSim sim;
    const int card = sim.AddCard(PanelCard(false, kCrowdPid));
    SHidDeviceList list;
    list.wPid = kCrowdPid;
    ASSERT_EQ(1, RefreshHidList(list));
    OpenHidDevice(1, list);
    OpenHidDevice(-1, list);
    EXPECT_EQ(nullptr, list.pProtocol);
    OpenHidDevice(0, list);
    ASSERT_NE(nullptr, list.pProtocol);
    EXPECT_EQ((std::vector<int>{14, 130}), Commands(Distinct(sim.GetRequests(card)))) << "only the good index reached the card";
}

TEST(HidList, ElevenCardsAreCountedAndTenKept)
{
    CCardSim sim;
    std::vector<std::wstring> plugged;
    for (int i = 0; i < 11; ++i)
        plugged.push_back(sim.GetPath(sim.AddCard(PanelCard(false, kCrowdPid))));
    wchar_t paths[SHidDeviceList::MAX_DEVICES][SHidDeviceList::PATH_CHARS] = {};
    EXPECT_EQ(11, FindHidDevices(paths, CardConstants::kQx47Vid, kCrowdPid));
    SHidDeviceList list;
    list.wPid = kCrowdPid;
    EXPECT_EQ(10, RefreshHidList(list));
    EXPECT_EQ(10, list.nCount);
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NE(plugged.end(), std::find(plugged.begin(), plugged.end(), std::wstring(list.szPaths[i])));
        for (int j = 0; j < i; ++j)
            EXPECT_STRNE(list.szPaths[j], list.szPaths[i]);
    }
}

// Two threads that each open the card, use it and close it again, as a probe on the UI thread
// and a firmware worker do: under the list's lock neither ever uses an object the other freed.
TEST(HidList, ProbesAndWritesFromTwoThreadsNeverShareAFreedObject)
{
    CCardSim sim;
    const int card = sim.AddCard(PanelCard(true, kCrowdPid));
    SHidDeviceList list;
    list.wPid = kCrowdPid;
    constexpr int kRounds = 15;
    std::atomic<int> probes{0}, writes{0};
    const std::vector<uint8_t> data = Pattern(96);
    std::thread prober([&] {
        for (int i = 0; i < kRounds; ++i) {
            CCriticalSectionLock use(list.lock);
            RefreshHidList(list);
            OpenHidDevice(0, list);
            uint8_t firmware = 0;
            if (QueryHidInfo(list, &firmware, 3) && firmware == 0x23)
                ++probes;
            CloseHidDevice(list);
        }
    });
    std::thread writer([&] {
        for (int i = 0; i < kRounds; ++i) {
            CCriticalSectionLock use(list.lock);
            RefreshHidList(list);
            OpenHidDevice(0, list);
            if (list.pProtocol && list.pProtocol->DoAction(1, reinterpret_cast<uintptr_t>(data.data()), 96))
                ++writes;
            CloseHidDevice(list);
        }
    });
    prober.join();
    writer.join();
    EXPECT_EQ(kRounds, probes.load());
    EXPECT_EQ(kRounds, writes.load());
    EXPECT_EQ(0, sim.GetStats(card).nBadRequests);
    EXPECT_EQ(2 * kRounds, sim.GetStatus(card).nSessions);
}
