// What a block runs, checked block by block without a driver: the engine's graph host and work
// thread run blocks handed to them as the driver's thread would, and the nodes' own buffers show
// what each block did. Bypass with more outputs than inputs, a node's output read by one pin or
// by several, and edits made between two starts of processing.
#include <gtest/gtest.h>
#include <Sonafer.h>
#include <QxTestRecorder.h>
#include "support/EngineRig.h"
#include "support/RecorderLibrary.h"
#include "testsupport/WaitFor.h"
#include <string>

namespace
{
const int kFrames = 64;
const float kIn[2] = {0.125f, -0.375f};   // the two driver input channels, constant per block

// One block through the work thread's inline path (the driver's direct processing).
void Block(CEngineRig& rig)
{
    static float channels[2][kFrames];
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < kFrames; ++i)
            channels[c][i] = kIn[c];
    float* buffers[2] = {channels[0], channels[1]};
    rig.thread->ProcessInline(buffers, kFrames, 2, 0);
}

// One node between the driver's first input and first output, the engine started; null when the
// plug-in did not load.
CSmpEffect* StartOneNode(CEngineRig& rig, const char* dll, float parameter)
{
    rig.AddAsioNodes(2, 2);
    CSmpEffect* node = rig.Load(dll, parameter);
    if (node == nullptr)
        return nullptr;
    CEngineRig::Link(rig.input, 0, node, 0);
    CEngineRig::Link(node, 0, rig.output, 0);
    rig.thread->StartEffect(1);
    return node;
}

// Every sample of a block's buffer equals v (a missing buffer never does).
bool BlockIs(const float* p, float v)
{
    for (int i = 0; i < kFrames; ++i)
        if (p == nullptr || p[i] != v)
            return false;
    return true;
}

// The node's output pin in the last block.
bool OutputIs(CSmpEffect* node, int pin, float v)
{
    return BlockIs(node->GetOutputBuffer(pin), v);
}

struct SBypassCase
{
    int inputs, outputs;
};

// Before the bypass the outputs without an input carry the recorder's fill level; bypassed, they
// must go silent instead of replaying that last block.
TEST(RunPlan, ABypassedPluginPassesItsInputsAndSilencesItsOtherOutputs)
{
    for (const SBypassCase& c : {SBypassCase{1, 2}, SBypassCase{2, 6}})
    {
        SCOPED_TRACE(std::to_string(c.inputs) + " in, " + std::to_string(c.outputs) + " out");
        CRecorderLibrary recorder;
        recorder.Proc<QxTestRecorder_SetShapeProc>("SetShape")(c.inputs, c.outputs, 1, 1, effFlagsCanReplacing);
        recorder.Proc<QxTestRecorder_SetFillProc>("SetFill")(0.25f);
        CEngineRig rig;
        rig.AddAsioNodes(2, 2);
        CSmpEffect* node = rig.Load("QxTestRecorder.dll", 0.0f);
        ASSERT_NE(node, nullptr);
        for (int k = 0; k < c.inputs; ++k)
            CEngineRig::Link(rig.input, k, node, k);
        CEngineRig::Link(node, 0, rig.output, 0);
        rig.thread->StartEffect(1);

        Block(rig);
        for (int k = 0; k < c.outputs; ++k)
            EXPECT_TRUE(OutputIs(node, k, k < c.inputs ? kIn[k] : 0.25f)) << "processed, output " << k;
        node->m_bBypass = 1;
        Block(rig);
        for (int k = 0; k < c.outputs; ++k)
            EXPECT_TRUE(OutputIs(node, k, k < c.inputs ? kIn[k] : 0.0f)) << "bypassed, output " << k;
    }
}

// A plug-in that offers the replacing call gets it; one that does not gets the accumulating call
// on outputs the block cleared first, so its output does not grow from block to block.
TEST(RunPlan, APluginGetsTheProcessingCallItOffers)
{
    const struct
    {
        int32_t flags;
        int32_t form;
    } cases[] = {{effFlagsCanReplacing, QXREC_PROCESS_REPLACING}, {0, QXREC_PROCESS_ACCUMULATING}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "flags " << c.flags);
        CRecorderLibrary recorder;
        recorder.Proc<QxTestRecorder_SetShapeProc>("SetShape")(1, 1, 1, 1, c.flags);
        CEngineRig rig;
        CSmpEffect* node = StartOneNode(rig, "QxTestRecorder.dll", 0.0f);
        ASSERT_NE(node, nullptr);
        Block(rig);
        Block(rig);
        EXPECT_TRUE(OutputIs(node, 0, kIn[0]));
        auto count = recorder.Proc<QxTestRecorder_GetProcessCountProc>("GetProcessCount");
        EXPECT_EQ(count(c.form), 2);
        EXPECT_EQ(count(QXREC_PROCESS_REPLACING) + count(QXREC_PROCESS_ACCUMULATING), 2);
    }
}

// Every sample of the pin's level-display input copy equals v.
bool InputCopyIs(CSmpEffect* node, int pin, float v)
{
    return BlockIs(node->m_ppInputCopies[pin], v);
}

// in -> A -> B, with A's outputs also read elsewhere or not. A pin that alone reads a node's
// output may read it in place; what B hears and what its level bars show must not depend on it.
struct SFeedCase
{
    const char* what;
    void (*extra)(CEngineRig& rig, CSmpEffect* a, CSmpEffect* b, CSmpEffect* c);
    int heard[2];   // the pin of A that each input pin of B hears
};

const float kA = 0.5f, kB = 0.5f;   // gain factors (parameter 0.25)

const SFeedCase kFeeds[] = {
    {"A feeds B alone", nullptr, {0, 1}},
    {"A also feeds the driver", [](CEngineRig& r, CSmpEffect* a, CSmpEffect*, CSmpEffect*) {
         CEngineRig::Link(a, 0, r.output, 0);
         CEngineRig::Link(a, 1, r.output, 1);
     }, {0, 1}},
    {"A also feeds C", [](CEngineRig&, CSmpEffect* a, CSmpEffect*, CSmpEffect* c) {
         CEngineRig::Link(a, 0, c, 0);
         CEngineRig::Link(a, 1, c, 1);
     }, {0, 1}},
    {"B's pin 0 has a second link, from A's pin 1", [](CEngineRig&, CSmpEffect* a, CSmpEffect* b, CSmpEffect*) {
         CEngineRig::Link(a, 1, b, 0);
     }, {1, 1}},
};

TEST(RunPlan, APinHearsItsSourceWhetherOrNotOthersReadIt)
{
    for (const SFeedCase& c : kFeeds)
    {
        SCOPED_TRACE(c.what);
        CEngineRig rig;
        rig.AddAsioNodes(2, 2);
        CSmpEffect* a = rig.Load("QxTestGain.dll", 0.25f);
        CSmpEffect* b = rig.Load("QxTestGain.dll", 0.25f);
        CSmpEffect* third = rig.Load("QxTestGain.dll", 0.25f);
        ASSERT_TRUE(a && b && third);
        for (int pin = 0; pin < 2; ++pin)
        {
            CEngineRig::Link(rig.input, pin, a, pin);
            CEngineRig::Link(a, pin, b, pin);
        }
        if (c.extra != nullptr)
            c.extra(rig, a, b, third);
        rig.thread->StartEffect(1);
        for (int block = 0; block < 2; ++block)
        {
            b->m_bCopiesValid = 0;
            b->AskForLevelCopies();
            Block(rig);
            const float heard[2] = {kIn[c.heard[0]] * kA, kIn[c.heard[1]] * kA};
            for (int pin = 0; pin < 2; ++pin)
            {
                EXPECT_TRUE(OutputIs(a, pin, kIn[pin] * kA)) << "A, pin " << pin;
                EXPECT_TRUE(OutputIs(b, pin, heard[pin] * kB)) << "B, pin " << pin;
                EXPECT_TRUE(InputCopyIs(b, pin, heard[pin])) << "B's level copy, pin " << pin;
            }
        }
    }
}

// in -> A on both channels, the channels also read elsewhere or not. A pin that alone reads a
// driver channel may read the block's buffer in place; what A hears, what its level bars show
// and what the other readers get must not depend on it.
struct SChannelCase
{
    const char* what;
    void (*extra)(CEngineRig& rig, CSmpEffect* c);
    float cHears;          // C's pin 0 (0: C is not linked)
};

const SChannelCase kChannels[] = {
    {"A alone reads the channels", nullptr, 0.0f},
    {"C reads channel 0 too", [](CEngineRig& r, CSmpEffect* c) { CEngineRig::Link(r.input, 0, c, 0); }, kIn[0]},
    {"channel 0 also goes straight to output 0", [](CEngineRig& r, CSmpEffect*) {
         r.output->m_ChannelList.RemoveAll();
         CEngineRig::Link(r.input, 0, r.output, 0);
     }, 0.0f},
};

TEST(RunPlan, APinHearsItsDriverChannelWhetherOrNotOthersReadIt)
{
    for (const SChannelCase& c : kChannels)
    {
        SCOPED_TRACE(c.what);
        CEngineRig rig;
        rig.AddAsioNodes(2, 2);
        CSmpEffect* a = rig.Load("QxTestGain.dll", 0.25f);
        CSmpEffect* other = rig.Load("QxTestGain.dll", 0.25f);
        ASSERT_TRUE(a && other);
        for (int pin = 0; pin < 2; ++pin)
        {
            CEngineRig::Link(rig.input, pin, a, pin);
            CEngineRig::Link(a, pin, rig.output, pin);
        }
        if (c.extra != nullptr)
            c.extra(rig, other);
        rig.thread->StartEffect(1);
        for (int block = 0; block < 2; ++block)
        {
            a->m_bCopiesValid = 0;
            a->AskForLevelCopies();
            Block(rig);
            for (int pin = 0; pin < 2; ++pin)
            {
                EXPECT_TRUE(OutputIs(a, pin, kIn[pin] * kA)) << "A, pin " << pin;
                EXPECT_TRUE(InputCopyIs(a, pin, kIn[pin])) << "A's level copy, pin " << pin;
            }
            if (c.cHears != 0.0f)
            {
                EXPECT_TRUE(OutputIs(other, 0, c.cHears * kA)) << "C";
            }
        }
    }
}

// The graph in -> A -> out with B beside it; each case edits it between two starts of processing
// and the first block after the second start must run the edited graph, whatever ran between.
struct SEditCase
{
    const char* what;
    bool blockBetween;     // a block ran after the first start
    bool rebuild;          // the second start computes the order again
    void (*edit)(CEngineRig& rig, CSmpEffect* a, CSmpEffect* b);
    bool aRuns, bRuns;
    float aInput;          // what A's input pin 0 holds after the block
};

void CutA(CEngineRig& rig, CSmpEffect* a)
{
    rig.input->m_ChannelList.RemoveAll();
    a->m_ChannelList.RemoveAll();
    rig.output->m_ChannelList.RemoveAll();
}

const SEditCase kEdits[] = {
    {"B takes A's place, no block between", false, true,
     [](CEngineRig& r, CSmpEffect* a, CSmpEffect* b) {
         CutA(r, a);
         CEngineRig::Link(r.input, 0, b, 0);
         CEngineRig::Link(b, 0, r.output, 0);
     },
     false, true, 0.0f},
    {"B takes A's place after a block", true, true,
     [](CEngineRig& r, CSmpEffect* a, CSmpEffect* b) {
         CutA(r, a);
         CEngineRig::Link(r.input, 0, b, 0);
         CEngineRig::Link(b, 0, r.output, 0);
     },
     false, true, 0.0f},
    {"A's input moves to the other channel, restarted without a new order", true, false,
     [](CEngineRig& r, CSmpEffect* a, CSmpEffect*) {
         a->m_ChannelList.RemoveByObj(SChannelAttr(0, 0, CSmpEffect::ASIO_INPUT_ID, 0));
         r.input->m_ChannelList.RemoveByObj(SChannelAttr(1, 0, a->m_nPlugInID, 0));
         CEngineRig::Link(r.input, 1, a, 0);
     },
     true, true, kIn[1]},
    {"a node of the order is deleted, restarted without a new order", true, false,
     [](CEngineRig& r, CSmpEffect*, CSmpEffect* b) {
         r.host->m_PlugInList.RemoveAt(r.host->m_PlugInList.GetIndexByObj(b));
     },
     true, false, kIn[0]},
};

TEST(RunPlan, AnEditBetweenTwoStartsIsWhatTheNextBlockRuns)
{
    for (const SEditCase& c : kEdits)
    {
        SCOPED_TRACE(c.what);
        CEngineRig rig;
        rig.AddAsioNodes(2, 2);
        CSmpEffect* a = rig.Load("QxTestGain.dll", 0.5f);
        CSmpEffect* b = rig.Load("QxTestGain.dll", 0.5f);
        ASSERT_TRUE(a && b);
        CEngineRig::Link(rig.input, 0, a, 0);
        CEngineRig::Link(a, 0, rig.output, 0);
        CEngineRig::Link(rig.input, 1, b, 1);   // B runs too until the edit (for the deletion)
        rig.thread->StartEffect(1);
        if (c.blockBetween)
            Block(rig);
        ASSERT_EQ(rig.thread->WaitBlockDone(), 1);
        c.edit(rig, a, b);
        rig.thread->StartEffect(c.rebuild ? 1 : 0);
        bool bAlive = false;
        for (int i = 0; i < rig.host->m_PlugInList.GetCount(); ++i)
            bAlive = bAlive || rig.host->m_PlugInList.GetAt(i) == b;
        // A node that runs copies the block its level bars asked for.
        a->m_nCopyFrames = 0;
        a->AskForLevelCopies();
        if (bAlive)
        {
            b->m_nCopyFrames = 0;
            b->AskForLevelCopies();
        }
        Block(rig);
        EXPECT_EQ(a->m_nCopyFrames == kFrames, c.aRuns);
        if (bAlive)
        {
            EXPECT_EQ(b->m_nCopyFrames == kFrames, c.bRuns);
        }
        if (c.aRuns)
        {
            EXPECT_TRUE(InputCopyIs(a, 0, c.aInput));
        }
    }
}

// The level bars' round over running blocks: a block copies only after an ask; copies not yet
// read are left alone by later blocks even when asked again; once read, a block copies again only
// after the next ask.
TEST(RunPlan, BlocksCopyForTheLevelBarsOnlyWhenAskedAndRead)
{
    CEngineRig rig;
    CSmpEffect* a = StartOneNode(rig, "QxTestGain.dll", 0.5f);
    ASSERT_NE(a, nullptr);
    struct SStep
    {
        const char* what;
        bool read, ask;
        bool copied;
    };
    const SStep steps[] = {
        {"nobody asked", false, false, false},
        {"asked", false, true, true},
        {"asked again before reading", false, true, false},
        {"read, not asked", true, false, false},
        {"asked after reading", false, true, true},
        {"read and asked at once", true, true, true},
    };
    for (const SStep& step : steps)
    {
        SCOPED_TRACE(step.what);
        if (step.read)
            a->m_bCopiesValid.store(0, std::memory_order_release);
        const bool bValidBefore = a->m_bCopiesValid.load() != 0;
        a->m_nCopyFrames = 0;
        if (step.ask)
            a->AskForLevelCopies();
        Block(rig);
        EXPECT_EQ(a->m_nCopyFrames == kFrames, step.copied);
        EXPECT_EQ(a->m_bCopiesValid.load() != 0, bValidBefore || step.copied);
        if (step.copied)
        {
            EXPECT_TRUE(InputCopyIs(a, 0, kIn[0]));
        }
    }
}

struct STimeCase
{
    double position;   // samples at the block's start, 48 kHz
    double ppq;        // quarter notes at 120 bpm
    int smpteOffset;   // 1/80 frames at 25 fps into the current second
};

// A plug-in that asks the host for the time while it processes reads the position of the block it
// is processing, worked out anew in every block, and the host's millisecond clock; the block moves
// the position on only when it ends.
TEST(RunPlan, APluginAskingForTheTimeReadsThePositionOfItsBlock)
{
    CRecorderLibrary recorder;
    recorder.Proc<QxTestRecorder_SetShapeProc>("SetShape")(1, 1, 1, 1, effFlagsCanReplacing);
    ASSERT_EQ(recorder.Proc<QxTestRecorder_AddHostCallProc>("AddHostCall")(QXREC_AT_PROCESS, audioMasterGetTime, 0,
                                                                          0, nullptr, 0.0f),
              1);
    CEngineRig rig;
    rig.AddAsioNodes(2, 2);
    rig.host->SetSampleRate(48000.0f);
    CSmpEffect* node = rig.Load("QxTestRecorder.dll", 0.0f);
    ASSERT_NE(node, nullptr);
    CEngineRig::Link(rig.input, 0, node, 0);
    CEngineRig::Link(node, 0, rig.output, 0);
    rig.thread->StartEffect(1);
    const VstTimeInfo& time = rig.host->m_TimeInfo;
    const STimeCase cases[] = {{72000.0, 3.0, 1000}, {100000.0, 4.0 + 1.0 / 6.0, 166}, {100064.0, 4.1693333, 169},
                               {0.0, 0.0, 0}};
    for (const STimeCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "block at sample " << c.position);
        if (c.position != time.samplePos)
            rig.host->m_TimeInfo.samplePos = c.position;   // where the host's transport stands
        const size_t nAsked = recorder.Log().size();
        const double dBefore = (double)GetTickCount() * 1000000.0;
        Block(rig);
        const double dAfter = (double)GetTickCount() * 1000000.0;
        const std::vector<QxRecorderEntry> log = recorder.Log();
        ASSERT_GT(log.size(), nAsked);
        const QxRecorderEntry& ask = log.back();
        ASSERT_EQ(ask.opcode, audioMasterGetTime);
        EXPECT_EQ(ask.result, (intptr_t)&time);
        EXPECT_NEAR(time.ppqPos, c.ppq, 1e-6);
        EXPECT_EQ(time.smpteOffset, c.smpteOffset);
        EXPECT_GE(time.nanoSeconds, dBefore);
        EXPECT_LE(time.nanoSeconds, dAfter);
        EXPECT_EQ(time.samplePos, c.position + kFrames);
    }
}
}  // namespace
