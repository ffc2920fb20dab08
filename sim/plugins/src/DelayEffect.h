// The delay test plug-in (behaviour documented in QxTestDelay.h).
#pragma once

#include "TestEffect.h"

#include <vector>

class DelayEffect : public TestEffect {
public:
    explicit DelayEffect(audioMasterCallback host);

protected:
    void Render(float** inputs, float** outputs, VstInt32 frames) override;
    void FormatParameter(VstInt32 index, char* text) override;
    void OnResume() override;

private:
    VstInt32 DelaySamples() const;

    // One ring per channel, long enough for the longest delay plus the current sample; allocated
    // once here so the audio thread never allocates.
    std::vector<float> m_ring;
    VstInt32 m_write = 0;
};
