// The level-recording test plug-in (behaviour documented in QxTestLevel.h).
//
// The audio thread is the only writer of the record; readers on other threads copy it under a
// sequence counter (odd while a block is being published) and retry when it moved, so the
// audio thread never waits for a reader.
#pragma once

#include "TestEffect.h"

#include <atomic>
#include <cstdint>

class LevelEffect : public TestEffect {
public:
    explicit LevelEffect(audioMasterCallback host);

    static constexpr VstInt32 kChannels = 2;

    bool Read(VstInt32 channel, float* peak, float* rms, int64_t* frames) const;
    void RequestReset() { m_resetRequested.store(true); }

protected:
    void Render(float** inputs, float** outputs, VstInt32 frames) override;
    void OnResume() override;

private:
    struct Record {
        float peak = 0.0f;
        double sumSquares = 0.0;
        int64_t frames = 0;
    };

    void Publish(const Record* records);

    Record m_working[kChannels];  // audio thread only
    Record m_published[kChannels];  // guarded by m_sequence
    mutable std::atomic<uint32_t> m_sequence{0};
    std::atomic<bool> m_resetRequested{false};
};
