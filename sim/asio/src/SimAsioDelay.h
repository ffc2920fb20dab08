// SimAsioDelay.h - the simulated card's clock thread's sleep: a delay given in 100 ns units that
// neither waits on a kernel object nor rounds up to whole milliseconds.
//
// Under Wine the native delay of ntdll sleeps inside the process (not in the wine server) with
// microsecond resolution; Sleep, the documented form, takes whole milliseconds, most of a short
// block's 1.33 ms. On Windows the same delay lasts at least one period of the system timer (1 to
// 15.6 ms), so there the clock keeps short blocks' ticks only as well as that timer allows.
// Used by one thread at a time; holds nothing but the resolved entry point.
#pragma once

#include <cstdint>

#include <windows.h>

class CSimAsioDelay {
public:
    CSimAsioDelay();

    // Sleeps about units * 100 ns (at least a yield of the processor).
    void Sleep(int64_t units) const;

private:
    using DelayFn = LONG(WINAPI*)(BOOLEAN alertable, const LARGE_INTEGER* interval);
    DelayFn m_delay = nullptr;
};
