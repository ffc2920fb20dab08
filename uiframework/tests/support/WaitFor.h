#pragma once
// Polls a condition until it holds or the bound runs out, pumping this thread's messages so
// windows keep working meanwhile. The answer is the condition's last value.
#include <windows.h>

template <class Condition>
bool WaitFor(Condition condition, DWORD nBoundMs = 10000)
{
    const ULONGLONG deadline = GetTickCount64() + nBoundMs;
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (condition())
            return true;
        if (GetTickCount64() >= deadline)
            return condition();
        MsgWaitForMultipleObjects(0, NULL, FALSE, 10, QS_ALLINPUT);
    }
}
