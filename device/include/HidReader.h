#pragma once
// The HID reader thread: the only thread that reads from the card. It waits for its event, takes
// the current protocol object and, while that object's reader flag is set, reads one report after
// the other and hands each to the object's receive dispatch.
//
// Ownership: created and deleted by the download driver (one per process); the thread starts in
// Start and is awaited in Stop. The protocol pointer is borrowed; whoever deletes a protocol
// object first closes it (CProtocol::CloseCard) and then clears it here with SetProtocol(null).
#include <windows.h>
#include "DorvaneExport.h"

class CProtocol;

class DORVANE_API CHidReader {
public:
    CHidReader();
    ~CHidReader();

    int Start();
    void Stop();
    // Hands a protocol object to the reader (null takes it away) and wakes the thread.
    void SetProtocol(CProtocol* protocol);

private:
    static DWORD WINAPI ThreadProc(void* self);
    void Run();
    CProtocol* TakeProtocol();

    volatile LONG m_bRun;
    HANDLE m_hThread;
    HANDLE m_hEvent;  // auto-reset
    CRITICAL_SECTION m_csProtocol;
    CProtocol* m_pProtocol;
};
