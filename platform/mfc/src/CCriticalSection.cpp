/*
 * Wraps a Windows critical section as a lock with an optional timeout, which is made by polling.
 */
#include "CCriticalSection.h"
#include <LateBound.h>

CCriticalSection::CCriticalSection() : CSyncObject(NULL)
{
    InitializeCriticalSection(&m_sect);
}

CCriticalSection::~CCriticalSection()
{
    DeleteCriticalSection(&m_sect);
}

BOOL CCriticalSection::Lock()
{
    EnterCriticalSection(&m_sect);
    return TRUE;
}

BOOL CCriticalSection::Lock(DWORD dwTimeout)
{
    if (dwTimeout == INFINITE)
        return Lock();
    // The deadline is checked only after a failed try, so a timeout of 0 still makes one attempt.
    ULONGLONG ullDeadline = CLateBound::TickCount64() + dwTimeout;
    while (!TryEnterCriticalSection(&m_sect))
    {
        if (CLateBound::TickCount64() >= ullDeadline)
            return FALSE;
        Sleep(1);
    }
    return TRUE;
}

BOOL CCriticalSection::Unlock()
{
    LeaveCriticalSection(&m_sect);
    return TRUE;
}
