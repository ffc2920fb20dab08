// A lock that readers share and a writer holds alone: the system's slim reader/writer lock where
// it has one (Vista and later), otherwise a critical section, which readers then hold one at a
// time too (Windows XP).
//
// Constant-initialised, so a lock at namespace scope is usable before any constructor of the
// layer has run; which kind it is gets decided on its first use. It lives as long as the process
// (it is never torn down under a thread that may still be in it).
#pragma once
#include "QxMfcBase.h"

#include <atomic>

class CReaderWriterLock
{
public:
    constexpr CReaderWriterLock() = default;
    CReaderWriterLock(const CReaderWriterLock&) = delete;
    CReaderWriterLock& operator=(const CReaderWriterLock&) = delete;

    void LockShared();
    void UnlockShared();
    void LockExclusive();
    void UnlockExclusive();

private:
    typedef VOID(WINAPI* SlimCall)(void** ppLock);

    void Ready();

    std::atomic<LONG> m_nState{0};  // 0 undecided, 1 being decided, 2 decided
    SlimCall m_pAcquireShared = NULL;  // all four set, or none (the critical section)
    SlimCall m_pReleaseShared = NULL;
    SlimCall m_pAcquireExclusive = NULL;
    SlimCall m_pReleaseExclusive = NULL;
    void* m_pSlimLock = NULL;  // the slim lock's word: free while null
    CRITICAL_SECTION m_section{};
};
