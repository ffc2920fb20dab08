#pragma once
// Where the device library finds HID interfaces and learns what they are (CHidSystemPort: the
// system's HID class, held by CHidPorts); CHidBase opens and moves the reports.
#include <cstdint>
#include <windows.h>

class IHidPort {
public:
    enum { PATH_CHARS = 260 };

    virtual ~IHidPort() = default;
    // Paths of the present interfaces with this VID and PID; copies at most maxPaths of them
    // (paths may be null) and returns the number of matches, which may exceed maxPaths.
    virtual int FindPaths(uint16_t vid, uint16_t pid, wchar_t (*paths)[PATH_CHARS], int maxPaths) = 0;
    // Input and output report lengths (report ID byte included) of the interface open as h.
    virtual bool GetReportLengths(HANDLE h, const wchar_t* path, int* inLen, int* outLen) = 0;
    // Sends arrival and removal notices of this kind of interface to the window; null (or a
    // handle that is no window) takes this port's registration away. 1 when registered.
    virtual int RegisterNotification(HWND hWnd) = 0;
};
