// Audio through the engine's graph on the simulated card driver: what the card records for a
// table of graphs in direct and threaded processing, and the work thread's hand-over with a slow
// plug-in (no torn input, silence instead of stale audio, a bounded wait for the running block).
#include <gtest/gtest.h>
#include <Sonafer.h>
#include <QxTestSlow.h>
#include "support/EngineRig.h"
#include "support/SimAsio.h"
#include "testsupport/WaitFor.h"
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>
#include <type_traits>
#include <vector>

using namespace qx47sim;

static_assert(std::is_same_v<decltype(CWorkThread::m_bBusy), std::atomic<int>> &&
                  std::is_same_v<decltype(CWorkThread::m_bRebuild), std::atomic<int>> &&
                  std::is_same_v<decltype(CWorkThread::m_bEffectsStopped), std::atomic<int>> &&
                  std::is_same_v<decltype(CWorkThread::m_nBlockCount), std::atomic<int>>,
              "the hand-over flags are atomics");

namespace
{
const int kRate = 48000;
const int kFileFrames = 48000;

// The card's inputs: channel 0 a ramp (every frame of a second tells its own position), channel 1
// a sine.
double In(int channel, uint32_t frame)
{
    const uint32_t k = frame % kFileFrames;
    return channel == 0 ? -0.5 + (double)k / kFileFrames : 0.25 * std::sin(2.0 * 3.14159265358979 * k / 100.0);
}

// Waits (10 s at most) until the work thread has been busy with one block for `ms` on end.
bool BusyFor(CEngineRig& rig, DWORD ms)
{
    DWORD busySince = 0;
    WaitFor(
        [&] {
            if (!rig.thread->IsBusy())
                busySince = 0;
            else if (!busySince)
                busySince = GetTickCount();
            return busySince != 0 && GetTickCount() - busySince >= ms;
        },
        10000);
    return busySince != 0 && rig.thread->IsBusy();
}

class AudioGraphTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        ASSERT_TRUE(CSimAsioConfig::Register());
        std::vector<float> samples;
        for (uint32_t k = 0; k < kFileFrames; ++k)
            for (int c = 0; c < 2; ++c)
                samples.push_back((float)In(c, k));
        ASSERT_TRUE(WriteFloatWav(WavPath(), 2, kRate, samples));
    }
    static std::wstring WavPath()
    {
        wchar_t dir[MAX_PATH];
        GetTempPathW(MAX_PATH, dir);
        return std::wstring(dir) + L"qx47-engine-input-" + std::to_wstring(GetCurrentProcessId()) + L".wav";
    }
    // The driver streaming `blocks` blocks of `frames`, as fast as possible (direct processing)
    // or on its clock with the work thread (threaded).
    std::wstring Configure(bool threaded, uint32_t blocks, int32_t frames, int outputs = 2)
    {
        static int counter = 0;
        const std::wstring mapping =
            L"QX47EngineGraph-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++counter);
        config.Set(kValFreeRun, threaded ? 0 : 1);
        config.Set(kValDirectProcess, threaded ? 0 : 1);
        config.Set(kValBlockLimit, (int32_t)blocks);
        config.Set(kValPreferredBufferSize, frames);
        config.Set(kValMinBufferSize, 16);
        config.Set(kValOutputs, outputs);
        config.Set(kValSampleRate, kRate);
        config.Set(kValInputWav, WavPath());
        config.Set(kValCaptureMapping, mapping);
        return mapping;
    }
    // Opens the driver streaming threaded 256-sample blocks, puts the slow test plug-in between
    // input and output, starts processing and waits until the work thread runs one of its
    // blocks: busy for 50 ms on end can only be its 700 ms block; an ordinary block (the first
    // ones may still run without it) is busy for microseconds. The plug-in, or null when the
    // driver did not open or no such block came.
    CSmpEffect* StartSlowBlock(CEngineRig& rig)
    {
        Configure(true, 0, 256);
        if (!rig.Open())
            return nullptr;
        CSmpEffect* slow = rig.Load("QxTestSlow.dll", 0.7f);
        CEngineRig::Link(rig.input, 0, slow, 0);
        CEngineRig::Link(slow, 0, rig.output, 0);
        rig.thread->StartEffect(1);
        if (!rig.asio->Start())
            return nullptr;
        return BusyFor(rig, 50) ? slow : nullptr;
    }

    CSimAsioConfig config;
};

// Blocks the slow test plug-in has finished.
int SlowBlocks(CSmpEffect* slow)
{
    auto count = (QxTestSlow_GetBlockCountProc)(void*)GetProcAddress(GetModuleHandleA("QxTestSlow.dll"),
                                                                    "QxTestSlow_GetBlockCount");
    return count ? count(slow->m_pEffect) : -1;
}


using Expect = std::function<double(uint32_t frame)>;

struct SGraphCase
{
    const char* what;
    std::function<void(CEngineRig&)> build;   // before processing starts
    std::function<void(CEngineRig&)> late;    // after the processing order was made
    Expect out0, out1;
};

// Gain plug-in parameter 0.25: factor 0.5.
CSmpEffect* GainChain(CEngineRig& r, bool both = true)
{
    CSmpEffect* g = r.Load("QxTestGain.dll", 0.25f);
    CEngineRig::Link(r.input, 0, g, 0);
    CEngineRig::Link(g, 0, r.output, 0);
    if (both)
    {
        CEngineRig::Link(r.input, 1, g, 1);
        CEngineRig::Link(g, 1, r.output, 1);
    }
    return g;
}

const Expect kSilence = [](uint32_t) { return 0.0; };
const Expect kHalf0 = [](uint32_t f) { return 0.5 * In(0, f); };
const Expect kHalf1 = [](uint32_t f) { return 0.5 * In(1, f); };

const SGraphCase kGraphs[] = {
    {"input -> gain -> output", [](CEngineRig& r) { GainChain(r); }, nullptr, kHalf0, kHalf1},
    {"muted: the plug-in runs on silence", [](CEngineRig& r) { GainChain(r)->m_bMute = 1; }, nullptr, kSilence,
     kSilence},
    {"bypassed: inputs pass through", [](CEngineRig& r) { GainChain(r)->m_bBypass = 1; }, nullptr,
     [](uint32_t f) { return In(0, f); }, [](uint32_t f) { return In(1, f); }},
    {"muted and bypassed: muted",
     [](CEngineRig& r) {
         CSmpEffect* g = GainChain(r);
         g->m_bMute = g->m_bBypass = 1;
     },
     nullptr, kSilence, kSilence},
    {"two links into one pin: the later one is heard",
     [](CEngineRig& r) {
         CSmpEffect* g = r.Load("QxTestGain.dll", 0.25f);
         CEngineRig::Link(r.input, 0, g, 0);
         CEngineRig::Link(r.input, 1, g, 0);
         CEngineRig::Link(g, 0, r.output, 0);
         CEngineRig::Link(g, 1, r.output, 1);
     },
     nullptr, kHalf1, kSilence},
    {"a node added after the order was made is not processed and feeds nothing",
     [](CEngineRig& r) { GainChain(r, false); },
     [](CEngineRig& r) {
         CSmpEffect* late = r.Load("QxTestGain.dll", 0.5f);
         CEngineRig::Link(r.input, 1, late, 0);
         CEngineRig::Link(late, 0, r.output, 1);
     },
     kHalf0, kSilence},
    {"only the ASIO nodes, linked straight: silence",
     [](CEngineRig& r) { CEngineRig::Link(r.input, 0, r.output, 1); }, nullptr, kSilence, kSilence},
    {"a straight link beside a processed node",
     [](CEngineRig& r) {
         GainChain(r, false);
         CEngineRig::Link(r.input, 1, r.output, 1);
     },
     nullptr, kHalf0, [](uint32_t f) { return In(1, f); }},
    {"an output without a source plays silence", [](CEngineRig& r) { GainChain(r, false); }, nullptr, kHalf0,
     kSilence},
};

// Frames whose captured sample differs from the expected value.
int Mismatches(const CSimCapture& capture, uint32_t frames, uint32_t channel, const Expect& expect,
               uint32_t first = 0)
{
    int bad = 0;
    for (uint32_t f = first; f < first + frames; ++f)
        bad += std::fabs(capture.Sample(f, channel) - expect(f)) > 1e-5 ? 1 : 0;
    return bad;
}

bool SilentBlock(const CSimCapture& capture, uint32_t first, int32_t frames, uint32_t channel)
{
    for (uint32_t f = first; f < first + (uint32_t)frames; ++f)
        if (capture.Sample(f, channel) != 0.0)
            return false;
    return true;
}

// One run of a graph as the card recorded it, block by block and channel by channel: the graph's
// result; a late block (the work thread finished after the card had played its half): silence,
// or the graph's result two blocks back when the block ended after the card's next switch to
// that half; or anything else, which no timing excuses.
struct SRecorded
{
    int wrong = 0;
    int lateInstead = 0;
    uint32_t outputReadyCalls = 0;
};

SRecorded Record(const CSimCapture& capture, uint32_t blocks, int32_t frames, const SGraphCase& c)
{
    SRecorded r;
    for (uint32_t b = 0; b < blocks; ++b)
        for (uint32_t ch = 0; ch < 2; ++ch)
        {
            const uint32_t first = b * frames;
            const Expect& expect = ch ? c.out1 : c.out0;
            if (Mismatches(capture, frames, ch, expect, first) == 0)
                continue;
            const Expect twoBack = [&](uint32_t f) { return expect(f - 2 * frames); };
            const bool late = SilentBlock(capture, first, frames, ch) ||
                              (b >= 2 && Mismatches(capture, frames, ch, twoBack, first) == 0);
            r.lateInstead += late ? 1 : 0;
            r.wrong += late ? 0 : 1;
        }
    r.outputReadyCalls = capture.Header().outputReadyCalls;
    return r;
}

class AudioGraphTable : public AudioGraphTest, public ::testing::WithParamInterface<bool>
{
protected:
    SRecorded RunGraph(const SGraphCase& c, bool threaded, uint32_t blocks, int32_t frames)
    {
        const std::wstring mapping = Configure(threaded, blocks, frames);
        CEngineRig rig;
        if (!rig.Open())
            return SRecorded{1};
        c.build(rig);
        rig.thread->StartEffect(1);
        if (c.late)
        {
            rig.thread->WaitBlockDone();
            c.late(rig);
            rig.thread->StartEffect(0);
        }
        CSimCapture capture(mapping);
        if (!rig.asio->Start() || !capture.IsOpen() || !capture.WaitFrames(blocks * frames, 20000))
            return SRecorded{1};
        return Record(capture, blocks, frames, c);
    }
};

// Direct processing runs inside the card's switch, so every block is on time. The work thread
// can be late on a busy machine: a run with a late block is tried again, but a wrong sample in
// any run fails.
TEST_P(AudioGraphTable, CardRecordsWhatTheGraphMakes)
{
    const bool threaded = GetParam();
    const uint32_t blocks = threaded ? 6 : 16;
    const int32_t frames = threaded ? 2048 : 256;
    const int runs = threaded ? 5 : 1;
    for (const SGraphCase& c : kGraphs)
    {
        SCOPED_TRACE(c.what);
        SRecorded r;
        for (int run = 0; run < runs; ++run)
        {
            r = RunGraph(c, threaded, blocks, frames);
            ASSERT_EQ(r.wrong, 0);
            if (r.lateInstead == 0 && r.outputReadyCalls == blocks)
                break;
        }
        EXPECT_EQ(r.lateInstead, 0);
        EXPECT_EQ(r.outputReadyCalls, blocks);
    }
}

INSTANTIATE_TEST_SUITE_P(DirectAndThreaded, AudioGraphTable, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Threaded" : "Direct"; });

// A slow plug-in makes the driver's blocks arrive while one is still being processed. Node S
// (slow, passes input 0 through) runs before node G (gain 1), which reads the card's input 0 after
// S has slept: if a dropped block had refilled the input buffers meanwhile, G's output would hold
// another block's input than S's. Every captured block must be silence or one whole input block,
// the same on both outputs, and no input block may be heard twice. Each block here ends after the
// card's next switch: the card already plays its half, so the block is dropped whole and counted,
// and the card plays silence meanwhile.
TEST_F(AudioGraphTest, DroppedBlocksNeitherTearTheRunningBlockNorRepeatAudio)
{
    // 42.7 ms blocks and a 100 ms plug-in: a block ends a third of a period after the second
    // switch that came while it ran, far from the card's switches on either side. The blocks
    // stay within one second of input, so every input block has a position of its own.
    const uint32_t blocks = 23;
    const int32_t frames = 2048;
    const std::wstring mapping = Configure(true, blocks, frames);
    CEngineRig rig;
    ASSERT_TRUE(rig.Open());
    CSmpEffect* slow = rig.Load("QxTestSlow.dll", 0.1f);
    CSmpEffect* gain = rig.Load("QxTestGain.dll", 0.5f);
    ASSERT_TRUE(slow && gain);
    CEngineRig::Link(rig.input, 0, slow, 0);
    CEngineRig::Link(rig.input, 0, gain, 0);
    CEngineRig::Link(slow, 0, rig.output, 0);
    CEngineRig::Link(gain, 0, rig.output, 1);
    rig.thread->StartEffect(1);
    ASSERT_TRUE(rig.asio->Start());
    CSimCapture capture(mapping);
    ASSERT_TRUE(capture.WaitFrames(blocks * frames, 20000));
    ASSERT_EQ(rig.thread->WaitBlockDone(), 1);
    const int processed = SlowBlocks(slow);

    std::set<uint32_t> heard;
    int silent = 0, sound = 0, torn = 0, repeated = 0;
    for (uint32_t s = 0; s < blocks; ++s)
    {
        const uint32_t first = s * frames;
        bool allZero = true;
        for (int32_t i = 0; i < frames && allZero; ++i)
            allZero = capture.Sample(first + i, 0) == 0.0 && capture.Sample(first + i, 1) == 0.0;
        if (allZero)
        {
            ++silent;
            continue;
        }
        ++sound;
        // Which input block this is, told by the ramp's first sample.
        const uint32_t from = (uint32_t)std::lround((capture.Sample(first, 0) + 0.5) * kFileFrames);
        for (int32_t i = 0; i < frames; ++i)
            for (uint32_t c = 0; c < 2; ++c)
                torn += std::fabs(capture.Sample(first + i, c) - In(0, from + i)) > 1e-5 ? 1 : 0;
        repeated += heard.insert(from).second ? 0 : 1;
        EXPECT_EQ(from % frames, 0u);
        EXPECT_LE(from, first);
    }
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(repeated, 0);
    // On a loaded machine the driver's clock may itself come late, and a block then ends before
    // the switch after all and is heard, whole. Each block is either heard or counted late, never
    // both; the last one or two may end after the captured frames.
    const int late = rig.asio->GetLateBlockCount();
    EXPECT_GT(silent, 0);          // blocks were dropped
    EXPECT_GT(late, 0) << "the late blocks are counted";
    EXPECT_LE(sound + late, processed) << "a block that missed its switch reached the card";
    EXPECT_GE(sound + late, processed - 2) << "a block was neither heard nor counted late";
    EXPECT_GT(processed, 0);
    EXPECT_LT(processed, (int)blocks);
}

// Plans published one after another while the work thread runs blocks on the driver's free-running
// clock: a plan is freed only once no block reads it. Between publishes the heap is churned with
// blocks filled with 0xDD, so a freed plan that a block still walked would hand it nodes at
// 0xDDDDDDDD; the plug-ins would then be called on garbage instead of counting their blocks.
TEST_F(AudioGraphTest, PlansPublishedWhileBlocksRunAreFreedOnlyOnceNoBlockReadsThem)
{
    Configure(true, 0, 64);
    config.Set(kValFreeRun, 1);
    CEngineRig rig;
    ASSERT_TRUE(rig.Open());
    CSmpEffect* first = rig.Load("QxTestGain.dll", 0.5f);
    CSmpEffect* second = rig.Load("QxTestSlow.dll", 0.0f);
    ASSERT_TRUE(first && second);
    CEngineRig::Link(rig.input, 0, first, 0);
    CEngineRig::Link(first, 0, second, 0);
    CEngineRig::Link(second, 0, rig.output, 0);
    rig.thread->StartEffect(1);
    ASSERT_TRUE(rig.asio->Start());
    ASSERT_TRUE(WaitFor([&] { return SlowBlocks(second) > 10; })) << "blocks run";

    // A few thousand plans, and on until a few hundred blocks ran among them.
    const int nBlocksBefore = SlowBlocks(second);
    const int kPublishes = 3000, kBlocks = 300;
    const DWORD dwStart = GetTickCount();
    std::vector<void*> poison;
    int nPublished = 0;
    for (; (nPublished < kPublishes || SlowBlocks(second) - nBlocksBefore < kBlocks) && GetTickCount() - dwStart < 60000;
         ++nPublished)
    {
        const int i = nPublished;
        rig.host->PublishRunPlan(i % 2);
        for (size_t size = 8; size <= 512; size *= 2)
            for (int k = 0; k < 4; ++k)
            {
                void* p = malloc(size);
                memset(p, 0xDD, size);
                poison.push_back(p);
            }
        for (void* p : poison)
            free(p);
        poison.clear();
    }
    const int nBlocksDuring = SlowBlocks(second) - nBlocksBefore;
    EXPECT_GE(nPublished, kPublishes);
    EXPECT_GE(nBlocksDuring, kBlocks) << "blocks ran while the plans changed";
    ASSERT_TRUE(WaitFor([&] { return SlowBlocks(second) > nBlocksBefore + nBlocksDuring + 10; }))
        << "blocks still run on the last plan";
    EXPECT_EQ(rig.thread->WaitBlockDone(), 1);
}

// The wait for the block in progress gives up after 500 ms but never pretends that a block still
// running has ended: the UI thread may change the graph only once it answers 1.
TEST_F(AudioGraphTest, WaitBlockDoneIsBoundedAndTellsWhetherABlockStillRuns)
{
    CEngineRig rig;
    CSmpEffect* slow = StartSlowBlock(rig);
    ASSERT_NE(slow, nullptr);
    const DWORD start = GetTickCount();
    EXPECT_EQ(rig.thread->WaitBlockDone(), 0);
    const DWORD waited = GetTickCount() - start;
    EXPECT_GE(waited, 450u);
    EXPECT_TRUE(rig.thread->IsBusy());   // answered before the 700 ms block ended
    EXPECT_EQ(SlowBlocks(slow), 0);
    int answer = 0;
    for (int tries = 0; tries < 4 && answer == 0; ++tries)
        answer = rig.thread->WaitBlockDone();
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(SlowBlocks(slow), 1);
    EXPECT_EQ(rig.thread->IsEffectStop(), 1);
    // Blocks go on (the card's clock hands over a dozen more), but processing is off.
    const int handed = rig.thread->m_nBlockCount.load();
    ASSERT_TRUE(WaitFor([&] { return rig.thread->m_nBlockCount.load() >= handed + 12; }, 10000));
    EXPECT_TRUE(WaitFor([&] { return !rig.thread->IsBusy(); }, 5000));
    EXPECT_EQ(SlowBlocks(slow), 1);
}

// Stopping the work thread joins it: the block in progress ends first, then the thread, and a
// stopped thread runs no further block that the driver hands over.
TEST_F(AudioGraphTest, StopJoinsTheThreadAfterTheBlockInProgress)
{
    CEngineRig rig;
    CSmpEffect* slow = StartSlowBlock(rig);
    ASSERT_NE(slow, nullptr);
    const DWORD start = GetTickCount();
    EXPECT_EQ(rig.thread->Stop(), 1);
    EXPECT_LT(GetTickCount() - start, static_cast<DWORD>(CWorkThread::STOP_WAIT_MS));
    EXPECT_EQ(rig.thread->m_pThread, nullptr);
    EXPECT_EQ(rig.thread->m_hStartEvent, nullptr);
    const int ran = SlowBlocks(slow);
    EXPECT_GE(ran, 1) << "the block in progress ended before the thread";
    const int handed = rig.thread->m_nBlockCount.load();
    rig.asio->Stop();
    EXPECT_EQ(SlowBlocks(slow), ran) << "no block runs without the thread";
    EXPECT_LE(rig.thread->m_nBlockCount.load(), handed + 1);
    EXPECT_EQ(rig.thread->Stop(), 1) << "a second stop has nothing to end";
}

// A node's process lock (the node's unload and teardown take it on the UI thread) and the block
// never share the node: taken while a block is inside the plug-in, the lock waits for it; held, it
// keeps the next blocks out of the node, and they go on without it instead of waiting for the
// other thread.
TEST_F(AudioGraphTest, TheNodeLockAndTheBlockNeverShareTheNode)
{
    CEngineRig rig;
    CSmpEffect* slow = StartSlowBlock(rig);
    ASSERT_NE(slow, nullptr);
    slow->EnterCritical();
    EXPECT_GE(SlowBlocks(slow), 1) << "the lock came before the block left the plug-in";
    slow->EffSetParameter(0, 0.0f);   // no sleep: a block in the plug-in would end at once
    const int ran = SlowBlocks(slow);
    const int blocks = rig.thread->m_nBlockCount.load();
    // The work thread takes a block only once the one before has ended.
    EXPECT_TRUE(WaitFor([&] { return rig.thread->m_nBlockCount.load() > blocks + 10; }))
        << "the blocks waited for the lock";
    EXPECT_EQ(SlowBlocks(slow), ran) << "a block ran the plug-in while the lock was held";
    slow->LeaveCritical();
    EXPECT_TRUE(WaitFor([&] { return SlowBlocks(slow) > ran + 10; }));
    EXPECT_EQ(rig.thread->WaitBlockDone(), 1);
}

// Outputs at or above the input count have no input to copy; with processing off they too must
// go silent instead of looping the last audio, also when the work thread is late.
TEST_F(AudioGraphTest, StoppedProcessingSilencesEveryOutput)
{
    const uint32_t blocks = 2000;
    const int32_t frames = 256;
    const uint32_t after = 16;
    const std::wstring mapping = Configure(true, blocks, frames, 4);
    CEngineRig rig;
    ASSERT_TRUE(rig.Open());
    CSmpEffect* g = rig.Load("QxTestGain.dll", 0.5f);
    CEngineRig::Link(rig.input, 0, g, 0);
    CEngineRig::Link(rig.input, 1, g, 1);
    CEngineRig::Link(g, 0, rig.output, 2);
    CEngineRig::Link(g, 1, rig.output, 3);
    rig.thread->StartEffect(1);
    ASSERT_TRUE(rig.asio->Start());
    CSimCapture capture(mapping);
    ASSERT_TRUE(capture.IsOpen());
    // The graph is heard first: a whole block of the input on output 2.
    uint32_t checked = 0;
    const bool heard = WaitFor(
        [&] {
            for (const uint32_t done = capture.Header().framesCaptured / frames; checked < done; ++checked)
                if (Mismatches(capture, frames, 2, [](uint32_t f) { return In(0, f); }, checked * frames) == 0)
                    return true;
            return false;
        },
        10000);
    ASSERT_TRUE(heard);
    ASSERT_EQ(rig.thread->WaitBlockDone(), 1);
    const uint32_t stoppedAt = capture.Header().framesCaptured / frames + 2;
    ASSERT_LT(stoppedAt + after, blocks);
    ASSERT_TRUE(capture.WaitFrames((stoppedAt + after) * frames, 10000));
    int loud = 0;
    for (uint32_t f = stoppedAt * frames; f < (stoppedAt + after) * frames; ++f)
        for (uint32_t c = 0; c < 4; ++c)
            loud += capture.Sample(f, c) != 0.0 ? 1 : 0;
    EXPECT_EQ(loud, 0);
}
}  // namespace
