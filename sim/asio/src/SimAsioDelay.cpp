/*
 * Looks up ntdll's delay once and sleeps through it, or falls back to Sleep or a yield.
 */
#include "SimAsioDelay.h"

CSimAsioDelay::CSimAsioDelay()
{
    if (HMODULE ntdll = GetModuleHandleW(L"ntdll.dll"))
        m_delay = reinterpret_cast<DelayFn>(reinterpret_cast<void*>(GetProcAddress(ntdll, "NtDelayExecution")));
}

void CSimAsioDelay::Sleep(int64_t units) const
{
    if (m_delay && units > 0) {
        LARGE_INTEGER interval;
        interval.QuadPart = -units;   // negative: relative to now
        m_delay(FALSE, &interval);
        return;
    }
    // Rounds down: 13300 units (1.33 ms) sleep 1 ms, and fewer than 10000 only yield.
    const int64_t ms = units / 10000;
    if (ms > 0)
        ::Sleep(static_cast<DWORD>(ms));
    else
        SwitchToThread();
}
