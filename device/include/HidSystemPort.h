#pragma once
// The system's HID interfaces, through SetupAPI and the HID library: enumeration of the present
// HID device interfaces, their attributes and capabilities, and the device-interface notices of
// the HID class. Holds this process's one notification registration.
#include "IHidPort.h"

class CHidSystemPort : public IHidPort {
public:
    int FindPaths(uint16_t vid, uint16_t pid, wchar_t (*paths)[PATH_CHARS], int maxPaths) override;
    bool GetReportLengths(HANDLE h, const wchar_t* path, int* inLen, int* outLen) override;
    int RegisterNotification(HWND hWnd) override;

private:
    static bool GetIds(HANDLE h, uint16_t* vid, uint16_t* pid);

    HDEVNOTIFY m_hDevNotify = nullptr;
};
