#pragma once
// What the control panel does on each card arrival or removal notice, run over and over on a
// thread of its own: find the cards and, when there is one, open it, read its firmware version
// and close it, under the list's lock. Tests run it beside a firmware update to show that the
// update's card is never closed or replaced under it.
#include <atomic>
#include <thread>

#include "HidDeviceList.h"

class CListProber {
public:
    explicit CListProber(SHidDeviceList& list) : m_List(list) {}
    ~CListProber() { Stop(); }

    void Start()
    {
        m_bStop = false;
        m_thread = std::thread([this] {
            while (!m_bStop) {
                Probe();
                ++m_nProbes;
                Sleep(5);  // notices come one at a time, not back to back
            }
        });
    }
    void Stop()
    {
        m_bStop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    int Probes() const { return m_nProbes; }

private:
    void Probe()
    {
        CCriticalSectionLock hold(m_List.lock);
        if (RefreshHidList(m_List) != 1)
            return;
        OpenHidDevice(0, m_List);
        uint8_t version = 0;
        QueryHidInfo(m_List, &version, 3);
        CloseHidDevice(m_List);
    }

    SHidDeviceList& m_List;
    std::atomic<bool> m_bStop{false};
    std::atomic<int> m_nProbes{0};
    std::thread m_thread;
};
