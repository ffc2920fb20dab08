// End to end: a host streams the simulated card's inputs through the gain test plug-in, loaded
// through its VST 2 entry, to the card's outputs, and the card's recording has the expected level.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "AsioTestHost.h"
#include "QxTestGain.h"
#include "SimAsioConfig.h"
#include "SimAsioFixture.h"
#include "Vst2Interface.h"
#include "WavReader.h"

using namespace qx47sim;

namespace {

VstIntPtr VSTCALLBACK HostCallback(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

// The gain plug-in, opened and resumed for one stream; closed and unloaded at the end.
class GainPlugin {
public:
    GainPlugin(double rate, int32_t frames, float gainParameter)
    {
        m_module = LoadLibraryW(L"QxTestGain.dll");
        auto entry = m_module ? reinterpret_cast<VstPluginMainProc>(GetProcAddress(m_module, VST_ENTRY_NAME))
                              : nullptr;
        m_effect = entry ? entry(HostCallback) : nullptr;
        if (!m_effect || m_effect->magic != kEffectMagic) {
            m_effect = nullptr;
            return;
        }
        Dispatch(effOpen, 0, nullptr, 0.0f);
        Dispatch(effSetSampleRate, 0, nullptr, static_cast<float>(rate));
        Dispatch(effSetBlockSize, frames, nullptr, 0.0f);
        m_effect->setParameter(m_effect, 0, gainParameter);
        Dispatch(effMainsChanged, 1, nullptr, 0.0f);
    }
    ~GainPlugin()
    {
        if (m_effect) {
            Dispatch(effMainsChanged, 0, nullptr, 0.0f);
            Dispatch(effClose, 0, nullptr, 0.0f);
        }
        if (m_module)
            FreeLibrary(m_module);
    }
    GainPlugin(const GainPlugin&) = delete;
    GainPlugin& operator=(const GainPlugin&) = delete;

    AEffect* Effect() const { return m_effect; }

private:
    void Dispatch(VstInt32 opcode, VstIntPtr value, void* ptr, float opt)
    {
        m_effect->dispatcher(m_effect, opcode, 0, value, ptr, opt);
    }

    HMODULE m_module = nullptr;
    AEffect* m_effect = nullptr;
};

int32_t ReadInt32(const uint8_t* p)
{
    return static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                                uint32_t(p[3]) << 24);
}

void WriteInt32(float x, uint8_t* p)
{
    const double clipped = std::fmax(-1.0, std::fmin(1.0, static_cast<double>(x)));
    const uint32_t v = static_cast<uint32_t>(static_cast<int32_t>(std::llround(clipped * 2147483647.0)));
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

TEST_F(SimAsioTest, GainPluginBetweenInputAndOutputHalvesTheSine)
{
    constexpr uint32_t kBlocks = 100;
    constexpr int32_t kFrames = 256;
    constexpr int kChannels = 2;
    const std::wstring wav = TempPath(L"gain.wav");
    FreeRun(kBlocks, kFrames);
    Set(qx47sim::kValSampleType, ASIOSTInt32LSB);
    Set(kValSampleRate, 48000);
    Set(kValSignalFrequency, 1000);
    Set(kValSignalLevel, 500);
    Set(kValCaptureWav, wav);

    GainPlugin gain(48000.0, kFrames, 0.25f);   // factor 2 * 0.25 = 0.5
    ASSERT_NE(gain.Effect(), nullptr);
    AEffect* effect = gain.Effect();
    ASSERT_EQ(effect->numInputs, kChannels);
    ASSERT_EQ(effect->numOutputs, kChannels);

    DriverPtr driver = CreateDriver();
    ASSERT_TRUE(driver);
    ASSERT_EQ(driver->init(nullptr), ASIOTrue);
    // Float buffers exist before streaming: the audio callback only converts and processes.
    std::vector<float> in(kChannels * kFrames), out(kChannels * kFrames);
    float* inputs[kChannels] = {in.data(), in.data() + kFrames};
    float* outputs[kChannels] = {out.data(), out.data() + kFrames};
    CAsioTestHost host;
    host.SignalAfter(kBlocks);
    host.OnBlock([&](uint32_t, int half) {
        for (int c = 0; c < kChannels; ++c)
            for (int i = 0; i < kFrames; ++i)
                inputs[c][i] = static_cast<float>(ReadInt32(host.Input(c, half) + 4 * i) / 2147483648.0);
        effect->processReplacing(effect, inputs, outputs, kFrames);
        for (int c = 0; c < kChannels; ++c)
            for (int i = 0; i < kFrames; ++i)
                WriteInt32(outputs[c][i], host.Output(c, half) + 4 * i);
        driver->outputReady();
    });
    ASSERT_EQ(host.CreateBuffers(driver.get(), kChannels, kChannels, kFrames), ASE_OK);
    ASSERT_EQ(driver->start(), ASE_OK);
    ASSERT_TRUE(host.WaitDone(30000));
    ASSERT_EQ(driver->stop(), ASE_OK);
    ASSERT_EQ(driver->disposeBuffers(), ASE_OK);

    WavData file;
    ASSERT_TRUE(ReadWav(wav, file));
    ASSERT_EQ(file.bitsPerSample, 32);
    ASSERT_EQ(file.channels, kChannels);
    const size_t frames = file.data.size() / (4 * kChannels);
    ASSERT_EQ(frames, size_t(kBlocks) * kFrames);
    for (int c = 0; c < kChannels; ++c) {
        double peak = 0, sum = 0;
        for (size_t i = 0; i < frames; ++i) {
            const double x = ReadInt32(&file.data[(i * kChannels + c) * 4]) / 2147483648.0;
            peak = std::fmax(peak, std::fabs(x));
            sum += x * x;
        }
        // A 0.5 sine at half gain: peak 0.25, RMS 0.25 / sqrt(2).
        EXPECT_NEAR(peak, 0.25, 1e-4) << "channel " << c;
        EXPECT_NEAR(std::sqrt(sum / frames), 0.25 / std::sqrt(2.0), 1e-4) << "channel " << c;
    }
    DeleteFileW(wav.c_str());
}

}  // namespace
