// The knobs of a type 10 card in the compact build: a knob report from the card reaches the
// device manager's OnDeviceKnobChange on the UI thread, which sets the knob plug-ins and keeps the
// last values in the manager itself (the full build keeps them in the protocol object, so they
// start afresh with every connection; here they outlive it).
#include <gtest/gtest.h>

#include <algorithm>

#include "DownloadFixture.h"
#include "ProtocolK20.h"
#include "VSTHost.h"

#ifndef QX47_COMPACT
#error "this program tests the compact build of the device library"
#endif

namespace {

int s_nNotified = 0;
int CountNotify(CSmpEffect*, int, float)
{
    ++s_nNotified;
    return 1;
}

// Installs the host's parameter notification for the scope, as the compact rack does.
struct ScopedParamNotify {
    ScopedParamNotify() : old(CVSTHost::fnSetParamNotify) { CVSTHost::fnSetParamNotify = CountNotify; }
    ~ScopedParamNotify() { CVSTHost::fnSetParamNotify = old; }
    int (*old)(CSmpEffect*, int, float);
};

}  // namespace

class CompactKnobTest : public DownloadTest {
protected:
    void SetUp() override
    {
        DownloadTest::SetUp();
        m_pMic = MakePlugin(8012, 2);
        m_pKnob = MakePlugin(8014, 1);
    }

    // Connects a DSP 501 card of type 10 with the two knob plug-ins in the graph and waits for
    // the first full transfer; the card's index.
    int ConnectKnobCard()
    {
        m_PlugIns.Add(m_pMic->node);
        m_PlugIns.Add(m_pKnob->node);
        FillProgram(*m_pContext, 4, 200, 1);
        const int card = Connect(10, 2, m_pContext, &m_PlugIns);
        EXPECT_GE(card, 0);
        EXPECT_TRUE(WaitUntil([&] { return card >= 0 && Memory(card).nFullHeaders > 0 && Sender().IsIdle(); }));
        PumpPosted();  // the write-back after the transfer
        m_pMic->setThreads.clear();
        m_pKnob->setThreads.clear();
        return card;
    }

    void SendKnobs(int card, uint8_t knob8012, uint8_t knob8014, uint8_t extra = 0)
    {
        uint8_t report[40] = {27};
        report[17] = knob8012;
        report[18] = knob8014;
        report[22] = extra;
        m_pSim->SendReport(card, report);
    }

    FakeKxPlugin* m_pMic = nullptr;
    FakeKxPlugin* m_pKnob = nullptr;
};

// The last values are part of the exported manager's layout, right after the rack mode.
TEST_F(CompactKnobTest, ManagerKeepsTheLastKnobValuesAfterTheRackMode)
{
    const char* rackMode = reinterpret_cast<const char*>(&m_pManager->m_nRackMode);
    EXPECT_EQ(rackMode + sizeof(int), reinterpret_cast<const char*>(&m_pManager->m_fLastKnob8012));
    EXPECT_EQ(rackMode + sizeof(int) + sizeof(float), reinterpret_cast<const char*>(&m_pManager->m_fLastKnob8014));
    EXPECT_EQ(-1.0f, m_pManager->m_fLastKnob8012);
    EXPECT_EQ(-1.0f, m_pManager->m_fLastKnob8014);
}

TEST_F(CompactKnobTest, KnobReportReachesThePluginsThroughTheManagerAndGoesBackAfterATransfer)
{
    const int card = ConnectKnobCard();
    ASSERT_GE(card, 0);
    ScopedParamNotify notify;
    s_nNotified = 0;
    m_pMic->node->m_wCurPresetCmd = 0;
    m_pKnob->node->m_wCurPresetCmd = 0;

    SendKnobs(card, 100, 7, 55);
    ASSERT_TRUE(WaitUntil([&] { return m_pMic->params[0] == 100.0f && m_pKnob->params[0] == 7.0f; }));
    EXPECT_EQ((std::vector<DWORD>{GetCurrentThreadId()}), m_pMic->setThreads) << "set once, on the UI thread";
    EXPECT_EQ((std::vector<DWORD>{GetCurrentThreadId()}), m_pKnob->setThreads);
    EXPECT_EQ(0.0f, m_pMic->params[1]) << "byte 22 is not a knob";
    EXPECT_EQ(100.0f, m_pManager->m_fLastKnob8012);
    EXPECT_EQ(7.0f, m_pManager->m_fLastKnob8014);
    EXPECT_EQ(0xFFFF, m_pMic->node->m_wCurPresetCmd) << "set as an automation";
    EXPECT_EQ(0xFFFF, m_pKnob->node->m_wCurPresetCmd);
    auto* k20 = dynamic_cast<CProtocolK20*>(m_pManager->GetProtocol());
    ASSERT_NE(nullptr, k20);
    EXPECT_EQ(100, k20->GetDeviceBlock()[17]) << "the protocol still keeps the positions";
    EXPECT_EQ(7, k20->GetDeviceBlock()[18]);

    // Only the knob that moved is set again.
    m_pMic->node->m_wCurPresetCmd = 0;
    SendKnobs(card, 100, 9, 1);
    ASSERT_TRUE(WaitUntil([&] { return m_pKnob->params[0] == 9.0f; }));
    PumpPosted();
    EXPECT_EQ(1u, m_pMic->setThreads.size()) << "an unchanged knob sets nothing";
    EXPECT_EQ(0, m_pMic->node->m_wCurPresetCmd);
    EXPECT_EQ(2u, m_pKnob->setThreads.size());

    // After a transfer the plug-ins' values go back into the card's device block.
    m_pKnob->params[0] = 33.0f;
    const int writes = m_pSim->CountRequests(card, 24);
    m_pContext->m_RegisterList[1].value = 4321;
    Sender().Send(m_pContext, 0);
    ASSERT_TRUE(WaitUntil([&] { return m_pSim->CountRequests(card, 24) > writes; }));
    const std::vector<std::vector<uint8_t>> requests = m_pSim->GetRequests(card);
    auto write = std::find_if(requests.rbegin(), requests.rend(), [](const auto& r) { return r[0] == 24; });
    EXPECT_EQ(100, (*write)[17]);
    EXPECT_EQ(33, (*write)[18]);
}

// Where the full build starts every connection with fresh last values (a new protocol object), the
// compact build's manager still holds those of the previous connection.
TEST_F(CompactKnobTest, LastValuesOutliveTheConnection)
{
    const int card = ConnectKnobCard();
    ASSERT_GE(card, 0);
    SendKnobs(card, 20, 30);
    ASSERT_TRUE(WaitUntil([&] { return m_pKnob->params[0] == 30.0f; }));
    m_pManager->DisconnectDevice();
    ASSERT_EQ(1, m_pManager->ConnectDevice(DetectedOf(card, 10), 1));
    ASSERT_TRUE(WaitIdle());
    PumpPosted();
    m_pMic->setThreads.clear();
    m_pKnob->setThreads.clear();

    // The same positions after reconnecting set nothing; the report after them, which moves one
    // knob, is handled after them, so once it took effect they would have too.
    SendKnobs(card, 20, 30);
    SendKnobs(card, 21, 30);
    ASSERT_TRUE(WaitUntil([&] { return m_pMic->params[0] == 21.0f; }));
    EXPECT_EQ(1u, m_pMic->setThreads.size()) << "set once, by the moved knob only";
    EXPECT_TRUE(m_pKnob->setThreads.empty());
}

TEST_F(CompactKnobTest, DirectKnobChangeSkipsAnEmptyListAndMissingPlugins)
{
    m_pManager->OnDeviceKnobChange(5.0f, 6.0f, 0.0f);
    EXPECT_TRUE(m_pKnob->setThreads.empty());
    EXPECT_EQ(-1.0f, m_pManager->m_fLastKnob8014) << "an empty graph keeps nothing";

    m_PlugIns.Add(m_pKnob->node);  // no 8012 in the graph
    m_pManager->OnDeviceKnobChange(5.0f, 6.0f, 0.0f);
    EXPECT_EQ(6.0f, m_pKnob->params[0]);
    EXPECT_EQ(6.0f, m_pManager->m_fLastKnob8014);
    EXPECT_EQ(-1.0f, m_pManager->m_fLastKnob8012);
    m_pManager->OnDeviceKnobChange(5.0f, 6.0f, 77.0f);
    EXPECT_EQ(1u, m_pKnob->setThreads.size()) << "the third value is not used";
}
