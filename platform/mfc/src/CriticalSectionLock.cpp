/*
 * Holds a critical section for the lifetime of an object, entering by waiting or by a single try.
 */
#include "CriticalSectionLock.h"

CCriticalSectionLock::CCriticalSectionLock(CRITICAL_SECTION& cs) : m_cs(cs), m_bOwns(true)
{
    ::EnterCriticalSection(&m_cs);
}

CCriticalSectionLock::CCriticalSectionLock(CRITICAL_SECTION* pcs) : CCriticalSectionLock(*pcs) {}

CCriticalSectionLock::CCriticalSectionLock(CRITICAL_SECTION& cs, ETry)
    : m_cs(cs), m_bOwns(::TryEnterCriticalSection(&cs) != FALSE)
{
}

CCriticalSectionLock::~CCriticalSectionLock()
{
    // After a failed try this thread has no entry to leave, and leaving anyway would corrupt the
    // section's count.
    if (m_bOwns)
        ::LeaveCriticalSection(&m_cs);
}
