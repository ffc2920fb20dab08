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

constexpr int kTimeout = 100;

class ProtocolTest : public ::testing::Test {
protected:
    CCardSim m_Sim;
    int m_nCard = -1;
    CHidReader m_Reader;
    std::unique_ptr<CTestProtocol> m_pProtocol;

    void SetUp() override
    {
        m_nCard = m_Sim.AddCard(TestCardConfig(0x47B0));
        ASSERT_GE(m_nCard, 0);
        m_pProtocol = std::make_unique<CTestProtocol>();
        m_pProtocol->OpenCard(0x2E47, 0x47B0);
        ASSERT_EQ(1, m_pProtocol->OpenHid(m_Sim.GetPath(m_nCard)));
        ASSERT_EQ(1, m_Reader.Start());
        m_Reader.SetProtocol(m_pProtocol.get());
    }

    void TearDown() override
    {
        m_pProtocol->CloseCard();
        m_Reader.SetProtocol(nullptr);
        m_Reader.Stop();
    }

    int Ask(uint8_t command, uint16_t tag, int tries, int timeout, uint8_t* reply = nullptr)
    {
        uint8_t buf[64];
        auto req = MakeRequest(command, tag);
        return m_pProtocol->Request(req.data(), reply ? reply : buf, tries, timeout);
    }
};

}  // namespace

TEST_F(ProtocolTest, AnswerIsMatchedByCommandAndSequence)
{
    uint8_t reply[64];
    memset(reply, 0xEE, sizeof(reply));
    ASSERT_EQ(1, Ask(130, 0x0007, 3, kTimeout, reply));
    EXPECT_EQ(131, reply[0]);
    EXPECT_EQ(7, reply[2]);
    EXPECT_EQ(3, reply[10]);
    const int year = (reply[4] * 16 + (reply[5] >> 4)) % 10000;
    EXPECT_EQ(2014, year);
    EXPECT_EQ(0, reply[40]);  // the whole 64-byte buffer was cleared
    EXPECT_EQ(1, m_pProtocol->CheckReply(reply, 131, 39));
    EXPECT_EQ(0, m_pProtocol->CheckReply(reply, 130, 39));
}

TEST_F(ProtocolTest, RetriesUntilAnsweredAndGivesUpAfterTheLastTry)
{
    m_Sim.AddFault(m_nCard, SimFault::Drop, 2);
    EXPECT_EQ(1, Ask(34, 0, 3, kTimeout));
    EXPECT_EQ(3, m_Sim.CountRequests(m_nCard, 34));

    m_Sim.AddFault(m_nCard, SimFault::Drop, 3, 22);
    const DWORD start = GetTickCount();
    EXPECT_EQ(0, Ask(22, 0, 3, kTimeout));
    EXPECT_GE(GetTickCount() - start, 3u * kTimeout - 20);
    EXPECT_EQ(3, m_Sim.CountRequests(m_nCard, 22));
    Sleep(4 * kTimeout);  // answers later than the whole request took count as lost
    EXPECT_EQ(1, Ask(22, 0, 1, kTimeout));  // the card answers again
}

TEST_F(ProtocolTest, DamagedOrRefusedAnswersAreIgnored)
{
    for (SimFault fault : {SimFault::Corrupt, SimFault::Refuse}) {
        m_Sim.AddFault(m_nCard, fault, 1);
        EXPECT_EQ(0, Ask(130, 0, 1, kTimeout)) << static_cast<int>(fault);
        EXPECT_TRUE(m_pProtocol->Unasked().empty());
        m_Sim.AddFault(m_nCard, fault, 1);
        EXPECT_EQ(1, Ask(130, 0, 2, kTimeout)) << "second try answered";
    }
}

TEST_F(ProtocolTest, LateAnswerIsNeverTakenForTheNextRequest)
{
    // The first request's answer comes late; the next request's answer never comes. The next
    // request must fail rather than take the late answer, whether or not their sequences match.
    for (uint16_t nextTag : {0, 1}) {
        m_Sim.AddFault(m_nCard, SimFault::Delay, 1, 6, 150);
        m_Sim.AddFault(m_nCard, SimFault::Drop, 1, 6);
        EXPECT_EQ(0, Ask(6, 0, 1, kTimeout));
        EXPECT_EQ(0, Ask(6, nextTag, 1, 3 * kTimeout)) << "tag " << nextTag;
        Sleep(4 * kTimeout);  // answers later than the whole request took count as lost
        EXPECT_EQ(1, Ask(6, nextTag, 1, kTimeout));
    }
}

TEST_F(ProtocolTest, LateAnswerOfAnEarlierTryCompletesTheSameRequest)
{
    m_Sim.AddFault(m_nCard, SimFault::Delay, -1, 12, 150);
    EXPECT_EQ(1, Ask(12, 5, 3, kTimeout));
    Sleep(300);  // the second try's answer arrives after the request ended and is let go
    m_Sim.ClearFaults(m_nCard);
    EXPECT_TRUE(m_pProtocol->Unasked().empty());
    EXPECT_EQ(2, m_Sim.CountRequests(m_nCard, 12));
}

TEST_F(ProtocolTest, UnaskedReportsReachTheCardHandler)
{
    uint8_t knob[40] = {27};
    knob[17] = 100;
    knob[18] = 7;
    uint8_t meter[40] = {55, 0, 1};
    m_Sim.SendReport(m_nCard, knob);
    m_Sim.SendReport(m_nCard, meter);
    for (int i = 0; i < 50 && m_pProtocol->Unasked().size() < 2; ++i)
        Sleep(10);
    auto got = m_pProtocol->Unasked();
    ASSERT_EQ(2u, got.size());
    EXPECT_EQ(27, got[0][0]);
    EXPECT_EQ(100, got[0][17]);
    EXPECT_EQ(55, got[1][0]);
}

TEST_F(ProtocolTest, RequestsFromSeveralThreadsGetTheirOwnAnswers)
{
    m_Sim.AddFault(m_nCard, SimFault::Delay, -1, -1, 3);  // some jitter between the threads
    constexpr int kThreads = 4, kEach = 25;
    std::atomic<int> wrong{0}, failed{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                const uint16_t tag = static_cast<uint16_t>(t << 8 | i);
                const uint8_t command = (t % 2) ? 130 : 4;  // two threads share each command
                uint8_t reply[64];
                auto req = MakeRequest(command, tag);
                if (!m_pProtocol->Request(req.data(), reply, 3, 500))
                    ++failed;
                else if (reply[0] != command + 1 || (reply[1] << 8 | reply[2]) != tag)
                    ++wrong;
            }
        });
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(0, failed.load());
    EXPECT_EQ(0, wrong.load());
    EXPECT_EQ(kThreads * kEach, m_Sim.GetStats(m_nCard).nRequests);
    EXPECT_EQ(0, m_Sim.GetStats(m_nCard).nBadRequests);
}

TEST_F(ProtocolTest, UnplugFailsRequestsAndCloseDoesNotHang)
{
    m_Sim.Unplug(m_nCard);
    EXPECT_EQ(0, Ask(130, 0, 2, kTimeout));
    const DWORD start = GetTickCount();
    m_pProtocol->CloseCard();
    EXPECT_LT(GetTickCount() - start, 1000u);
    EXPECT_FALSE(m_pProtocol->GetHid().IsOpen());
}

TEST(Protocol, CloseWithoutReaderReturnsAtOnce)
{
    CCardSim sim;
    const int card = sim.AddCard(TestCardConfig(0x47B1));
    CTestProtocol protocol;
    ASSERT_EQ(1, protocol.OpenHid(sim.GetPath(card)));
    const DWORD start = GetTickCount();
    protocol.CloseCard();
    EXPECT_LT(GetTickCount() - start, 200u);
    // Never handed to a reader: a reader that wakes up later does not take it.
    EXPECT_EQ(0, protocol.TakeByReader());
}
