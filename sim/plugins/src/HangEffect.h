// The hanging test plug-in (behaviour documented in QxTestHang.h).
//
// Threads: Render on the host's audio thread, which it does not give back until a test lets the
// plug-in's blocks go; the counts are read and the release is given by tests on any thread. The
// entered event is the process's and the release event the object's, and neither is ever closed:
// a stuck block waits on the release event until it is set or the process ends, also when the
// host left the object behind.
#pragma once

#include "TestEffect.h"

#include <windows.h>

#include <atomic>

class HangEffect : public TestEffect {
public:
    explicit HangEffect(audioMasterCallback host);

    int32_t StuckCount() const { return m_stuck.load(); }
    // Lets the blocks waiting in this plug-in go; every later block passes its inputs through.
    void Release();

protected:
    void Render(float** inputs, float** outputs, VstInt32 frames) override;

private:
    std::atomic<int32_t> m_stuck{0};
    std::atomic<bool> m_released{false};
    HANDLE m_release;   // manual-reset, set by Release
};
