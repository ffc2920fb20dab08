/*
 * Passes audio through after sleeping for a time set by its one parameter, and counts the rendered
 * blocks for tests to read through an exported function.
 */
#include "SlowEffect.h"

#include "QxTestSlow.h"

#include <windows.h>

#include <cmath>
#include <cstdio>

namespace {
const TestEffect::ParamInfo kParams[] = {{"Sleep", "ms", 0.1f}};
}

SlowEffect::SlowEffect(audioMasterCallback host)
    : TestEffect(host, QX_TEST_SLOW_UNIQUE_ID, "QxTestSlow", 2, 2, kParams, 1)
{
}

VstInt32 SlowEffect::SleepMs() const
{
    // Parameter 0 is a fraction of the maximum, so its initial 0.1 sleeps for a tenth of
    // QX_TEST_SLOW_MAX_MS.
    return static_cast<VstInt32>(std::lround(ParameterValue(0) * QX_TEST_SLOW_MAX_MS));
}

void SlowEffect::Render(float** inputs, float** outputs, VstInt32 frames)
{
    // Being slow is this plug-in's whole purpose; the sleep is bounded by the parameter range.
    Sleep(static_cast<DWORD>(SleepMs()));
    CopyThrough(inputs, outputs, frames);
    // Counts Render calls, not host calls: an accumulating call longer than the block size is
    // split, and each piece sleeps and counts.
    m_blocks.fetch_add(1);
}

void SlowEffect::FormatParameter(VstInt32, char* text)
{
    std::snprintf(text, 8, "%d", static_cast<int>(SleepMs()));
}

extern "C" {

AEffect* VSTCALLBACK VSTPluginMain(audioMasterCallback host)
{
    return TestEffect::Create<SlowEffect>(host);
}

int32_t __cdecl QxTestSlow_GetBlockCount(AEffect* effect)
{
    // The downcast holds only for an effect made by this library's VSTPluginMain and not yet
    // closed.
    auto* self = static_cast<SlowEffect*>(TestEffect::FromAEffect(effect));
    return self ? self->BlockCount() : 0;
}

}  // extern "C"
