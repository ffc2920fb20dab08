#pragma once
// Waits for a condition rather than for a time: polls it until it holds or the bound has passed,
// and answers the condition's last value. Bounds are generous, so a busy machine makes a test
// slow, never wrong. It does not pump messages: a thread with windows waits with
// uitest::WaitFor, which keeps them working. A wait that runs out prints where it was called from,
// so that a failure's log names the condition even where the assertion does not.
#include <windows.h>
#include <stdio.h>

#include <source_location>

constexpr DWORD kWaitForBoundMs = 10000;

template <class Condition>
bool WaitFor(Condition condition, DWORD boundMs = kWaitForBoundMs,
             const std::source_location& where = std::source_location::current())
{
    const ULONGLONG start = GetTickCount64();
    while (!condition()) {
        if (GetTickCount64() - start >= boundMs) {
            if (condition())
                return true;
            fprintf(stderr, "WaitFor at %s:%u (%s) ran out after %lu ms\n", where.file_name(), (unsigned)where.line(),
                    where.function_name(), (unsigned long)boundMs);
            fflush(stderr);
            return false;
        }
        // Short, so a test that watches a state lasting milliseconds still sees it.
        Sleep(1);
    }
    return true;
}
