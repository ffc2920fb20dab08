#pragma once
// Waits for a condition rather than for a time: polls it until it holds or the bound has passed,
// and answers the condition's last value. Bounds are generous, so a busy machine makes a test
// slow, never wrong. It does not pump messages: a thread with windows waits with
// uitest::WaitFor, which keeps them working.
#include <windows.h>

constexpr DWORD kWaitForBoundMs = 10000;

template <class Condition>
bool WaitFor(Condition condition, DWORD boundMs = kWaitForBoundMs)
{
    const ULONGLONG start = GetTickCount64();
    while (!condition()) {
        if (GetTickCount64() - start >= boundMs)
            return condition();
        // Short, so a test that watches a state lasting milliseconds still sees it.
        Sleep(1);
    }
    return true;
}
