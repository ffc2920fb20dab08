// The slow test plug-in (behaviour documented in QxTestSlow.h).
#pragma once

#include "TestEffect.h"

#include <atomic>

class SlowEffect : public TestEffect {
public:
    explicit SlowEffect(audioMasterCallback host);

    int32_t BlockCount() const { return m_blocks.load(); }

protected:
    void Render(float** inputs, float** outputs, VstInt32 frames) override;
    void FormatParameter(VstInt32 index, char* text) override;

private:
    VstInt32 SleepMs() const;

    std::atomic<int32_t> m_blocks{0};  // written by the audio thread, read by tests
};
