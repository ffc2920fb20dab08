// The tone test plug-in (behaviour documented in QxTestTone.h).
#include "TestEffect.h"

#include "QxTestTone.h"

#include <cmath>

namespace {
// Generates the same sine wave on every output and ignores its inputs. It has no parameters, so
// the base gets a null table and a count of 0.
class ToneEffect : public TestEffect {
public:
    explicit ToneEffect(audioMasterCallback host)
        : TestEffect(host, QX_TEST_TONE_UNIQUE_ID, "QxTestTone", 2, 2, nullptr, 0)
    {
    }

protected:
    // Each resume restarts the wave at phase zero, which makes the output repeatable.
    void OnResume() override { m_frame = 0; }

    void Render(float**, float** outputs, VstInt32 frames) override
    {
        // Phase advance per sample in radians, worked out per block from the current sample rate.
        const double step = 2.0 * 3.14159265358979323846 * QX_TEST_TONE_HZ / GetSampleRate();
        for (VstInt32 i = 0; i < frames; ++i) {
            const float v = QX_TEST_TONE_LEVEL * static_cast<float>(std::sin(step * static_cast<double>(m_frame + i)));
            for (VstInt32 c = 0; c < m_effect.numOutputs; ++c)
                outputs[c][i] = v;
        }
        // Carries the phase over to the next call: after a block of 512 frames the next one starts
        // at sample 512, so the wave has no break.
        m_frame += frames;
    }

private:
    long long m_frame = 0;
};
}  // namespace

extern "C" AEffect* VSTCALLBACK VSTPluginMain(audioMasterCallback host)
{
    return TestEffect::Create<ToneEffect>(host);
}
