#pragma once
// The device library's side of the card simulator's announcement table (SimCardTable.h): the HID
// search lists the announced cards after the system's HID devices, and the open takes a simulated
// card's report lengths and IDs from its slot. Without a running simulator the section does not
// exist and every call finds nothing.
#include <cstdint>
#include <windows.h>

class CHidSimPaths {
public:
    // Appends the plugged simulated cards with this VID and PID to paths (up to maxPaths filled
    // entries in total); returns the number of matches found (counted beyond maxPaths too).
    static int Append(uint16_t vid, uint16_t pid, wchar_t (*paths)[260], int filled, int maxPaths);
    // Report lengths and IDs of an announced card's path; false for any other path.
    static bool Lookup(const wchar_t* path, int* inLen, int* outLen, uint16_t* vid, uint16_t* pid);
    // Keeps hWnd (or nothing, for null) as this process's window for simulated device notices,
    // replacing the window registered before.
    static void SetNotifyWindow(HWND hWnd);

    static bool IsSimPath(const wchar_t* path);
};
