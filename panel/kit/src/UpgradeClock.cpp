/*
 * Sleeps for the requested time divided by one process-wide, atomically accessed divisor.
 */
#include "UpgradeClock.h"

namespace {
volatile LONG g_nDivisor = 1;
}

void CUpgradeClock::Sleep(DWORD ms)
{
    if (ms == 0)
        return;
    const DWORD divisor = GetDivisor();
    // 5 ms at divisor 10 gives 0, so 1 is slept.
    const DWORD wait = ms / divisor;
    ::Sleep(wait ? wait : 1);
}

void CUpgradeClock::SetDivisor(DWORD divisor) { InterlockedExchange(&g_nDivisor, divisor ? static_cast<LONG>(divisor) : 1); }

// Swapping 0 for 0 is an atomic read.
DWORD CUpgradeClock::GetDivisor() { return static_cast<DWORD>(InterlockedCompareExchange(&g_nDivisor, 0, 0)); }
