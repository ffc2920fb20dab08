#pragma once
// The handles this process holds open on a device: what a test checks to see that the code under
// test let go of a card on the system's HID stack, whose opens and closes the card never sees
// (the HID class keeps them to itself).
//
// Threads: any; each call asks the system afresh.
#include <string>

class CProcessHandles {
public:
    // The system's name of the device object behind a path (opened for no access, closed again);
    // empty when the path does not open.
    static std::wstring ObjectNameOf(const wchar_t* path);
    // How many of this process's handles are open on the object of that name; -1 when the system
    // does not list handles.
    static int CountOpenOn(const std::wstring& objectName);
};
