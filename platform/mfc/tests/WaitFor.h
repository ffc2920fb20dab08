// Waits for a condition with a generous bound instead of sleeping a fixed time: polls every
// 10 ms and answers whether the condition held before the bound ran out.
#pragma once
#include <windows.h>

template <class Condition>
bool WaitFor(Condition condition, DWORD dwBoundMs)
{
    const ULONGLONG start = GetTickCount64();
    while (!condition())
    {
        if (GetTickCount64() - start > dwBoundMs)
            return false;
        Sleep(10);
    }
    return true;
}
