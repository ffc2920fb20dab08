#pragma once
// The waits of the firmware update and the download's pause: one place that sleeps, so tests
// can run the same sequence with every wait shortened by a factor. The factor is process-wide;
// only tests change it, before they start the work they time.
#include <windows.h>

class CUpgradeClock {
public:
    // Sleeps ms divided by the current divisor (at least 1 ms for a non-zero wait).
    static void Sleep(DWORD ms);
    // 1 runs at full length; tests set larger divisors.
    static void SetDivisor(DWORD divisor);
    static DWORD GetDivisor();
};
