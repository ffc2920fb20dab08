// The device manager with a real engine 0 on the simulated ASIO driver: no calls installed, the
// connect loads the card's ASIO driver at the driver interface's rate and starts streaming and
// processing; the disconnect stops and unloads it.
#include "DeviceLinkFixture.h"

#include <string>

#include "SonaferDealEntry.h"
#include "support/SimAsio.h"
#include "testsupport/WaitFor.h"

using namespace qx47sim;

namespace {

std::wstring CaptureName() { return L"QX47DeviceAsio-" + std::to_wstring(GetCurrentProcessId()); }

// The fixture with the engine facade's own calls (the shipped library's only ones) and a real engine 0. The engine is a member so
// that it outlives the device manager, which the base deletes (and disconnects) in TearDown.
class EngineZeroTest : public DeviceLinkTest {
protected:
    void SetUp() override
    {
        DeviceLinkTest::SetUp();
        m_Sim.Set(kValCaptureMapping, CaptureName());
        m_Sim.Set(kValPreferredBufferSize, 128);
    }

    CSimDriver m_Sim;  // registered before the engine enumerates the ASIO drivers
    SonaferDealEntry m_Engine{nullptr, 0};
};

}  // namespace

TEST_F(EngineZeroTest, ConnectStreamsTheCardsAsioDriverAndDisconnectUnloadsIt)
{
    const int card = AddCard();
    m_pSim->SetDriverSampleRate(44100);
    m_pManager->Init(m_hView, &m_PlugIns, m_pContext, &m_Engine);
    m_pManager->m_nRackMode = 0;  // VST view in VST mode: processing starts too
    ASSERT_EQ(1, m_pManager->ConnectDevice(DetectedOf(card), 0));

    EXPECT_EQ(1, m_Engine.IsAsioLoaded());
    char name[SonaferDealEntry::DRIVER_NAME_SIZE] = {};
    ASSERT_TRUE(m_Engine.GetCurrentDriverName(name));
    EXPECT_STREQ(kSimAsioDriverName, name);
    EXPECT_EQ(44100, m_Engine.GetSampleRate()) << "the driver interface's rate";
    EXPECT_EQ(1, m_Engine.IsAsioStarted());
    EXPECT_EQ(0, m_Engine.IsEffectStop());
    EXPECT_EQ((std::vector<WPARAM>{DS_CONNECTED}), DeviceLinkRecord::States);

    CSimCapture capture(CaptureName());
    ASSERT_TRUE(capture.IsOpen()) << "the driver was started with its capture";
    EXPECT_EQ(44100u, capture.Header().sampleRate);
    EXPECT_TRUE(capture.WaitFrames(8 * 128, 20000)) << "blocks arrive";

    m_pManager->DisconnectDevice();
    EXPECT_EQ(0, m_Engine.IsAsioLoaded());
    EXPECT_EQ(0, m_Engine.IsAsioStarted());
    EXPECT_EQ(1, m_Engine.IsEffectStop());
    const uint32_t switched = capture.Header().blocksSwitched;
    // Once the card's clock thread has ended, any block still to come after the disconnect
    // would have been counted.
    EXPECT_TRUE(WaitFor([&] { return capture.Header().streaming == 0; })) << "the driver's thread ends";
    EXPECT_EQ(switched, capture.Header().blocksSwitched) << "no block after the disconnect";
    DeviceLinkRecord::States.clear();
    ExpectNothingConnected(card);
}

TEST_F(EngineZeroTest, KxViewConnectStreamsWithoutProcessing)
{
    const int card = AddCard();
    m_pManager->Init(m_hView, &m_PlugIns, m_pContext, &m_Engine);
    ASSERT_EQ(1, m_pManager->ConnectDevice(DetectedOf(card), 1));
    EXPECT_EQ(1, m_Engine.IsAsioStarted());
    EXPECT_EQ(1, m_Engine.IsEffectStop()) << "handshake argument 1: processing is not started";
    EXPECT_EQ(48000, m_Engine.GetSampleRate());
    // The manager's destructor takes the driver down as well.
    delete m_pManager;
    m_pManager = nullptr;
    EXPECT_EQ(0, m_Engine.IsAsioLoaded());
}
