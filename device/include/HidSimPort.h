#pragma once
// The cards a card simulator announces (SimCardTable.h): the search lists the plugged simulated
// cards, the lengths come from a card's slot (or, for a path of the system's, from its HID
// capabilities), and a registered window is put into the table's
// window list, where the simulator finds it for its arrival and removal notices. Used only when
// the simulator registered itself on this machine (CHidPorts).
#include <windows.h>

#include "IHidPort.h"

class CHidSimPort : public IHidPort {
public:
    ~CHidSimPort() override;

    int FindPaths(uint16_t vid, uint16_t pid, wchar_t (*paths)[PATH_CHARS], int maxPaths) override;
    bool GetReportLengths(HANDLE h, const wchar_t* path, int* inLen, int* outLen) override;
    int RegisterNotification(HWND hWnd) override;

    // Only paths of this form are ever taken from the table: a simulated card is a named pipe.
    static bool IsSimPath(const wchar_t* path);

private:
    HWND m_hNotifyWnd = nullptr;
    // The table stays open while a window is registered, so a simulator that starts later still
    // finds the window.
    HANDLE m_hKeptSection = nullptr;
};
