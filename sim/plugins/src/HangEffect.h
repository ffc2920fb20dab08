// The hanging test plug-in (behaviour documented in QxTestHang.h).
//
// Threads: Render on the host's audio thread, which it never gives back; the count is read by
// tests on any thread. The two events are the process's and are never closed: a stuck block
// waits on one of them until the process ends.
#pragma once

#include "TestEffect.h"

#include <windows.h>

#include <atomic>

class HangEffect : public TestEffect {
public:
    explicit HangEffect(audioMasterCallback host);

    int32_t StuckCount() const { return m_stuck.load(); }

protected:
    void Render(float** inputs, float** outputs, VstInt32 frames) override;

private:
    std::atomic<int32_t> m_stuck{0};
};
