/*
 * Sends each lock and unlock either to the system's slim lock calls or to a critical section. Both
 * lock methods first run Ready, which settles the choice once through m_nState; the pointers stay
 * unchanged afterwards. The unlock methods skip Ready, so they may only follow a matching lock.
 */
#include "ReaderWriterLock.h"

#include <LateBound.h>

void CReaderWriterLock::Ready()
{
    if (m_nState.load(std::memory_order_acquire) == 2)
        return;
    LONG nUndecided = 0;
    // One thread wins the step from 0 to 1 and does the look-ups; the others go on to the wait
    // below.
    if (m_nState.compare_exchange_strong(nUndecided, 1, std::memory_order_acq_rel))
    {
        SlimCall calls[4];
        const char* const names[4] = {"AcquireSRWLockShared", "ReleaseSRWLockShared", "AcquireSRWLockExclusive",
                                      "ReleaseSRWLockExclusive"};
        bool bSlim = true;
        for (int i = 0; i < 4; ++i)
        {
            calls[i] = reinterpret_cast<SlimCall>(reinterpret_cast<void*>(CLateBound::Find(L"kernel32.dll", names[i])));
            bSlim = bSlim && calls[i] != NULL;
        }
        // A lock must be released by the mechanism that took it, so a partial set of calls is
        // dropped for the critical section.
        if (bSlim)
        {
            m_pAcquireShared = calls[0];
            m_pReleaseShared = calls[1];
            m_pAcquireExclusive = calls[2];
            m_pReleaseExclusive = calls[3];
        }
        else
        {
            InitializeCriticalSection(&m_section);
        }
        // Stored last: the release pairs with the acquire loads, so a thread that reads 2 also
        // sees the pointers or the initialised section.
        m_nState.store(2, std::memory_order_release);
        return;
    }
    // Another thread decides right now; that takes a few look-ups.
    while (m_nState.load(std::memory_order_acquire) != 2)
        SwitchToThread();
}

void CReaderWriterLock::LockShared()
{
    Ready();
    if (m_pAcquireShared != NULL)
        m_pAcquireShared(&m_pSlimLock);
    else
        EnterCriticalSection(&m_section);
}

void CReaderWriterLock::UnlockShared()
{
    if (m_pReleaseShared != NULL)
        m_pReleaseShared(&m_pSlimLock);
    else
        LeaveCriticalSection(&m_section);
}

void CReaderWriterLock::LockExclusive()
{
    Ready();
    // A thread must not nest this: the critical section would let it in again, but the slim lock
    // would deadlock.
    if (m_pAcquireExclusive != NULL)
        m_pAcquireExclusive(&m_pSlimLock);
    else
        EnterCriticalSection(&m_section);
}

void CReaderWriterLock::UnlockExclusive()
{
    if (m_pReleaseExclusive != NULL)
        m_pReleaseExclusive(&m_pSlimLock);
    else
        LeaveCriticalSection(&m_section);
}
