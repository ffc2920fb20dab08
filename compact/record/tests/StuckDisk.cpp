/*
 * Holds the fake device's file calls at an event that the watchdog thread sets on release or after
 * its time limit.
 */
#include "StuckDisk.h"

#include "testsupport/WaitFor.h"

namespace rectest {

CStuckDisk::CStuckDisk(CFakeWaveDevice& dev) : m_dev(dev), m_gate(CreateEventW(nullptr, TRUE, FALSE, nullptr))
{
    m_dev.fileGate = m_gate;
    m_watchdog = std::thread([this] {
        WaitFor([this] { return m_release.load(); }, 30000);
        SetEvent(m_gate);
    });
}

CStuckDisk::~CStuckDisk()
{
    Release();
    // Once the watchdog has ended the event is set, so held calls can finish; only then may the
    // gate be closed.
    m_watchdog.join();
    // The late call is over before the device goes.
    WaitFor([this] { return m_dev.fileCallsHeld == 0; }, 30000);
    m_dev.fileGate = nullptr;
    CloseHandle(m_gate);
}

bool CStuckDisk::Holding()
{
    return WaitFor([this] { return m_dev.fileCallsHeld == 1; });
}

}  // namespace rectest
