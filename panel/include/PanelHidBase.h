#pragma once
// One open HID interface of the card for the control panel: a write handle and a read handle,
// overlapped, with one event and one buffer per direction. Report lengths come from the device's
// capabilities.
//
// Threads: one caller at a time (the device list's lock keeps it so). Every read and write is
// finished, completed or cancelled, before it returns, unless the driver does not end it when
// cancelled (the system's HID class passes writes to the device's driver and cannot take them
// back; a driver may hold a read too): then the transfer stays with the driver in a slot of its
// own, the next one of its direction waits for it within its bound, and a slot the driver still
// holds at Close is left to it, never freed under it.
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
    // A report and the OVERLAPPED the driver completes.
    struct IoSlot {
        OVERLAPPED ov;
        uint8_t buf[MAX_REPORT];
    };
    static IoSlot* NewSlot();
    static void FreeSlot(IoSlot* slot);
    // Waits for the transfer in *slot up to boundMs; otherwise cancels it and waits kCancelWaitMs
    // for the cancel. A transfer that did not end then is kept in held and *slot is a new one
    // (FALSE, ERROR_TIMEOUT). TRUE when the transfer ended by itself within the bound.
    static BOOL Finish(HANDLE h, IoSlot*& slot, IoSlot*& held, DWORD boundMs, DWORD* done);
    // Frees a held slot once its transfer has ended, waiting for that up to boundMs.
    static bool TakeBackHeld(IoSlot*& held, DWORD boundMs);

    wchar_t m_szPath[PATH_CHARS];
    HANDLE m_hWrite;
    HANDLE m_hRead;
    int m_nInLen;
    int m_nOutLen;
    IoSlot* m_pWrite;      // the next write's; null when closed
    IoSlot* m_pHeldWrite;  // a write the driver kept after its cancel
    IoSlot* m_pRead;       // the next read's; null when closed
    IoSlot* m_pHeldRead;   // a read the driver kept after its cancel
};

}  // namespace PanelHid
