#pragma once
// The pair of overlapped handles to the card's HID interface; moves single reports. A report on the
// wire is the report ID 0 followed by the payload.
//
// Threads: only the HID reader thread calls Read. Write may be called from any thread; writes are
// serialised by m_csWrite, and each write waits (bounded) for its own completion, so a report is
// either on its way to the device or reported failed with its reason, never sent and forgotten.
// A write whose cancel the driver does not finish within a bound is left to the driver with its
// buffer (WriteSlot): a later write waits for it within its own time-out and fails (busy) while
// it has not ended, and a slot still in the driver's
// hands when the handles close is never freed, so no wait on the caller's thread is unbounded.
// A caller with a bound of its own (the UI thread) writes with WriteWithin: every wait of that
// write, the other threads' writes and a stuck write included, ends within its bound, and goes
// through the caller's wait (one that answers sent messages).
#include <cstdint>
#include <windows.h>
#include "DorvaneExport.h"

class DORVANE_API CHidBase {
public:
    enum { MAX_PATHS = 20, PATH_CHARS = 260, BUF_LEN = 128 };

    // How a bounded write waits: WaitForMultipleObjects's answer for count handles (bWaitAll
    // FALSE); with no handle, it only lets the time pass.
    typedef DWORD (*PFN_WAIT)(DWORD count, const HANDLE* handles, DWORD ms);

    CHidBase();
    virtual ~CHidBase();

    int Open(const wchar_t* path);
    // With a wait, a write the driver kept is given up on at once rather than waited for.
    void Close(PFN_WAIT wait = nullptr);
    int IsOpen() const { return m_bOpen; }
    const wchar_t* GetPath() const { return m_szPath; }
    int GetInLen() const { return m_nInLen; }
    int GetOutLen() const { return m_nOutLen; }

    // Waits for one input report; the payload (after the report ID), or null when the read
    // failed, was cancelled or the device went away.
    uint8_t* Read();
    // Ends a pending Read from another thread.
    void CancelRead();
    // Sends one output report of the device's length carrying the n-byte payload and waits for
    // it to complete, at most the write time-out. 1 when the device took the whole report; 0
    // otherwise, with the reason as the thread's last error: ERROR_TIMEOUT for a write the
    // device did not take in time (it is cancelled).
    int Write(const uint8_t* payload, int n);
    // As Write, but ends within boundMs in all, waiting through wait (null: a plain wait). A
    // write that finds another write of this object under way on its own thread (a message
    // answered meanwhile) fails at once (ERROR_BUSY).
    int WriteWithin(const uint8_t* payload, int n, DWORD boundMs, PFN_WAIT wait);
    // The reason of the last write that failed, from whichever thread (0: none failed yet).
    DWORD GetLastWriteError() const;
    void SetWriteTimeout(DWORD ms) { m_dwWriteTimeoutMs = ms; }

    // Paths of the system's present HID interfaces with this VID and PID. Copies at most 20;
    // returns the number of matches.
    static int FindPaths(uint16_t vid, uint16_t pid, wchar_t (*paths)[PATH_CHARS]);
    // Registers the window for HID arrival and removal notices (one registration per process).
    static int RegisterNotification(HWND hWnd);

private:
    // The report buffer and OVERLAPPED of one write: the driver's until the write ended.
    struct WriteSlot {
        OVERLAPPED ov;
        uint8_t buf[BUF_LEN];
    };
    bool OpenHandles(const wchar_t* path);
    bool TakeBackStuckWrite(DWORD deadline, PFN_WAIT wait);
    int WriteNow(const uint8_t* payload, int n, DWORD deadline, PFN_WAIT wait);
    int WriteLocked(const uint8_t* payload, int n, DWORD deadline, PFN_WAIT wait);
    bool EnterWrite(DWORD deadline, PFN_WAIT wait);
    int FailWrite(DWORD error);
    static HANDLE OpenShared(const wchar_t* path, DWORD access);

    wchar_t m_szPath[PATH_CHARS];
    HANDLE m_hWrite;
    HANDLE m_hRead;
    int m_nInLen;
    int m_nOutLen;
    uint8_t m_ReadBuf[BUF_LEN];
    int m_bOpen;
    WriteSlot* m_pWrite;       // the slot of the next write; null while closed
    WriteSlot* m_pStuckWrite;  // a write the driver still holds after its cancel, or null
    OVERLAPPED m_ovRead;
    // Set by CancelRead where the system cannot cancel another thread's read (Windows XP): the
    // reader thread then cancels its own.
    HANDLE m_hCancelRead;
    CRITICAL_SECTION m_csWrite;  // guards the write slots and m_dwLastWriteError
    DWORD m_dwWriteTimeoutMs;
    DWORD m_dwLastWriteError;
    DWORD m_dwWritingThread;     // the thread inside a write (under m_csWrite), else 0
};
