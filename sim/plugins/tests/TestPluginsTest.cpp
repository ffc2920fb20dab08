// The signal plug-ins, each loaded through its entry function by a small host: identity and
// layout as a host reads them, then the processing each one promises in its header.
#include "PluginHarness.h"

#include "QxTestDelay.h"
#include "QxTestGain.h"
#include "QxTestHang.h"
#include "QxTestLevel.h"
#include "QxTestSlow.h"
#include "QxTestTone.h"

#include <gtest/gtest.h>
#include "testsupport/WaitFor.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <cwchar>

namespace {

using Stereo = std::vector<float>[2];

// Sets the length as well as the value. Outputs have to be sized this way before processing, since
// ProcessStereo passes bare pointers and takes the frame count from the input alone.
void Fill(Stereo& s, size_t frames, float value)
{
    s[0].assign(frames, value);
    s[1].assign(frames, value);
}

struct Identity {
    const char* library;
    VstInt32 uniqueId;
    VstInt32 numParams;
    const char* name;
    bool canDouble;
};

class SignalPluginLoads : public ::testing::TestWithParam<Identity> {};

// Runs once for each library in the list below. Layout fields are read straight from the AEffect,
// the rest through opcodes after Start.
TEST_P(SignalPluginLoads, EntersThroughItsEntryAndDescribesItself)
{
    const Identity& id = GetParam();
    PluginHarness host(id.library);
    ASSERT_NE(host.Module(), nullptr) << id.library;
    // Enter prefers the new name, so the old one would go unchecked without this line.
    EXPECT_NE(host.Resolve<VstPluginMainProc>(VST_OLD_ENTRY_NAME), nullptr);
    AEffect* e = host.Enter();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->magic, kEffectMagic);
    EXPECT_EQ(e->uniqueID, id.uniqueId);
    EXPECT_EQ(e->numInputs, 2);
    EXPECT_EQ(e->numOutputs, 2);
    EXPECT_EQ(e->numParams, id.numParams);
    EXPECT_EQ(e->numPrograms, 1);
    EXPECT_NE(e->flags & effFlagsCanReplacing, 0);
    // Compared both ways: a plug-in that offers double processing without being listed for it
    // fails as well.
    EXPECT_EQ((e->flags & effFlagsCanDoubleReplacing) != 0, id.canDouble);
    EXPECT_EQ(e->flags & effFlagsHasEditor, 0);
    EXPECT_NE(e->object, nullptr);
    EXPECT_EQ(e->user, nullptr);
    ASSERT_NE(e->dispatcher, nullptr);
    ASSERT_NE(e->process, nullptr);
    ASSERT_NE(e->processReplacing, nullptr);

    host.Start(48000.0f, 64);
    EXPECT_EQ(host.Text(effGetEffectName), id.name);
    EXPECT_EQ(host.Dispatch(effGetVstVersion), 2400);
    // In VST 2 a canDo answer of -1 is a definite no, whereas 0 would mean the plug-in does not
    // know.
    EXPECT_EQ(host.Dispatch(effCanDo, 0, 0, const_cast<char*>("receiveVstMidiEvent")), -1);
    VstPinProperties pin;
    // Filled with a non-zero pattern so that a field the plug-in leaves unset, or a label without
    // its terminator, does not pass by luck.
    std::memset(&pin, 0xCC, sizeof pin);
    EXPECT_EQ(host.Dispatch(effGetOutputProperties, 1, 0, &pin), 1);
    EXPECT_STREQ(pin.label, "Out 2");
    EXPECT_EQ(pin.flags, kVstPinIsActive | kVstPinIsStereo);
    EXPECT_EQ(pin.arrangementType, kSpeakerArrStereo);
    // With two inputs the valid indexes are 0 and 1, so 2 is the first one that must be refused.
    EXPECT_EQ(host.Dispatch(effGetInputProperties, 2, 0, &pin), 0);
}

INSTANTIATE_TEST_SUITE_P(All, SignalPluginLoads,
                         ::testing::Values(Identity{"QxTestGain.dll", QX_TEST_GAIN_UNIQUE_ID, 1, "QxTestGain", true},
                                           Identity{"QxTestDelay.dll", QX_TEST_DELAY_UNIQUE_ID, 1, "QxTestDelay", false},
                                           Identity{"QxTestLevel.dll", QX_TEST_LEVEL_UNIQUE_ID, 0, "QxTestLevel", false},
                                           Identity{"QxTestSlow.dll", QX_TEST_SLOW_UNIQUE_ID, 1, "QxTestSlow", false},
                                           Identity{"QxTestHang.dll", QX_TEST_HANG_UNIQUE_ID, 0, "QxTestHang", false},
                                           Identity{"QxTestTone.dll", QX_TEST_TONE_UNIQUE_ID, 0, "QxTestTone", false}));

TEST(BadEntryPlugin, BothEntriesRefuseToStart)
{
    // The direct calls pass no callback, which alone could be a reason to refuse. Enter at the end
    // passes a real one, and that call shows that the entry fails regardless.
    PluginHarness host("QxTestBadEntry.dll");
    ASSERT_NE(host.Module(), nullptr);
    for (const char* name : {VST_ENTRY_NAME, VST_OLD_ENTRY_NAME}) {
        auto entry = host.Resolve<VstPluginMainProc>(name);
        ASSERT_NE(entry, nullptr) << name;
        EXPECT_EQ(entry(nullptr), nullptr) << name;
    }
    EXPECT_EQ(host.Enter(), nullptr);
}

// The factor is twice the parameter, so the initial 0.5 gives 1. Samples and factors are exact
// binary fractions, which is why whole vectors can be compared without a tolerance.
TEST(GainPlugin, ScalesEverySampleByTwiceTheParameter)
{
    PluginHarness host("QxTestGain.dll");
    AEffect* e = host.EnterAndStart(48000.0f, 64);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(host.Text(effGetParamName), "Gain");
    EXPECT_FLOAT_EQ(e->getParameter(e, 0), 0.5f);

    Stereo in = {{0.25f, -0.5f, 1.0f}, {-1.0f, 0.125f, 0.0f}};
    Stereo out;
    // Starting at 9 makes an output that was never written stand out.
    Fill(out, 3, 9.0f);
    host.ProcessStereo(in, out);  // initial value: unity gain
    EXPECT_EQ(out[0], in[0]);
    EXPECT_EQ(out[1], in[1]);

    e->setParameter(e, 0, 0.25f);  // factor 0.5
    EXPECT_EQ(host.Text(effGetParamDisplay), "0.500");
    host.ProcessStereo(in, out);
    EXPECT_EQ(out[0], (std::vector<float>{0.125f, -0.25f, 0.5f}));
    EXPECT_EQ(out[1], (std::vector<float>{-0.5f, 0.0625f, 0.0f}));

    Fill(out, 3, 1.0f);
    host.ProcessStereo(in, out, true);  // accumulating adds
    // Each sample is 1 plus half the input: 1 + 0.125, 1 - 0.25 and 1 + 0.5.
    EXPECT_EQ(out[0], (std::vector<float>{1.125f, 0.75f, 1.5f}));

    // Without the clamp the factor would be 6 and the first double sample 4.5 instead of 1.5.
    e->setParameter(e, 0, 3.0f);  // clamped to 1: factor 2
    double dIn[2] = {0.75, -0.25}, dOut[2] = {};
    double* dIns[2] = {&dIn[0], &dIn[1]};
    double* dOuts[2] = {&dOut[0], &dOut[1]};
    e->processDoubleReplacing(e, dIns, dOuts, 1);
    EXPECT_EQ(dOut[0], 1.5);
    EXPECT_EQ(dOut[1], -0.5);
}

TEST(DelayPlugin, MovesAnImpulseByTheSetDelayAcrossBlocks)
{
    PluginHarness host("QxTestDelay.dll");
    AEffect* e = host.EnterAndStart(48000.0f, 64);
    ASSERT_NE(e, nullptr);
    // Parameters run from 0 to 1, so the delay is given as a fraction of the maximum; the display
    // text confirms that it comes back as exactly 100 samples.
    e->setParameter(e, 0, 100.0f / QX_TEST_DELAY_MAX_SAMPLES);
    EXPECT_EQ(host.Text(effGetParamDisplay), "100");

    // The impulse at frame 10 must come out at frame 110, which is offset 46 of the second block.
    // It arrives only if the delay line keeps its contents between calls.
    const int kBlock = 64, kImpulse = 10;
    std::vector<int> hits[2];
    for (int block = 0; block < 4; ++block) {
        Stereo in, out;
        Fill(in, kBlock, 0.0f);
        // A frame the plug-in failed to write would stay at 7 and be counted as a hit.
        Fill(out, kBlock, 7.0f);
        if (block == 0) {
            in[0][kImpulse] = 1.0f;
            in[1][kImpulse] = -0.5f;
        }
        host.ProcessStereo(in, out);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < kBlock; ++i)
                if (out[c][i] != 0.0f)
                    hits[c].push_back(block * kBlock + i);
    }
    // The whole list is compared, so an echo or a second copy of the impulse fails too, not just a
    // wrong position.
    EXPECT_EQ(hits[0], std::vector<int>{kImpulse + 100});
    EXPECT_EQ(hits[1], std::vector<int>{kImpulse + 100});
}

TEST(DelayPlugin, ResumeClearsTheLineAndZeroDelayPassesThrough)
{
    PluginHarness host("QxTestDelay.dll");
    AEffect* e = host.EnterAndStart(48000.0f, 8);
    ASSERT_NE(e, nullptr);
    // With a delay of 4, the last four 0.5 samples of the first block are still in the line when
    // it ends. Without the clearing on resume they would be the first four outputs of the next
    // block.
    e->setParameter(e, 0, 4.0f / QX_TEST_DELAY_MAX_SAMPLES);
    Stereo in, out;
    Fill(in, 8, 0.5f);
    Fill(out, 8, 0.0f);
    host.ProcessStereo(in, out);
    host.Dispatch(effMainsChanged, 0, 0);
    host.Dispatch(effMainsChanged, 0, 1);
    Fill(in, 8, 0.0f);
    host.ProcessStereo(in, out);
    EXPECT_EQ(out[0], std::vector<float>(8, 0.0f)) << "a resumed delay line holds silence";

    e->setParameter(e, 0, 0.0f);
    Fill(in, 8, 0.25f);
    Fill(out, 8, 1.0f);
    // With no delay the accumulating form adds the input at once: 1 + 0.25.
    host.ProcessStereo(in, out, true);
    EXPECT_EQ(out[1], std::vector<float>(8, 1.25f));
}

// The tone's period in samples is the rate it was told over its frequency; resume restarts it.
TEST(TonePlugin, PlaysItsToneAtTheRateItWasToldFromTheLastResume)
{
    for (float rate : {44100.0f, 48000.0f}) {
        SCOPED_TRACE(rate);
        PluginHarness host("QxTestTone.dll");
        ASSERT_NE(host.EnterAndStart(rate, 256), nullptr);
        Stereo in, out;
        // The expected values do not depend on this input, so any of it leaking into the output
        // fails the comparison.
        Fill(in, 256, 0.75f);
        Fill(out, 256, 9.0f);
        for (int block = 0; block < 2; ++block) {
            host.ProcessStereo(in, out);
            for (int i = 0; i < 256; ++i) {
                // Frames are counted across both blocks, 0 to 511, so the phase has to run on from
                // one call to the next.
                const double k = block * 256.0 + i;
                const double expected =
                    QX_TEST_TONE_LEVEL * std::sin(2.0 * 3.14159265358979 * QX_TEST_TONE_HZ * k / rate);
                // The tolerance covers the difference between float output and the double
                // reference. ASSERT ends the test at the first wrong frame instead of reporting
                // hundreds.
                ASSERT_NEAR(out[0][i], expected, 1e-5) << k;
                ASSERT_EQ(out[1][i], out[0][i]);
            }
        }
        host.Dispatch(effMainsChanged, 0, 0);
        host.Dispatch(effMainsChanged, 0, 1);
        host.ProcessStereo(in, out);
        // The sine of frame 0 is exactly 0, so no tolerance is needed.
        EXPECT_EQ(out[0][0], 0.0f) << "a resumed tone starts again";
    }
}

TEST(LevelPlugin, RecordsPeakRmsAndFramesPerChannelUntilReset)
{
    PluginHarness host("QxTestLevel.dll");
    AEffect* e = host.EnterAndStart(48000.0f, 4);
    ASSERT_NE(e, nullptr);
    auto read = host.Resolve<QxTestLevel_ReadProc>("QxTestLevel_Read");
    auto reset = host.Resolve<QxTestLevel_ResetProc>("QxTestLevel_Reset");
    ASSERT_TRUE(read && reset);

    // The right channel's largest sample is negative, so its peak of 0.75 is right only if
    // absolute values are compared.
    Stereo in = {{0.5f, -0.5f, 0.5f, -0.5f}, {0.0f, -0.75f, 0.0f, 0.0f}};
    Stereo out;
    Fill(out, 4, 0.0f);
    host.ProcessStereo(in, out);
    EXPECT_EQ(out[0], in[0]);
    EXPECT_EQ(out[1], in[1]);
    // The second pass of the same block brings the count to 8 frames and shows that the readings
    // build up over calls.
    host.ProcessStereo(in, out);

    // Starting values no real reading can have, so a result that was never written shows.
    float peak = -1, rms = -1;
    int64_t frames = -1;
    ASSERT_EQ(read(e, 0, &peak, &rms, &frames), 1);
    EXPECT_FLOAT_EQ(peak, 0.5f);
    EXPECT_FLOAT_EQ(rms, 0.5f);
    EXPECT_EQ(frames, 8);
    ASSERT_EQ(read(e, 1, &peak, &rms, &frames), 1);
    EXPECT_FLOAT_EQ(peak, 0.75f);
    EXPECT_FLOAT_EQ(rms, 0.375f);  // sqrt(2 * 0.5625 / 8)
    // Only channels 0 and 1 exist; a third channel and a null effect both have to answer 0.
    EXPECT_EQ(read(e, 2, &peak, &rms, &frames), 0);
    EXPECT_EQ(read(nullptr, 0, &peak, &rms, &frames), 0);

    reset(e);
    Fill(out, 4, 0.5f);
    Stereo quiet = {{0.125f, 0.125f, 0.125f, 0.125f}, {0.0f, 0.0f, 0.0f, 0.0f}};
    // The output already holds 0.5 and ends at 0.625, yet peak and RMS must read 0.125: the meter
    // measures the input, not the mix.
    host.ProcessStereo(quiet, out, true);
    ASSERT_EQ(read(e, 0, &peak, &rms, &frames), 1);
    EXPECT_FLOAT_EQ(peak, 0.125f);
    EXPECT_FLOAT_EQ(rms, 0.125f);
    EXPECT_EQ(frames, 4);
    EXPECT_EQ(out[0], std::vector<float>(4, 0.625f)) << "accumulating form adds the input";

    host.Dispatch(effMainsChanged, 0, 0);
    host.Dispatch(effMainsChanged, 0, 1);
    ASSERT_EQ(read(e, 1, &peak, &rms, &frames), 1);
    // The 4 frames counted since the reset would still be here if resume did not clear them.
    EXPECT_EQ(frames, 0);
    EXPECT_EQ(peak, 0.0f);
}

TEST(SlowPlugin, EveryBlockTakesAtLeastItsSleep)
{
    PluginHarness host("QxTestSlow.dll");
    AEffect* e = host.EnterAndStart(48000.0f, 16);
    ASSERT_NE(e, nullptr);
    auto blocks = host.Resolve<QxTestSlow_GetBlockCountProc>("QxTestSlow_GetBlockCount");
    ASSERT_NE(blocks, nullptr);
    e->setParameter(e, 0, 0.06f);  // 60 ms
    EXPECT_EQ(host.Text(effGetParamDisplay), "60");
    EXPECT_EQ(blocks(e), 0);

    Stereo in, out;
    Fill(in, 16, 0.5f);
    Fill(out, 16, 0.0f);
    // Both process forms have to sleep and be counted, hence the expected count of 2.
    for (bool accumulate : {false, true}) {
        const auto start = std::chrono::steady_clock::now();
        host.ProcessStereo(in, out, accumulate);
        const auto elapsed = std::chrono::steady_clock::now() - start;
        // The system sleep may end up to one clock tick early.
        EXPECT_GE(elapsed, std::chrono::milliseconds(60 - 16));
    }
    EXPECT_EQ(blocks(e), 2);
    // The replacing pass leaves 0.5 and the accumulating pass adds another 0.5.
    EXPECT_EQ(out[0], std::vector<float>(16, 1.0f));
}

// A block enters, says so through the process's named event and its count, and stays: the thread
// that called it is still inside. The plug-in and its host are left in memory: the stuck thread
// returns into them only when the process ends.
TEST(HangPlugin, ABlockEntersAndNeverReturns)
{
    // Allocated and never deleted: the destructor would dispatch into the plug-in and unload its
    // code while the thread is still running there.
    auto* host = new PluginHarness("QxTestHang.dll");
    AEffect* e = host->EnterAndStart(48000.0f, 16);
    ASSERT_NE(e, nullptr);
    auto stuck = host->Resolve<QxTestHang_GetStuckCountProc>("QxTestHang_GetStuckCount");
    ASSERT_NE(stuck, nullptr);
    EXPECT_EQ(stuck(e), 0);
    wchar_t name[64];
    // The process id in the name keeps test processes running side by side from seeing each
    // other's event.
    std::swprintf(name, 64, QX_TEST_HANG_EVENT_FORMAT, static_cast<unsigned long>(GetCurrentProcessId()));
    HANDLE entered = OpenEventW(SYNCHRONIZE, FALSE, name);
    ASSERT_NE(entered, nullptr) << "the event is made with the plug-in";

    // Static because the stuck thread keeps these pointers after the test function has returned.
    // It also lets the lambda use them without a capture, which it needs in order to convert to a
    // thread function.
    static float s_in[2][16], s_out[2][16];
    static float* s_ins[2] = {s_in[0], s_in[1]};
    static float* s_outs[2] = {s_out[0], s_out[1]};
    HANDLE thread = CreateThread(
        nullptr, 0,
        [](void* effect) -> DWORD {
            AEffect* self = static_cast<AEffect*>(effect);
            self->processReplacing(self, s_ins, s_outs, 16);
            return 0;
        },
        e, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    ASSERT_EQ(WaitForSingleObject(entered, 10000), WAIT_OBJECT_0);
    EXPECT_EQ(stuck(e), 1);
    // A zero timeout only polls; WAIT_TIMEOUT means the thread has not ended.
    EXPECT_EQ(WaitForSingleObject(thread, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    CloseHandle(entered);
    // Closing the handle does not stop the thread, which stays inside the plug-in.
    CloseHandle(thread);
}

// Released, the stuck block returns with its inputs passed through, and so does every later block
// at once.
TEST(HangPlugin, AReleasedBlockReturnsAndLaterBlocksPassThrough)
{
    auto* host = new PluginHarness("QxTestHang.dll");   // left: a failure may leave a block inside
    AEffect* e = host->EnterAndStart(48000.0f, 16);
    ASSERT_NE(e, nullptr);
    auto stuck = host->Resolve<QxTestHang_GetStuckCountProc>("QxTestHang_GetStuckCount");
    auto release = host->Resolve<QxTestHang_ReleaseProc>("QxTestHang_Release");
    ASSERT_TRUE(stuck != nullptr && release != nullptr);

    static float s_in[2][16], s_out[2][16];
    static float* s_ins[2] = {s_in[0], s_in[1]};
    static float* s_outs[2] = {s_out[0], s_out[1]};
    for (int i = 0; i < 16; ++i)
        s_in[0][i] = 0.25f, s_in[1][i] = -0.5f;
    // Without captures this serves both as the thread function and as a plain call further down.
    auto block = [](void* effect) -> DWORD {
        AEffect* self = static_cast<AEffect*>(effect);
        self->processReplacing(self, s_ins, s_outs, 16);
        return 0;
    };
    HANDLE thread = CreateThread(nullptr, 0, block, e, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    // The release must wait until the block is counted as stuck, or the test would not show that a
    // waiting block is let go.
    ASSERT_TRUE(WaitFor([&] { return stuck(e) == 1; }, 10000)) << "the block never came";
    release(e);
    // The thread has to be finished before its output is read below, since nothing else orders the
    // two.
    EXPECT_EQ(WaitForSingleObject(thread, 10000), WAIT_OBJECT_0) << "the released block did not return";
    CloseHandle(thread);
    EXPECT_EQ(stuck(e), 0);
    EXPECT_EQ(std::vector<float>(s_out[0], s_out[0] + 16), std::vector<float>(16, 0.25f));
    EXPECT_EQ(std::vector<float>(s_out[1], s_out[1] + 16), std::vector<float>(16, -0.5f));

    // Overwrites one sample so that the 0.25 checked afterwards can only come from the new block.
    s_out[0][0] = 9.0f;
    // Called on the test's own thread: if the release did not last, the test itself would hang
    // here.
    block(e);
    EXPECT_EQ(s_out[0][0], 0.25f) << "a later block passes through at once";
}

}  // namespace
