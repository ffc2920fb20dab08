#pragma once
// The message the shell sends every top-level window when it makes its notification area: after
// the shell restarted, and at a log-on where a program started before it. No icon added earlier
// is in the new area, and an icon that a missing area refused can go in now.
#include <windows.h>

// Registered once per module; the same number in every program of the session.
inline UINT TaskbarCreatedMessage()
{
    static const UINT nMessage = ::RegisterWindowMessageW(L"TaskbarCreated");
    return nMessage;
}
