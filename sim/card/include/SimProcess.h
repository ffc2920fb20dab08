#pragma once
// Whether the simulator process that owns a card (or a device made for one) still runs.
#include <windows.h>

inline bool IsSimProcessAlive(DWORD pid)
{
    if (pid == GetCurrentProcessId())
        return true;
    HANDLE h = OpenProcess(SYNCHRONIZE, FALSE, pid);
    if (!h)
        return false;
    const bool alive = WaitForSingleObject(h, 0) == WAIT_TIMEOUT;
    CloseHandle(h);
    return alive;
}
