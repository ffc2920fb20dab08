#pragma once
// A disk that stops answering, for the recording tests on the fake wave device: while the object
// lives, the device's file calls wait at its gate until the test lets them go, or at most until a
// watchdog does (30 s), so that a stop that waits for such a call ends too. Made and destroyed on
// the test's thread; the late call is over before the object goes.
#include <windows.h>

#include <atomic>
#include <thread>

#include "FakeWaveDevice.h"
#include "WaveWorker.h"

namespace rectest {

class CStuckDisk
{
public:
    // The longest a recorder's or player's stop may take while a file call of its worker hangs.
    static constexpr ULONGLONG kStopBoundMs = CWaveWorker::END_WAIT_MS + 5000;

    explicit CStuckDisk(CFakeWaveDevice& dev);
    ~CStuckDisk();
    CStuckDisk(const CStuckDisk&) = delete;
    CStuckDisk& operator=(const CStuckDisk&) = delete;

    // Whether one file call waits at the gate (waited for).
    bool Holding();
    void Release() { m_release = true; }

private:
    CFakeWaveDevice& m_dev;
    HANDLE m_gate;
    std::atomic<bool> m_release{false};
    std::thread m_watchdog;
};

}  // namespace rectest
