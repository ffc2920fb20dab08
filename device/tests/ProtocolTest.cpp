// The report protocol: check byte, request and answer matching, retries and time-outs, unasked
// reports, and requests from several threads, against the card simulator.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "TestCard.h"

TEST(ReportCheck, TableAndExamples)
{
    const uint8_t basis[8] = {0x31, 0x62, 0xC4, 0x88, 0x21, 0x73, 0xE6, 0xCC};
    for (int bit = 0; bit < 8; ++bit)
        EXPECT_EQ(basis[bit], ReportCheck::kTable[1 << bit]);
    EXPECT_EQ(0, ReportCheck::kTable[0]);
    for (int i = 0; i < 256; ++i)
        for (int j : {1, 6, 0x81, 0xFF})
            ASSERT_EQ(ReportCheck::kTable[i ^ j], ReportCheck::kTable[i] ^ ReportCheck::kTable[j]);
    uint8_t zero[40] = {};
    EXPECT_EQ(0xFF, ReportCheck::Compute(zero, 39));
    // Command 130 alone: c = T[130] = T[128] ^ T[2] = 0xCC ^ 0x62 = 0xAE, then 38 zero bytes.
    uint8_t info[40] = {130};
    uint8_t c = 0xAE;
    for (int i = 0; i < 38; ++i)
        c = ReportCheck::kTable[c];
    EXPECT_EQ(static_cast<uint8_t>(~c), ReportCheck::Compute(info, 39));
}

namespace {

// The try of a case that checks a time-out: the card leaves it unanswered, or answers too late.
constexpr int kTimeout = 100;
// What a request that must be answered gives the card: a busy machine can hold an answer back far
// beyond a try of kTimeout, and a slow answer is an answer all the same.
constexpr int kAnswerMs = 10000;
// Tries of kTimeout that together give the card kAnswerMs: a try that times out writes again, and a
// late answer of an earlier try completes the request.
constexpr int kTriesForAnAnswer = kAnswerMs / kTimeout;
// The late-answer cases time the card's answers against the tries in this unit. An answer owed
// after its request is waited for two of that request's tries: with this unit a busy machine may
// hold an answer back for a second and more before it is taken for another request's, where a unit
// of kTimeout left it 200 ms.
constexpr int kLateUnit = 5 * kTimeout;

// Every case runs against a card that follows the report protocol strictly (its answers echo
// nothing of the request) and against one that echoes the request's bytes 1..2.
class ProtocolTest : public ::testing::TestWithParam<bool> {
protected:
    static constexpr uint16_t kPid = 0x47B0;
    CCardSim m_Sim;
    int m_nCard = -1;
    CHidReader m_Reader;
    std::unique_ptr<CTestProtocol> m_pProtocol;
    SimCardStats m_WarmUp;  // the card's counts once its first answer came

    bool Strict() const { return GetParam(); }

    void SetUp() override { Connect(SimCardConfig()); }

    // The card under test, with the parameter's strictness, served by a reader.
    void Connect(SimCardConfig cfg)
    {
        cfg.wVID = CardConstants::kQx47Vid;
        cfg.wPID = kPid;
        cfg.bStrict = Strict();
        m_nCard = m_Sim.AddCard(cfg);
        ASSERT_GE(m_nCard, 0);
        m_pProtocol = std::make_unique<CTestProtocol>();
        m_pProtocol->OpenCard(CardConstants::kQx47Vid, kPid);
        ASSERT_EQ(1, m_pProtocol->OpenHid(m_Sim.GetPath(m_nCard)));
        ASSERT_EQ(1, m_Reader.Start());
        m_Reader.SetProtocol(m_pProtocol.get());
        ASSERT_EQ(1, m_pProtocol->WaitTakenByReader(10000));
        // The system's HID stack can take a good part of a second over the first answer on a fresh
        // handle; the cases time later answers in tenths of a second.
        uint8_t reply[64];
        ASSERT_EQ(1, m_pProtocol->Request(MakeRequest(130, 0).data(), reply, 1, 10000));
        m_WarmUp = m_Sim.GetStats(m_nCard);
    }

    void TearDown() override
    {
        m_pProtocol->CloseCard();
        m_Reader.SetProtocol(nullptr);
        EXPECT_EQ(1, m_Reader.Stop());
    }

    int Ask(uint8_t command, uint16_t tag, int tries, int timeout, uint8_t* reply = nullptr)
    {
        uint8_t buf[64];
        auto req = MakeRequest(command, tag);
        return m_pProtocol->Request(req.data(), reply ? reply : buf, tries, timeout);
    }
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(Card, ProtocolTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Strict" : "Echoing"; });

TEST_P(ProtocolTest, AnswerIsMatchedByItsCommand)
{
    uint8_t reply[64];
    memset(reply, 0xEE, sizeof(reply));
    ASSERT_EQ(1, Ask(130, 0x0007, 1, kAnswerMs, reply));
    EXPECT_EQ(131, reply[0]);
    EXPECT_EQ(Strict() ? 0 : 7, reply[2]) << "what the card put there; the host does not look at it";
    EXPECT_EQ(3, reply[10]);
    const int year = (reply[4] * 16 + (reply[5] >> 4)) % 10000;
    EXPECT_EQ(2014, year);
    EXPECT_EQ(0, reply[40]);  // the whole 64-byte buffer was cleared
    EXPECT_EQ(1, m_pProtocol->CheckReply(reply, 131, 39));
    EXPECT_EQ(0, m_pProtocol->CheckReply(reply, 130, 39));
}

TEST_P(ProtocolTest, AnswerValidityFollowsCheckByteCommandAndMark)
{
    // The answer rule looks at bytes 0, 3 and 39 only; whatever bytes 1..2 hold is accepted.
    struct Case {
        const char* name;
        int at;          // byte changed after sealing (-1: none)
        uint8_t value;
        bool reseal;
        int expected;
    };
    const Case cases[] = {
        {"valid", -1, 0, false, 1},
        {"sequence bytes differ", 1, 0x12, true, 1},
        {"wrong command", 0, 132, true, 0},
        {"byte 3 not 0xFF", 3, 0x00, true, 0},
        {"check byte wrong", 39, 0x00, false, 0},
        {"data changed after sealing", 20, 0x55, false, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        uint8_t answer[40] = {131, 0, 0, 0xFF, 1, 2, 3};
        ReportCheck::Seal(answer);
        if (k.at >= 0)
            answer[k.at] = k.value;
        if (k.reseal)
            ReportCheck::Seal(answer);
        EXPECT_EQ(k.expected, m_pProtocol->CheckReply(answer, 131, 39));
    }
}

TEST_P(ProtocolTest, RetriesUntilAnsweredAndGivesUpAfterTheLastTry)
{
    m_Sim.AddFault(m_nCard, SimFault::Drop, 2);
    EXPECT_EQ(1, Ask(34, 0, kTriesForAnAnswer, kTimeout));
    const int writes = m_Sim.CountRequests(m_nCard, 34);
    EXPECT_GE(writes, 3) << "each dropped answer was asked for again";
    EXPECT_LT(writes, kTriesForAnAnswer) << "the tries stop with the answer";

    m_Sim.AddFault(m_nCard, SimFault::Drop, 3, 22);
    const DWORD start = GetTickCount();
    EXPECT_EQ(0, Ask(22, 0, 3, kTimeout));
    EXPECT_GE(GetTickCount() - start, 3u * kTimeout - 20);
    EXPECT_EQ(3, m_Sim.CountRequests(m_nCard, 22));
    EXPECT_EQ(1, Ask(22, 0, 1, kAnswerMs)) << "the card answers again";
}

TEST_P(ProtocolTest, DamagedOrRefusedAnswersAreIgnored)
{
    for (SimFault fault : {SimFault::Corrupt, SimFault::Refuse}) {
        SCOPED_TRACE(static_cast<int>(fault));
        m_Sim.AddFault(m_nCard, fault, 1);
        EXPECT_EQ(0, Ask(130, 0, 1, kTimeout));
        m_Sim.AddFault(m_nCard, fault, 1);
        EXPECT_EQ(1, Ask(130, 0, kTriesForAnAnswer, kTimeout)) << "a later try answered";
        EXPECT_TRUE(m_pProtocol->Unasked().empty());
    }
}

TEST_P(ProtocolTest, LateAnswerIsNeverTakenForTheNextRequest)
{
    // The first record's answer comes after its request gave up; the second record's answer
    // never comes. Nothing in the answers tells them apart, yet the second must fail rather
    // than take the first one's late answer.
    m_Sim.AddFault(m_nCard, SimFault::Delay, 1, 6, 3 * kLateUnit);
    m_Sim.AddFault(m_nCard, SimFault::Drop, 1, 6);
    EXPECT_EQ(0, Ask(6, 0, 1, 2 * kLateUnit));
    EXPECT_EQ(0, Ask(6, 1, 1, 3 * kLateUnit));
    EXPECT_EQ(2, m_Sim.CountRequests(m_nCard, 6));
    EXPECT_EQ(1, Ask(6, 2, 1, kAnswerMs)) << "the card answers again";
    EXPECT_TRUE(m_pProtocol->Unasked().empty());
}

TEST_P(ProtocolTest, LateAnswerOfAnEarlierTryCompletesTheSameRequest)
{
    // Each answer comes one and a half tries late: the first try's answer completes the request
    // during a later try.
    m_Sim.AddFault(m_nCard, SimFault::Delay, -1, 12, 3 * kLateUnit);
    EXPECT_EQ(1, Ask(12, 5, kAnswerMs / (2 * kLateUnit), 2 * kLateUnit));
    const int writes = m_Sim.CountRequests(m_nCard, 12);
    EXPECT_GE(writes, 2);
    // The later tries' answers are still on their way; the next record waits for them instead of
    // taking one for its own, whose answer never comes.
    m_Sim.ClearFaults(m_nCard);
    m_Sim.AddFault(m_nCard, SimFault::Drop, 1, 12);
    EXPECT_EQ(0, Ask(12, 6, 1, 2 * kLateUnit));
    EXPECT_EQ(writes + 1, m_Sim.CountRequests(m_nCard, 12));
    EXPECT_EQ(writes, m_Sim.GetStats(m_nCard).nAnswers - m_WarmUp.nAnswers) << "every answer of the first request went out";
    EXPECT_TRUE(m_pProtocol->Unasked().empty());
}

// A card with room for a single unread report that stops reading for a while.
class SlowCardProtocolTest : public ProtocolTest {
protected:
    void SetUp() override
    {
        SimCardConfig cfg;
        cfg.nInBufferReports = 1;
        Connect(cfg);
    }
};

INSTANTIATE_TEST_SUITE_P(Card, SlowCardProtocolTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Strict" : "Echoing"; });

TEST_P(SlowCardProtocolTest, FailedWriteIsReportedAndTriedAgain)
{
    // While the card takes nothing, a write that finds no room waits, times out and is reported
    // failed; the request writes again and is answered once the card reads again.
    m_pProtocol->GetHid().SetWriteTimeout(150);
    m_Sim.StallReading(m_nCard, 800);
    // The card's read already under way takes the first report, the room the second.
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(1, m_pProtocol->GetHid().Write(MakeRequest(50).data(), 40));
    EXPECT_EQ(1, Ask(130, 0, kTriesForAnAnswer, kTimeout));
    const auto writes = m_pProtocol->Writes();
    int timedOut = 0;
    for (const auto& w : writes)
        timedOut += !w.nResult && w.dwError == ERROR_TIMEOUT ? 1 : 0;
    EXPECT_GE(timedOut, 1);
    EXPECT_EQ(1, writes.back().nResult);
}

TEST_P(ProtocolTest, UnaskedReportsReachTheCardHandler)
{
    uint8_t knob[40] = {27};
    knob[17] = 100;
    knob[18] = 7;
    uint8_t meter[40] = {55, 0, 1};
    m_Sim.SendReport(m_nCard, knob);
    m_Sim.SendReport(m_nCard, meter);
    ASSERT_TRUE(WaitFor([&] { return m_pProtocol->Unasked().size() >= 2; }));
    auto got = m_pProtocol->Unasked();
    ASSERT_EQ(2u, got.size());
    EXPECT_EQ(27, got[0][0]);
    EXPECT_EQ(100, got[0][17]);
    EXPECT_EQ(55, got[1][0]);
}

TEST_P(ProtocolTest, RequestsFromSeveralThreadsGetTheirOwnAnswers)
{
    m_Sim.AddFault(m_nCard, SimFault::Delay, -1, -1, 3);  // some jitter between the threads
    constexpr int kThreads = 4, kEach = 25;
    std::atomic<int> wrong{0}, failed{0};
    std::vector<std::thread> threads;
    const bool echoes = !Strict();
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                const uint16_t tag = static_cast<uint16_t>(t << 8 | i);
                const uint8_t command = (t % 2) ? 130 : 4;  // two threads share each command
                uint8_t reply[64];
                auto req = MakeRequest(command, tag);
                if (!m_pProtocol->Request(req.data(), reply, 3, kAnswerMs))
                    ++failed;
                else if (reply[0] != command + 1 || (echoes && (reply[1] << 8 | reply[2]) != tag))
                    ++wrong;
            }
        });
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(0, failed.load());
    EXPECT_EQ(0, wrong.load());
    EXPECT_EQ(kThreads * kEach, m_Sim.GetStats(m_nCard).nRequests - m_WarmUp.nRequests);
    EXPECT_EQ(0, m_Sim.GetStats(m_nCard).nBadRequests);
}

TEST_P(ProtocolTest, UnplugFailsRequestsAndCloseDoesNotHang)
{
    m_Sim.Unplug(m_nCard);
    EXPECT_EQ(0, Ask(130, 0, 2, kTimeout));
    const DWORD start = GetTickCount();
    m_pProtocol->CloseCard();
    EXPECT_LT(GetTickCount() - start, 10000u) << "bounded only to catch a hang on a loaded machine";
    EXPECT_FALSE(m_pProtocol->GetHid().IsOpen());
}

TEST(Protocol, CloseWithoutReaderReturnsAtOnce)
{
    CCardSim sim;
    const int card = sim.AddCard(TestCardConfig(0x47B1));
    CTestProtocol protocol;
    ASSERT_EQ(1, protocol.OpenHid(sim.GetPath(card)));
    EXPECT_EQ(0, protocol.WaitTakenByReader(0));
    const DWORD start = GetTickCount();
    protocol.CloseCard();
    EXPECT_LT(GetTickCount() - start, 10000u) << "bounded only to catch a hang on a loaded machine";
    // Never handed to a reader: a reader that wakes up later does not take it.
    EXPECT_EQ(0, protocol.TakeByReader());
}

TEST(HidReader, StopEndsAReaderInsideARead)
{
    CCardSim sim;
    const int card = sim.AddCard(TestCardConfig(0x47B2));
    CTestProtocol protocol;
    ASSERT_EQ(1, protocol.OpenHid(sim.GetPath(card)));
    CHidReader reader;
    ASSERT_EQ(1, reader.Start());
    reader.SetProtocol(&protocol);
    ASSERT_EQ(1, protocol.WaitTakenByReader(10000));
    // The card sends nothing, so the reader sits in its read; stopping it must not wait for one.
    EXPECT_EQ(1, reader.Stop());
    protocol.CloseCard();
    reader.SetProtocol(nullptr);
}
