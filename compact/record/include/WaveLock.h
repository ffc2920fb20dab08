#pragma once
// Holds a critical section for one scope (the recorder's and player's locks).
#include <windows.h>

class CWaveLock
{
public:
    explicit CWaveLock(CRITICAL_SECTION& cs) : m_cs(cs) { EnterCriticalSection(&m_cs); }
    ~CWaveLock() { LeaveCriticalSection(&m_cs); }
    CWaveLock(const CWaveLock&) = delete;
    CWaveLock& operator=(const CWaveLock&) = delete;

private:
    CRITICAL_SECTION& m_cs;
};
