#pragma once
// Waits for a condition rather than for a time: polls it every millisecond until it holds or the
// bound has passed. Bounds are generous, so a busy machine makes a test slow, never wrong.
#include <windows.h>

template <class COND>
bool WaitFor(COND cond, DWORD dwBoundMs)
{
    for (const DWORD dwStart = GetTickCount();; Sleep(1))
    {
        if (cond())
            return true;
        if (GetTickCount() - dwStart >= dwBoundMs)
            return cond();
    }
}
