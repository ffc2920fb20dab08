#pragma once
// The pair of overlapped handles to the card's HID interface; moves single reports. A report on the
// wire is the report ID 0 followed by the payload.
//
// Threads: only the HID reader thread calls Read. Write may be called from any thread; writes are
// serialised by m_csWrite, and a write waits for the previous one to finish before it reuses
// m_WriteBuf and m_ovWrite (the caller still does not wait for its own report).
#include <cstdint>
#include <windows.h>
#include "DorvaneExport.h"

class DORVANE_API CHidBase {
public:
    enum { MAX_PATHS = 20, PATH_CHARS = 260, BUF_LEN = 128 };

    CHidBase();
    virtual ~CHidBase();

    int Open(const wchar_t* path);
    void Close();
    int IsOpen() const { return m_bOpen; }
    const wchar_t* GetPath() const { return m_szPath; }
    int GetInLen() const { return m_nInLen; }
    int GetOutLen() const { return m_nOutLen; }

    // Waits for one input report; the payload (after the report ID), or null when the read
    // failed, was cancelled or the device went away.
    uint8_t* Read();
    // Ends a pending Read from another thread.
    void CancelRead();
    // Sends one output report of the device's length carrying the n-byte payload.
    int Write(const uint8_t* payload, int n);

    // Paths of the present HID interfaces with this VID and PID: first the system's HID devices,
    // then the cards a simulator announces. Copies at most 20; returns the number of matches.
    static int FindPaths(uint16_t vid, uint16_t pid, wchar_t (*paths)[PATH_CHARS]);
    // Registers the window for HID arrival and removal notices (one registration per process).
    static int RegisterNotification(HWND hWnd);

private:
    bool OpenHandles(const wchar_t* path);
    bool FinishWrite(DWORD waitMs);
    static bool QueryLengths(HANDLE h, const wchar_t* path, int* inLen, int* outLen);
    static bool QueryIds(HANDLE h, const wchar_t* path, uint16_t* vid, uint16_t* pid);
    static HANDLE OpenShared(const wchar_t* path, DWORD access);

    wchar_t m_szPath[PATH_CHARS];
    HANDLE m_hWrite;
    HANDLE m_hRead;
    int m_nInLen;
    int m_nOutLen;
    uint8_t m_ReadBuf[BUF_LEN];
    uint8_t m_WriteBuf[BUF_LEN];
    int m_bOpen;
    OVERLAPPED m_ovWrite;
    OVERLAPPED m_ovRead;
    CRITICAL_SECTION m_csWrite;
    bool m_bWritePending;
};
