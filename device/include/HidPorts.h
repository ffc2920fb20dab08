#pragma once
// The HID interfaces this process finds and opens: the system's HID class (SetupAPI enumeration,
// the HID library's attributes and capabilities, the class's device-interface notices).
//
// Threads: any. The port lives for the whole process.
#include "DorvaneExport.h"
#include "IHidPort.h"

class DORVANE_API CHidPorts {
public:
    static IHidPort& System();
    // Arrival and removal notices of HID interfaces to this window; null takes the registration
    // away. 1 when registered.
    static int RegisterNotification(HWND hWnd);
};
