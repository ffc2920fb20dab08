/*
 * Scales waits by one process-wide atomic divisor: with divisor 10, Sleep(300) waits 30 ms, and a
 * nonzero wait never drops below 1 ms.
 */
#include "UpgradeClock.h"

#include <atomic>

namespace {
std::atomic<LONG> g_nDivisor{1};
}

void CUpgradeClock::Sleep(DWORD ms)
{
    if (ms == 0)
        return;
    const DWORD divisor = GetDivisor();
    const DWORD wait = ms / divisor;
    ::Sleep(wait ? wait : 1);
}

void CUpgradeClock::SetDivisor(DWORD divisor) { g_nDivisor.store(divisor ? static_cast<LONG>(divisor) : 1); }

DWORD CUpgradeClock::GetDivisor() { return static_cast<DWORD>(g_nDivisor.load()); }
