#pragma once
// The pipe side of one simulated card: a server thread that keeps a few pipe instances listening,
// reads each connected handle's 41-byte output reports, passes their payloads to the card
// (CSimCardState) and writes the card's answers as input reports to every connected handle, as a
// HID device delivers each input report to every open handle.
//
// Threads: one server thread per card owns every pipe handle; other threads only post work
// (SetPlugged, Send) under m_cs and wake it.
#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>
#include <windows.h>

#include "CardConstants.h"

class CSimCardState;

class CSimCardPort {
public:
    CSimCardPort(CSimCardState* state, const wchar_t* pipeName, int inBufferReports);
    ~CSimCardPort();
    CSimCardPort(const CSimCardPort&) = delete;
    CSimCardPort& operator=(const CSimCardPort&) = delete;

    bool Start();
    // Unplugging closes every handle and stops listening; returns once the server thread did it.
    void SetPlugged(bool plugged);
    // Sends a sealed payload to every connected handle after delayMs.
    void Send(const uint8_t* payload, DWORD delayMs);
    // Takes no output report for ms.
    void StallReading(DWORD ms);
    int GetConnections() const;

private:
    typedef std::array<uint8_t, CardConstants::kReportLen> Report;
    struct Instance;
    struct Timed {
        DWORD dwDue;
        Report report;
    };

    static DWORD WINAPI ThreadProc(void* self);
    void Run();
    void ApplyControl();
    void Listen();
    void Service(Instance& inst);
    void StartRead(Instance& inst);
    void StartWrite(Instance& inst);
    void OnReport(Instance& inst, DWORD got, bool whole);
    void Broadcast(const Report& report);
    void Release(Instance& inst);
    void ReleaseAll();
    DWORD FlushDue();
    // ms left of a reading stall (0: reading); resumes the reads held back once it is over.
    DWORD StallLeft();

    CSimCardState* m_pState;  // borrowed; outlives the port
    wchar_t m_szPipe[160];
    HANDLE m_hThread;
    HANDLE m_hWake;     // auto-reset: work posted
    HANDLE m_hApplied;  // auto-reset: a plug change was applied
    mutable CRITICAL_SECTION m_cs;
    bool m_bStop;
    bool m_bWantPlugged;
    bool m_bControlPending;  // SetPlugged waits until the thread applied it
    bool m_bPlugged;  // server thread only
    int m_nConnections;
    DWORD m_dwInBuffer;
    DWORD m_dwStallUntil;  // under m_cs
    bool m_bStalled;       // under m_cs
    std::vector<Timed> m_Timed;                        // under m_cs
    std::vector<std::unique_ptr<Instance>> m_Instances;  // server thread only
};
