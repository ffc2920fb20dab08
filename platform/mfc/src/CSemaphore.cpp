/*
 * Creates a semaphore, named if a name is given, and releases counts through Unlock, where the
 * short form gives back exactly one.
 */
#include "CSemaphore.h"

CSemaphore::CSemaphore(LONG lInitialCount, LONG lMaxCount, LPCTSTR pstrName, LPSECURITY_ATTRIBUTES lpsaAttributes)
    : CSyncObject(pstrName)
{
    m_hObject = CreateSemaphoreW(lpsaAttributes, lInitialCount, lMaxCount, pstrName);
}

CSemaphore::~CSemaphore() {}

BOOL CSemaphore::Unlock() { return Unlock(1, NULL); }
BOOL CSemaphore::Unlock(LONG lCount, LPLONG lprevCount) { return ReleaseSemaphore(m_hObject, lCount, lprevCount); }
