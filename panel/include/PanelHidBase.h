#pragma once
// One open HID interface of the card for the control panel: a write handle and a read handle,
// overlapped, with one event and one buffer per direction. Report lengths come from the device's
// capabilities through the HID port in use (the system's HID class, or the card simulator's
// cards on a machine where it registered itself).
//
// Threads: one caller at a time (the device list's lock keeps it so). Every write and read is
// finished, completed or cancelled, before it returns, so a buffer or event is never reused while
// the system may still touch it.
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

    CHidBase();
    ~CHidBase();
    CHidBase(const CHidBase&) = delete;
    CHidBase& operator=(const CHidBase&) = delete;

    BOOL Open(const wchar_t* path);
    void Close();
    // Sends len bytes after report id 0 in one output report of the device's full length; TRUE
    // when the report went out whole.
    BOOL Write(const uint8_t* data, int len);
    // Takes one input report within timeoutMs; *out points at the byte after its report id.
    BOOL Read(DWORD timeoutMs, const uint8_t** out);

    int GetInputLength() const { return m_nInLen; }
    int GetOutputLength() const { return m_nOutLen; }

private:
    static HANDLE OpenPath(const wchar_t* path, DWORD access);
    static bool IsReportLength(int n) { return n >= 1 && n <= MAX_REPORT; }
    // Waits for a started transfer up to boundMs; cancels it and waits for the cancel otherwise.
    static BOOL Finish(HANDLE h, OVERLAPPED* ov, DWORD boundMs, DWORD* done);

    wchar_t m_szPath[PATH_CHARS];
    HANDLE m_hWrite;
    HANDLE m_hRead;
    int m_nInLen;
    int m_nOutLen;
    uint8_t m_InBuf[MAX_REPORT];
    uint8_t m_OutBuf[MAX_REPORT];
    OVERLAPPED m_ovWrite;
    OVERLAPPED m_ovRead;
};

}  // namespace PanelHid
