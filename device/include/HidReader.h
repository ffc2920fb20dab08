#pragma once
// The HID reader thread: the only thread that reads from the card. It waits for its event, takes
// the current protocol object and, while that object's reader flag is set, reads one report after
// the other and hands each to the object's receive dispatch.
//
// Ownership: created and deleted by the download driver (one per process); the thread starts in
// Start and is awaited in Stop. The protocol pointer is borrowed; whoever deletes a protocol
// object first closes it (CProtocol::CloseCard) and then clears it here with SetProtocol(null).
#include <atomic>
#include <windows.h>
#include "DorvaneExport.h"

class CProtocol;

class DORVANE_API CHidReader {
public:
    CHidReader();
    ~CHidReader();

    int Start();
    // Ends the thread: wakes it, cancels the read it may be in and waits for it, at most a few
    // seconds. 1 when the thread ended.
    int Stop();
    // Hands a protocol object to the reader (null takes it away) and wakes the thread.
    void SetProtocol(CProtocol* protocol);

private:
    static DWORD WINAPI ThreadProc(void* self);
    void Run();
    CProtocol* TakeProtocol();

    void CancelCurrentRead();

    std::atomic<LONG> m_bRun;
    HANDLE m_hThread;
    HANDLE m_hEvent;  // auto-reset: a protocol object was handed over, or stop
    HANDLE m_hStop;   // manual-reset: set by Stop, ends the pause after a failed read
    CRITICAL_SECTION m_csProtocol;
    CProtocol* m_pProtocol;
};
