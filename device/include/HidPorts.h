#pragma once
// Chooses where this process finds HID interfaces: the system's HID class, unless the card
// simulator registered itself on this machine (the registry value below, which only the
// simulator's set-up writes). The choice is read on each use, so a machine that registers or
// unregisters the simulator needs no restart of the program.
//
// Threads: any. The two ports live for the whole process.
#include "DorvaneExport.h"
#include "IHidPort.h"

class DORVANE_API CHidPorts {
public:
    static constexpr const wchar_t* kRegistryKey = L"SOFTWARE\\Mirvok\\qx47sim";
    static constexpr const wchar_t* kRegistryValue = L"CardSimulator";

    // The port in use now.
    static IHidPort& Current();
    static IHidPort& System();
    static IHidPort& Simulated();
    // A non-zero DWORD "CardSimulator" under HKLM "SOFTWARE\Mirvok\qx47sim".
    static bool IsSimulatorRegistered();
    // One notification registration per process: the port not in use lets go of its own.
    static int RegisterNotification(HWND hWnd);
};
