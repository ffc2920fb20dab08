#pragma once
// One open HID interface of the card for the control panel: a write handle and a read handle,
// overlapped, with one event and one buffer per direction. Report lengths come from the device's
// capabilities.
//
// Threads: one caller at a time (the device list's lock keeps it so). Every read is finished,
// completed or cancelled, before it returns. A write is too, unless the driver cannot cancel it
// (the system's HID class passes writes to the device's driver and cannot take them back): then
// the write stays with the driver in a buffer of its own, the next write waits for it within its
// bound, and a buffer the driver still holds at Close is left to it, never freed under it.
// The device library has a CHidBase of its own with another interface; the panel's HID classes
// live in namespace PanelHid, so a file that sees both headers still gets the one it names.
#include <cstdint>
#include <windows.h>

namespace PanelHid {

class CHidBase {
public:
    enum { PATH_CHARS = 260, MAX_REPORT = 128 };
    // How long a write may stay pending before it is cancelled and reported as failed.
    static constexpr DWORD kWriteBoundMs = 1000;
    // How long a cancelled write is given to end before it is left to the driver.
    static constexpr DWORD kCancelWaitMs = 200;

    CHidBase();
    ~CHidBase();
    CHidBase(const CHidBase&) = delete;
    CHidBase& operator=(const CHidBase&) = delete;

    BOOL Open(const wchar_t* path);
    void Close();
    // Sends len bytes after report id 0 in one output report of the device's full length; TRUE
    // when the report went out whole. A write that did not end within its bound is FALSE with
    // ERROR_OPERATION_ABORTED when it was cancelled, or ERROR_TIMEOUT when the driver kept it
    // (it may still reach the card, whole); ERROR_BUSY while the driver keeps the one before.
    BOOL Write(const uint8_t* data, int len);
    // Takes one input report within timeoutMs; *out points at the byte after its report id.
    BOOL Read(DWORD timeoutMs, const uint8_t** out);

    int GetInputLength() const { return m_nInLen; }
    int GetOutputLength() const { return m_nOutLen; }

private:
    static HANDLE OpenPath(const wchar_t* path, DWORD access);
    static bool IsReportLength(int n) { return n >= 1 && n <= MAX_REPORT; }
    // A write's report and the OVERLAPPED the driver completes.
    struct WriteSlot {
        OVERLAPPED ov;
        uint8_t buf[MAX_REPORT];
    };
    static WriteSlot* NewWriteSlot();
    static void FreeWriteSlot(WriteSlot* slot);
    // Waits for a started read up to boundMs; cancels it and waits for the cancel otherwise.
    static BOOL FinishRead(HANDLE h, OVERLAPPED* ov, DWORD boundMs, DWORD* done);
    BOOL FinishWrite();
    // Frees the slot of a write the driver kept once it has ended, waiting for that up to boundMs.
    bool TakeBackHeldWrite(DWORD boundMs);

    wchar_t m_szPath[PATH_CHARS];
    HANDLE m_hWrite;
    HANDLE m_hRead;
    int m_nInLen;
    int m_nOutLen;
    uint8_t m_InBuf[MAX_REPORT];
    WriteSlot* m_pWrite;      // the next write's; null when closed
    WriteSlot* m_pHeldWrite;  // a write the driver kept after its cancel
    OVERLAPPED m_ovRead;
};

}  // namespace PanelHid
