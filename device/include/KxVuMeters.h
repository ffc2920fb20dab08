#pragma once
// The VU-meter monitor: tells the card which DSP addresses to report (the meter registers of the
// watched KX effects), takes the card's meter reports and keeps the last value per address for
// the hardware graph editor's level meters.
//
// Threads: meter reports arrive on the HID reader thread (OnReport); the set-up runs on the thread
// that triggers it (the sending or a download thread after a full transfer, the UI thread when an
// effect is added or removed); GetValue is read by the UI thread. m_csMap guards the watched
// effects, the address list that reports are mapped through and the protocol object, and is never
// held across a request, because the answers of the set-up arrive on the reader thread too. One
// set-up runs at a time: one asked while another runs (on another thread, or further out on this
// one) only marks it, and the running one runs again with what changed, so no thread waits for a
// set-up's requests (the UI thread's calls never do). Bind and Unbind come from the UI thread while
// it holds the protocol gate, so no transfer's set-up runs then.
// Ownership: created and deleted by the device manager; the protocol object and the effects are
// borrowed (the manager unbinds before it deletes the protocol, and removes effects it unloads).
#include <atomic>
#include <cstdint>
#include <windows.h>

#include "DorvaneExport.h"
#include "SmPluginList.h"

class CProtocol;
class CSmpEffect;

class DORVANE_API CKxVuMeters {
public:
    enum { MAX_ADDRESSES = 255, SETUP_PAGE = 17, REPORT_PAGE = 34, ADDRESS_BIT = 0x2000, TRIES = 3, TIMEOUT_MS = 200 };
    // Command bytes of the meter protocol.
    enum { CMD_SETUP = 50, CMD_PAGE = 52, CMD_REPORT = 55 };

    CKxVuMeters();
    virtual ~CKxVuMeters();
    CKxVuMeters(const CKxVuMeters&) = delete;
    CKxVuMeters& operator=(const CKxVuMeters&) = delete;

    // At connect: forgets everything and serves this protocol object (null: unbound).
    void Bind(CProtocol* protocol);
    // At disconnect: tells the card to stop reporting, then forgets everything.
    void Unbind();
    // 1 when the effect has a meter register and now is watched; re-runs an active set-up (or
    // has the running one run again).
    int AddPlugin(CSmpEffect* effect);
    // 1 when the effect was watched; re-runs an active set-up (or has the running one run again).
    int RemovePlugin(CSmpEffect* effect);
    // Tells the card the metered addresses (commands 50 and 52); 1 on success. Asked while
    // another set-up runs, it leaves the work to that one, which runs again, and answers 0.
    int SetUp();
    // A meter report (command 55); 1 when taken.
    int OnReport(const uint8_t* report);
    // The last value of a watched address while bound, else 0.
    uint8_t GetValue(uint16_t address) const;

    int IsBound() const { return m_bBound.load(); }
    int IsActive() const { return m_bActive.load(); }
    int GetCount() const { return m_nCount.load(); }
    uint16_t GetAddress(int position) const;

private:
    void Clear();
    // One run of the set-up with the effects watched now.
    int SetUpOnce();
    // Has a set-up run with what changed: the running one again, or this one now when it was active.
    void SetUpAfterChange();
    int CollectAddresses();
    static int SendRequest(CProtocol* protocol, uint8_t* request);
    static int SendPages(CProtocol* protocol, const uint16_t* addresses, int count);
    static bool HasMeterRegister(const CSmpEffect* effect);

    // Indexed by a whole 16-bit address, so every address has its entry.
    uint8_t* m_pValues;
    uint8_t* m_pWatched;
    uint16_t m_wAddr[MAX_ADDRESSES];
    std::atomic<LONG> m_nCount;
    std::atomic<LONG> m_bBound;
    std::atomic<LONG> m_bActive;
    std::atomic<bool> m_bSetUpRunning;
    std::atomic<bool> m_bSetUpAsked;   // a set-up was asked since the running one collected its addresses
    CProtocol* m_pProtocol;
    CSmPluginList m_Plugins;
    mutable CRITICAL_SECTION m_csMap;
};
