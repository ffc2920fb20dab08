#pragma once
// Holds a critical section for the life of a block.
#include <windows.h>

class CScopedLock {
public:
    explicit CScopedLock(CRITICAL_SECTION* cs) : m_cs(cs) { EnterCriticalSection(m_cs); }
    ~CScopedLock() { LeaveCriticalSection(m_cs); }
    CScopedLock(const CScopedLock&) = delete;
    CScopedLock& operator=(const CScopedLock&) = delete;

private:
    CRITICAL_SECTION* m_cs;
};
