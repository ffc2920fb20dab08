/*
 * Measures each channel's peak and sum of squares while passing the audio through. Render gathers
 * into m_working, then Publish copies that to m_published between two steps of m_sequence. Read,
 * reached from other threads through QxTestLevel_Read, copies from m_published and works out the
 * RMS itself.
 */
#include "LevelEffect.h"

#include "QxTestLevel.h"

#include <algorithm>
#include <cmath>

LevelEffect::LevelEffect(audioMasterCallback host)
    : TestEffect(host, QX_TEST_LEVEL_UNIQUE_ID, "QxTestLevel", kChannels, kChannels, nullptr, 0)
{
}

void LevelEffect::Render(float** inputs, float** outputs, VstInt32 frames)
{
    // The exchange takes and clears the request in one step, so a reset asked for after this point
    // stays pending for the next block.
    if (m_resetRequested.exchange(false))
        std::fill(std::begin(m_working), std::end(m_working), Record{});
    for (VstInt32 c = 0; c < kChannels; ++c) {
        Record& r = m_working[c];
        for (VstInt32 i = 0; i < frames; ++i) {
            const float x = inputs[c][i];
            r.peak = std::max(r.peak, std::fabs(x));
            r.sumSquares += static_cast<double>(x) * x;
        }
        r.frames += frames;
    }
    Publish(m_working);
    // Copying comes last, so in-place buffers are measured before they are written.
    CopyThrough(inputs, outputs, frames);
}

void LevelEffect::Publish(const Record* records)
{
    m_sequence.fetch_add(1, std::memory_order_acq_rel);
    std::copy(records, records + kChannels, m_published);
    m_sequence.fetch_add(1, std::memory_order_release);
}

void LevelEffect::OnResume()
{
    // Hosts resume only while no block runs, so the record may be cleared here directly.
    std::fill(std::begin(m_working), std::end(m_working), Record{});
    m_resetRequested.store(false);
    Publish(m_working);
}

bool LevelEffect::Read(VstInt32 channel, float* peak, float* rms, int64_t* frames) const
{
    if (channel < 0 || channel >= kChannels)
        return false;
    Record copy;
    for (;;) {
        const uint32_t before = m_sequence.load(std::memory_order_acquire);
        if (before & 1)
            continue;
        copy = m_published[channel];
        std::atomic_thread_fence(std::memory_order_acquire);
        // An unchanged count means nothing was published during the copy; otherwise the copy may
        // mix two blocks and is taken again.
        if (m_sequence.load(std::memory_order_relaxed) == before)
            break;
    }
    if (peak)
        *peak = copy.peak;
    // With no frames yet the RMS is 0 instead of a division by zero; samples 1, 0, 0, 1 give
    // sqrt(2 / 4), about 0.707.
    if (rms)
        *rms = copy.frames ? static_cast<float>(std::sqrt(copy.sumSquares / copy.frames)) : 0.0f;
    if (frames)
        *frames = copy.frames;
    return true;
}

extern "C" {

AEffect* VSTCALLBACK VSTPluginMain(audioMasterCallback host)
{
    return TestEffect::Create<LevelEffect>(host);
}

int32_t __cdecl QxTestLevel_Read(AEffect* effect, int32_t channel, float* peak, float* rms, int64_t* frames)
{
    auto* self = static_cast<LevelEffect*>(TestEffect::FromAEffect(effect));
    return self && self->Read(channel, peak, rms, frames) ? 1 : 0;
}

void __cdecl QxTestLevel_Reset(AEffect* effect)
{
    if (auto* self = static_cast<LevelEffect*>(TestEffect::FromAEffect(effect)))
        self->RequestReset();
}

}  // extern "C"
