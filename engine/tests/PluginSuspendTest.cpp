// A new sample rate or block size, and closing, reach every plug-in of engine 0 while it is
// suspended: the recorder plug-in logs the order of the calls it gets, and the tone plug-in's
// output, as the simulated card records it, shows the rate the plug-in runs at.
#include <gtest/gtest.h>
#include <Sonafer.h>
#include <QxTestRecorder.h>
#include <QxTestTone.h>
#include "support/RecorderLibrary.h"
#include "support/SimAsio.h"
#include "support/TestGraphHost.h"
#include "testsupport/WaitFor.h"
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace qx47sim;

namespace
{
char g_szDriver[] = "QX47 ASIO Driver";
const uint32_t kBlocks = 240;

// What the recorder's dispatcher got from entry `from` on: every rate or block size that changed
// while the plug-in was resumed (a breach), the last rate and size set, and whether it ends
// resumed.
struct SLifecycle
{
    int breaches = 0;
    float rate = 0.0f;
    intptr_t blockSize = 0;
    bool resumed = false;
    std::vector<int> opcodes;   // effMainsChanged as 120 (suspend) / 121 (resume), others as sent
};

SLifecycle Follow(const std::vector<QxRecorderEntry>& log, size_t from, bool resumed, float rate, intptr_t size)
{
    SLifecycle l;
    l.resumed = resumed;
    l.rate = rate;
    l.blockSize = size;
    for (size_t i = from; i < log.size(); ++i)
    {
        const QxRecorderEntry& e = log[i];
        if (e.kind != QXREC_DISPATCH)
            continue;
        if (e.opcode == effMainsChanged)
        {
            l.resumed = e.value != 0;
            l.opcodes.push_back(e.value != 0 ? 121 : 120);
            continue;
        }
        l.opcodes.push_back(e.opcode);
        if (e.opcode == effSetSampleRate)
        {
            l.breaches += l.resumed && e.opt != l.rate ? 1 : 0;
            l.rate = e.opt;
        }
        else if (e.opcode == effSetBlockSize)
        {
            l.breaches += l.resumed && e.value != l.blockSize ? 1 : 0;
            l.blockSize = e.value;
        }
    }
    return l;
}

// The first captured frame of channel 0 that is not silent (processing may start a few blocks
// after streaming); `frames` when there is none.
uint32_t FirstSound(const CSimCapture& capture, uint32_t frames)
{
    uint32_t f = 0;
    while (f < frames && capture.Sample(f, 0) == 0.0)
        ++f;
    return f;
}

// Positive-going zero crossings of captured channel 0 over `frames` frames from `first`.
int Crossings(const CSimCapture& capture, uint32_t first, uint32_t frames)
{
    int n = 0;
    for (uint32_t f = first + 1; f < first + frames; ++f)
        n += capture.Sample(f - 1, 0) < 0.0 && capture.Sample(f, 0) >= 0.0 ? 1 : 0;
    return n;
}

class PluginSuspend : public ::testing::Test
{
public:
    PluginSuspend() : m_engine(nullptr, 0)
    {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        m_sim.Set(kValFreeRun, 0);
        m_sim.Set(kValDirectProcess, 1);
        m_sim.Set(kValBlockLimit, (int32_t)kBlocks);
        m_sim.Set(kValPreferredBufferSize, 256);
        m_sim.Set(kValSampleRate, 48000);
        m_sim.Set(kValCaptureMapping, Mapping());
    }
    ~PluginSuspend() override
    {
        m_engine.StopEffect();
        m_engine.StopAsio();
    }

    static std::wstring Mapping() { return L"QX47EngineSuspend-" + std::to_wstring(GetCurrentProcessId()); }

    // Streaming with processing at 48000 Hz: input -> tone -> output 0, input -> recorder -> output 1.
    // `configure` sets the recorder up further after its reset, before the host loads it.
    void Start(const std::function<void()>& configure = {})
    {
        m_recorder.Proc<QxTestRecorder_ResetProc>("Reset")();
        if (configure)
            configure();
        m_recorder.Proc<QxTestRecorder_AddHostCallProc>("AddHostCall")(effGetVendorVersion, audioMasterGetSampleRate, 0,
                                                                      0, nullptr, 0.0f);
        m_recorder.Proc<QxTestRecorder_AddHostCallProc>("AddHostCall")(effGetVendorVersion, audioMasterGetTime, 0, 0,
                                                                      nullptr, 0.0f);
        ASSERT_EQ(m_engine.LoadAsioDriver(g_szDriver, 0.0f, 0), 1);
        m_tone = m_engine.LoadPlugin(BinPath("QxTestTone.dll").c_str());
        m_rec = m_engine.LoadPlugin(BinPath("QxTestRecorder.dll").c_str());
        ASSERT_TRUE(m_tone && m_rec);
        CSmpEffect* in = m_engine.m_pPlugInList->GetPlugInByID(CSmpEffect::ASIO_INPUT_ID);
        CSmpEffect* out = m_engine.m_pPlugInList->GetPlugInByID(CSmpEffect::ASIO_OUTPUT_ID);
        m_engine.AddOneLine(in, 0, m_tone, 0);
        m_engine.AddOneLine(m_tone, 0, out, 0);
        m_engine.AddOneLine(in, 1, m_rec, 0);
        m_engine.AddOneLine(m_rec, 0, out, 1);
        m_engine.StartAsio();
        m_engine.StartEffect(1);
    }

    // The host's answers to the recorder's rate and time queries, asked now.
    void AskHost(float& fRate, double& dTimeRate)
    {
        const size_t nFrom = m_recorder.Log().size();
        m_rec->EffGetVendorVersion();
        fRate = 0.0f;
        dTimeRate = 0.0;
        const std::vector<QxRecorderEntry> log = m_recorder.Log();
        for (size_t i = nFrom; i < log.size(); ++i)
            if (log[i].kind == QXREC_HOSTCALL && log[i].opcode == audioMasterGetSampleRate)
                fRate = (float)log[i].result;
            else if (log[i].kind == QXREC_HOSTCALL && log[i].opcode == audioMasterGetTime && log[i].result != 0)
                dTimeRate = ((const VstTimeInfo*)log[i].result)->sampleRate;
    }

    CSimDriver m_sim;
    CRecorderLibrary m_recorder;
    SonaferDealEntry m_engine;
    CSmpEffect* m_tone = nullptr;
    CSmpEffect* m_rec = nullptr;
};

struct SChange
{
    const char* what;
    std::function<void(PluginSuspend&)> make;
    float rate;
    intptr_t blockSize;
};

// The driver changes its rate by itself (as from its control panel) and says so; the program
// answers the engine's reset request (message 1028 to the rack window) with ResetASIO.
void DriverReportsRate(PluginSuspend& t)
{
    CSpecAsioHost* asio = t.m_engine.m_pAsioManage->m_pAsioHost;
    HWND hRack = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    asio->m_hRackWnd = hRack;
    asio->Stop();
    ASSERT_TRUE(asio->SetSampleRate(44100.0));
    ASSERT_TRUE(asio->Start());
    asio->SampleRateDidChange(44100.0);
    MSG msg = {};
    ASSERT_TRUE(WaitFor([&] { return PeekMessageW(&msg, hRack, 0, 0, PM_REMOVE) != 0; }, 5000));
    EXPECT_EQ(msg.message, (UINT)CSpecAsioHost::WM_ASIO_RESET_REQUEST);
    EXPECT_EQ(t.m_engine.ResetASIO(), 1);
    asio->m_hRackWnd = nullptr;
    DestroyWindow(hRack);
}

const SChange kChanges[] = {
    {"SetSampleRate", [](PluginSuspend& t) { EXPECT_TRUE(t.m_engine.SetSampleRate(44100)); }, 44100.0f, 256},
    {"the driver reports a new rate", DriverReportsRate, 44100.0f, 256},
    {"a new buffer size, then a reset",
     [](PluginSuspend& t) {
         t.m_sim.Set(kValPreferredBufferSize, 512);
         EXPECT_EQ(t.m_engine.ResetASIO(), 1);
     },
     48000.0f, 512},
};

TEST_F(PluginSuspend, RateAndBlockSizeReachEveryPluginSuspendedAndTheToneFollows)
{
    for (const SChange& c : kChanges)
    {
        SCOPED_TRACE(c.what);
        m_sim.Set(kValSampleRate, 48000);
        m_sim.Set(kValPreferredBufferSize, 256);
        Start();
        ASSERT_FALSE(HasFatalFailure());
        const size_t nMark = m_recorder.Log().size();
        c.make(*this);
        ASSERT_FALSE(HasFatalFailure());

        const SLifecycle l = Follow(m_recorder.Log(), nMark, true, 48000.0f, 256);
        EXPECT_EQ(l.breaches, 0);
        EXPECT_EQ(l.rate, c.rate);
        EXPECT_EQ(l.blockSize, c.blockSize);
        EXPECT_TRUE(l.resumed);
        ASSERT_FALSE(l.opcodes.empty());
        EXPECT_EQ(l.opcodes.front(), 120) << "suspended first";
        float fAnswer = 0.0f;
        double dTimeRate = 0.0;
        AskHost(fAnswer, dTimeRate);
        EXPECT_EQ(fAnswer, c.rate) << "audioMasterGetSampleRate";
        EXPECT_EQ(dTimeRate, c.rate) << "the time info";
        EXPECT_EQ(m_engine.m_HostPair.m_pSmpHost->m_lBlockSize, c.blockSize);

        // The card plays the tone at its own rate: one crossing per 1/1000 s of card frames.
        CSimCapture capture(Mapping());
        ASSERT_TRUE(capture.IsOpen());
        const uint32_t nFrames = kBlocks * (uint32_t)c.blockSize;
        ASSERT_TRUE(capture.WaitFrames(nFrames, 30000));
        EXPECT_EQ(capture.Header().sampleRate, (uint32_t)c.rate);
        EXPECT_EQ(capture.Header().bufferSize, (uint32_t)c.blockSize);
        const uint32_t nTenth = (uint32_t)c.rate / 10, nFirst = FirstSound(capture, nFrames);
        ASSERT_LT(nFirst + nTenth, nFrames);
        EXPECT_NEAR(Crossings(capture, nFirst, nTenth), QX_TEST_TONE_HZ / 10, 2);

        m_engine.StopEffect();
        m_engine.StopAsio();
        m_engine.UnloadAsioDriver();
        m_engine.m_pPlugInList->RemoveAll();
    }
}

// A plug-in that asks for the rate and block size from inside its processing routine gets the
// current values, and nothing is set into it there: mid-block, on the audio thread, a set would
// reach a resumed plug-in (and plug-ins allocate in it).
TEST_F(PluginSuspend, RateAndSizeAskedWhileProcessingAreAnsweredOnly)
{
    const auto addCall = m_recorder.Proc<QxTestRecorder_AddHostCallProc>("AddHostCall");
    Start([&] {
        addCall(QXREC_AT_PROCESS, audioMasterGetSampleRate, 0, 0, nullptr, 0.0f);
        addCall(QXREC_AT_PROCESS, audioMasterGetBlockSize, 0, 0, nullptr, 0.0f);
    });
    ASSERT_FALSE(HasFatalFailure());
    const auto asked = [&] {
        int n = 0;
        for (const QxRecorderEntry& e : m_recorder.Log())
            n += e.kind == QXREC_HOSTCALL && e.opcode == audioMasterGetBlockSize ? 1 : 0;
        return n;
    };
    ASSERT_TRUE(WaitFor([&] { return asked() >= 20; }, 30000)) << "the plug-in asks while processing";
    m_engine.StopEffect();

    const std::vector<QxRecorderEntry> log = m_recorder.Log();
    size_t nFirst = 0;
    while (nFirst < log.size() && !(log[nFirst].kind == QXREC_HOSTCALL && log[nFirst].opcode == audioMasterGetSampleRate))
        ++nFirst;
    ASSERT_LT(nFirst, log.size());
    for (size_t i = nFirst; i < log.size(); ++i)
    {
        const QxRecorderEntry& e = log[i];
        SCOPED_TRACE(i);
        if (e.kind == QXREC_DISPATCH)
        {
            EXPECT_TRUE(e.opcode != effSetSampleRate && e.opcode != effSetBlockSize && e.opcode != effMainsChanged)
                << "dispatched while processing: " << e.opcode;
        }
        else if (e.kind == QXREC_HOSTCALL && e.opcode == audioMasterGetSampleRate)
        {
            EXPECT_EQ(e.result, 48000);
        }
        else if (e.kind == QXREC_HOSTCALL && e.opcode == audioMasterGetBlockSize)
        {
            EXPECT_EQ(e.result, 256);
        }
    }
}

// Closing a node suspends its plug-in first; a plug-in never resumed is closed straight away.
TEST_F(PluginSuspend, APluginIsSuspendedBeforeItIsClosed)
{
    CTestGraphHost host;
    for (bool bResumed : {true, false})
    {
        SCOPED_TRACE(bResumed ? "resumed" : "suspended");
        CSmpEffect* node = host.LoadPlugin(BinPath("QxTestRecorder.dll").c_str());
        ASSERT_NE(node, nullptr);
        if (!bResumed)
            node->EffSuspend();
        const size_t nMark = m_recorder.Log().size();
        host.m_PlugInList.RemoveAt(host.m_PlugInList.GetIndexByObj(node));
        const SLifecycle l = Follow(m_recorder.Log(), nMark, bResumed, 0.0f, 0);
        EXPECT_EQ(l.opcodes, bResumed ? (std::vector<int>{120, effClose}) : (std::vector<int>{effClose}));
    }
}
}  // namespace
