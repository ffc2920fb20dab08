// Graph edits on engine 0 while a long block runs (two slow test plug-ins in series take up to two
// seconds per block on the work thread): an undo that deletes a node, a plug-in load and a driver reset
// either wait for the block or are refused with ERROR_BUSY and leave everything as it was; and a
// stop of streaming leaves the block's busy flag to the block.
#include <gtest/gtest.h>
#include <Sonafer.h>
#include <QxTestSlow.h>
#include "support/RecorderLibrary.h"
#include "support/SimAsio.h"
#include "support/TestGraphHost.h"
#include "testsupport/WaitFor.h"
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace
{
char g_szDriver[] = "QX47 ASIO Driver";

class BusyEngine : public ::testing::Test
{
public:
    BusyEngine() : m_engine(nullptr, 0), m_history(m_engine.m_pPlugInList, &m_engine, &m_notes, nullptr)
    {
        m_sim.Set(qx47sim::kValFreeRun, 0);
        m_sim.Set(qx47sim::kValDirectProcess, 0);
        m_sim.Set(qx47sim::kValPreferredBufferSize, 256);
        m_history.SetEnable(1);
    }
    ~BusyEngine() override
    {
        // The slow block ends before the engine goes (the engine's own teardown waits for it too).
        m_engine.StopEffect();
        WaitFor([this] { return !Thread()->IsBusy(); }, 5000);
    }

    // Streaming with processing: input -> slow -> slow -> output (each the given seconds per
    // block), and a gain node recorded as added, so that undoing the record deletes it.
    void Start(float fSlowSeconds)
    {
        ASSERT_EQ(m_engine.LoadAsioDriver(g_szDriver, 0.0f, 0), 1);
        CSmpEffect* first = m_engine.LoadPlugin(BinPath("QxTestSlow.dll").c_str());
        m_slow = m_engine.LoadPlugin(BinPath("QxTestSlow.dll").c_str());
        m_gain = m_engine.LoadPlugin(BinPath("QxTestGain.dll").c_str());
        ASSERT_TRUE(first && m_slow && m_gain);
        first->EffSetParameter(0, fSlowSeconds);
        m_slow->EffSetParameter(0, fSlowSeconds);
        CSmpEffect* in = Node(CSmpEffect::ASIO_INPUT_ID);
        m_engine.AddOneLine(in, 0, first, 0);
        m_engine.AddOneLine(first, 0, m_slow, 0);
        m_engine.AddOneLine(m_slow, 0, Node(CSmpEffect::ASIO_OUTPUT_ID), 0);
        m_engine.AddOneLine(in, 1, m_gain, 0);
        SOBJ_DATA added;
        added.m_nKind = SOBJ_PLUGIN;
        added.m_Plugin.CopyPlugin(m_gain);
        m_history.ClearAll();
        m_history.Add(&added, OP_ADD);
        m_engine.StartAsio();
        m_engine.StartEffect(1);
        ASSERT_EQ(m_engine.IsEffectStop(), 0);
    }

    // Waits until the slow plug-in's block has run for a while: busy for 20 ms on end can only be
    // that block (an ordinary one is busy for microseconds). Answers when busy was first seen.
    DWORD WaitForSlowBlock()
    {
        DWORD dwSeen = 0;
        WaitFor(
            [&] {
                if (!Thread()->IsBusy())
                    dwSeen = 0;
                else if (dwSeen == 0)
                    dwSeen = GetTickCount();
                return dwSeen != 0 && GetTickCount() - dwSeen >= 20;
            },
            10000);
        return dwSeen;
    }

    // Blocks the last slow plug-in has finished, that is whole blocks.
    int SlowBlocks()
    {
        auto count = (QxTestSlow_GetBlockCountProc)(void*)GetProcAddress(GetModuleHandleA("QxTestSlow.dll"),
                                                                        "QxTestSlow_GetBlockCount");
        return count ? count(m_slow->m_pEffect) : -1;
    }

    // Processing off and no block running, whatever the wait answers on the way.
    void Quiet()
    {
        ASSERT_TRUE(WaitFor([this] { return m_engine.StopEffect() == 1; }, 10000));
    }

    CWorkThread* Thread() { return m_engine.m_pWorkThread; }
    CSmpEffect* Node(int nID) { return m_engine.m_pPlugInList->GetPlugInByID(nID); }
    bool InGraph(const CSmpEffect* p)
    {
        for (int i = 0; i < m_engine.m_pPlugInList->GetCount(); ++i)
            if (m_engine.m_pPlugInList->GetAt(i) == p)
                return true;
        return false;
    }

    CSimDriver m_sim;
    SonaferDealEntry m_engine;
    CTextObjList m_notes;
    CUnRedo m_history;
    CSmpEffect* m_slow = nullptr;
    CSmpEffect* m_gain = nullptr;
};

// One edit: run answers whether it went through; applied checks its result once it did.
struct SEdit
{
    const char* what;
    std::function<bool(BusyEngine&)> run;
    std::function<void(BusyEngine&)> applied;
};

struct SBusyCase
{
    float slowSeconds;
    bool mustRefuse;   // the block outlasts the wait (when the edit starts early enough to tell)
};

class BusyEdits : public BusyEngine, public ::testing::WithParamInterface<SBusyCase>
{
};

const SEdit kEdits[] = {
    {"undo that deletes a node", [](BusyEngine& t) { return t.m_history.Undo() != CUnRedo::RESULT_REFUSED; },
     [](BusyEngine& t) { EXPECT_FALSE(t.InGraph(t.m_gain)); }},
    {"plug-in load", [](BusyEngine& t) { return t.m_engine.LoadPlugin(BinPath("QxTestGain.dll").c_str()) != nullptr; },
     [](BusyEngine& t) { EXPECT_EQ(t.m_engine.m_pPlugInList->GetCount(), 6); }},
    {"driver reset", [](BusyEngine& t) { return t.m_engine.ResetASIO() == 1; },
     [](BusyEngine& t) { EXPECT_EQ(t.m_engine.IsAsioStarted(), 1); }},
};

// A block outlasting the wait refuses the edit: the block still runs when the answer comes, the
// graph is as it was, and processing goes on. A shorter block is waited for: the edit goes
// through only after it ended. Either way, once the engine is quiet the edit goes through.
TEST_P(BusyEdits, AnEditWaitsForTheRunningBlockOrIsRefused)
{
    for (const SEdit& e : kEdits)
    {
        SCOPED_TRACE(e.what);
        Start(GetParam().slowSeconds);
        ASSERT_FALSE(HasFatalFailure());
        const int nCount = m_engine.m_pPlugInList->GetCount();
        const DWORD dwSeen = WaitForSlowBlock();
        ASSERT_NE(dwSeen, 0u);
        const int nBlocks = SlowBlocks();
        const DWORD dwCall = GetTickCount();
        SetLastError(0);
        const bool bDone = e.run(*this);
        const DWORD dwError = GetLastError();
        if (bDone)
        {
            EXPECT_GT(SlowBlocks(), nBlocks) << "went through before the block ended";
            e.applied(*this);
        }
        else
        {
            EXPECT_EQ(dwError, (DWORD)ERROR_BUSY);
            EXPECT_TRUE(Thread()->IsBusy()) << "refused although the block had ended";
            EXPECT_EQ(SlowBlocks(), nBlocks);
            EXPECT_EQ(m_engine.m_pPlugInList->GetCount(), nCount);
            EXPECT_TRUE(InGraph(m_gain));
            EXPECT_EQ(m_engine.IsAsioStarted(), 1);
            EXPECT_EQ(m_engine.IsEffectStop(), 0) << "processing goes on after a refusal";
            Quiet();
            EXPECT_TRUE(e.run(*this)) << "a quiet engine takes the edit";
            e.applied(*this);
        }
        // A two-second block outlasts the wait of a call made soon after the block was seen.
        if (GetParam().mustRefuse && dwCall - dwSeen < 300)
        {
            EXPECT_FALSE(bDone);
        }
        if (!GetParam().mustRefuse)
        {
            EXPECT_TRUE(bDone);
        }
        Quiet();
        m_engine.StopAsio();
        m_engine.UnloadAsioDriver();
        m_engine.m_pPlugInList->RemoveAll();
    }
}

INSTANTIATE_TEST_SUITE_P(LongAndShortBlocks, BusyEdits,
                         ::testing::Values(SBusyCase{1.0f, true}, SBusyCase{0.075f, false}),
                         [](const auto& info) {
                             return info.param.mustRefuse ? "OutlastsTheWait" : "EndsWithinTheWait";
                         });

// Stopping the driver does not end the block the work thread is running: the busy flag stays until
// the block ends, so the next wait still tells the truth.
TEST_F(BusyEngine, StopAsioLeavesTheRunningBlockBusyUntilItEnds)
{
    Start(1.0f);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(WaitForSlowBlock(), 0u);
    const int nBlocks = SlowBlocks();
    m_engine.StopAsio();
    EXPECT_EQ(m_engine.IsAsioStarted(), 0);
    if (SlowBlocks() == nBlocks)
    {
        EXPECT_TRUE(Thread()->IsBusy());
    }
    ASSERT_TRUE(WaitFor([this] { return !Thread()->IsBusy(); }, 5000));
    EXPECT_EQ(SlowBlocks(), nBlocks + 1) << "idle only once the block had ended";
    EXPECT_EQ(Thread()->WaitIdle(), 1);
}

// A block the work thread finishes after the card's next switch is dropped whole: its half keeps
// the silence it got at the hand-over, where a late write would land in the half the card already
// plays. The card's capture shows every block whole, the constant or silence, and with blocks
// that take over two periods, silence only.
struct SLateCase
{
    const char* name;
    float slowSeconds;   // per block; a period is 1024 frames at 48000 Hz, 21.3 ms
    bool late;
};

class LateBlocks : public ::testing::TestWithParam<SLateCase>
{
};

TEST_P(LateBlocks, AreDroppedWholeAndLeaveSilence)
{
    const SLateCase& c = GetParam();
    const uint32_t kBlocks = 60, kFrames = 1024;
    const float kFill = 0.5f;
    const std::wstring mapping = L"QX47EngineLate-" + std::to_wstring(GetCurrentProcessId());
    CSimDriver sim;
    sim.Set(qx47sim::kValFreeRun, 0);
    sim.Set(qx47sim::kValDirectProcess, 0);
    sim.Set(qx47sim::kValPreferredBufferSize, (int32_t)kFrames);
    sim.Set(qx47sim::kValSampleRate, 48000);
    sim.Set(qx47sim::kValBlockLimit, (int32_t)kBlocks);
    sim.Set(qx47sim::kValCaptureMapping, mapping);
    CRecorderLibrary recorder;
    recorder.Proc<QxTestRecorder_SetShapeProc>("SetShape")(0, 1, 1, 1, effFlagsCanReplacing);
    recorder.Proc<QxTestRecorder_SetFillProc>("SetFill")(kFill);

    SonaferDealEntry engine(nullptr, 0);
    ASSERT_EQ(engine.LoadAsioDriver(g_szDriver, 0.0f, 0), 1);
    CSmpEffect* source = engine.LoadPlugin(BinPath("QxTestRecorder.dll").c_str());
    CSmpEffect* slow = engine.LoadPlugin(BinPath("QxTestSlow.dll").c_str());
    ASSERT_TRUE(source && slow);
    slow->EffSetParameter(0, c.slowSeconds);
    engine.AddOneLine(source, 0, slow, 0);
    engine.AddOneLine(slow, 0, engine.m_pPlugInList->GetPlugInByID(CSmpEffect::ASIO_OUTPUT_ID), 0);
    engine.StartAsio();
    engine.StartEffect(1);
    CSimCapture capture(mapping);
    ASSERT_TRUE(capture.IsOpen());
    ASSERT_TRUE(capture.WaitFrames(kBlocks * kFrames, 30000));
    engine.StopEffect();
    engine.StopAsio();
    ASSERT_TRUE(WaitFor([&] { return !engine.m_pWorkThread->IsBusy(); }, 5000));

    int nSounding = 0;
    for (uint32_t b = 0; b < kBlocks; ++b)
    {
        const double first = capture.Sample(b * kFrames, 0);
        const bool bSounding = std::fabs(first - kFill) < 1e-5;  // the card's 24 bits
        SCOPED_TRACE("block " + std::to_string(b));
        ASSERT_TRUE(first == 0.0 || bSounding) << first;
        uint32_t nOther = 0;
        for (uint32_t f = 1; f < kFrames; ++f)
            nOther += capture.Sample(b * kFrames + f, 0) != first ? 1 : 0;
        EXPECT_EQ(nOther, 0u) << "a torn block";
        nSounding += bSounding ? 1 : 0;
    }
    const int nLate = engine.m_pAsioManage->m_pAsioHost->GetLateBlockCount();
    if (c.late)
    {
        EXPECT_EQ(nSounding, 0) << "a late block reached the card";
        EXPECT_GT(nLate, 0);
    }
    else
    {
        EXPECT_GT(nSounding, 0) << "blocks on time are heard";
    }
}

INSTANTIATE_TEST_SUITE_P(OnTimeAndLate, LateBlocks,
                         ::testing::Values(SLateCase{"OnTime", 0.0f, false}, SLateCase{"OverTwoPeriods", 0.05f, true}),
                         [](const auto& info) { return std::string(info.param.name); });
}  // namespace
