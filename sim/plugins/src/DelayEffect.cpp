/*
 * Delays two channels by a whole number of samples taken from the one parameter: each input sample
 * is written into a ring and the output is read d slots behind it, with m_write carrying the
 * position from block to block until OnResume clears the ring.
 */
#include "DelayEffect.h"

#include "QxTestDelay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
const TestEffect::ParamInfo kParams[] = {{"Delay", "smp", 0.0f}};
constexpr VstInt32 kRingLength = QX_TEST_DELAY_MAX_SAMPLES + 1;
}  // namespace

DelayEffect::DelayEffect(audioMasterCallback host)
    : TestEffect(host, QX_TEST_DELAY_UNIQUE_ID, "QxTestDelay", 2, 2, kParams, 1),
      m_ring(static_cast<size_t>(kRingLength) * 2, 0.0f)
{
}

VstInt32 DelayEffect::DelaySamples() const
{
    return static_cast<VstInt32>(std::lround(ParameterValue(0) * QX_TEST_DELAY_MAX_SAMPLES));
}

void DelayEffect::Render(float** inputs, float** outputs, VstInt32 frames)
{
    const VstInt32 d = DelaySamples();
    VstInt32 write = m_write;
    for (VstInt32 c = 0; c < 2; ++c) {
        float* ring = m_ring.data() + static_cast<size_t>(kRingLength) * c;
        // Each channel starts again from the same slot, so both rings stay in step.
        write = m_write;
        for (VstInt32 i = 0; i < frames; ++i) {
            // Read after write, so an in-place buffer is safe and d = 0 passes the sample through.
            ring[write] = inputs[c][i];
            // Adding kRingLength keeps the index from going negative: in a ring of 5 slots with
            // write 1 and d 3, (1 + 5 - 3) % 5 = 3, the slot written three frames earlier.
            outputs[c][i] = ring[(write + kRingLength - d) % kRingLength];
            write = (write + 1) % kRingLength;
        }
    }
    m_write = write;
}

void DelayEffect::FormatParameter(VstInt32, char* text)
{
    std::snprintf(text, 8, "%d", static_cast<int>(DelaySamples()));
}

void DelayEffect::OnResume()
{
    std::fill(m_ring.begin(), m_ring.end(), 0.0f);
    m_write = 0;
}

extern "C" AEffect* VSTCALLBACK VSTPluginMain(audioMasterCallback host)
{
    return TestEffect::Create<DelayEffect>(host);
}
