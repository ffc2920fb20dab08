/*
 * Holds a synchronization object for a scope: the constructor can lock it and the destructor
 * releases it if still held. m_bAcquired guards both directions, so repeated Lock calls do not
 * nest and one successful Unlock ends the hold.
 */
#include "CSingleLock.h"
#include "CInvalidArgException.h"

CSingleLock::CSingleLock(CSyncObject* pObject, BOOL bInitialLock)
    : m_pObject(pObject), m_hObject(NULL), m_bAcquired(FALSE)
{
    if (pObject == NULL)
        AfxThrowInvalidArgException();
    m_hObject = pObject->m_hObject;
    if (bInitialLock)
        Lock();
}

CSingleLock::~CSingleLock()
{
    Unlock();
}

BOOL CSingleLock::Lock(DWORD dwTimeOut)
{
    if (!m_bAcquired)
        m_bAcquired = m_pObject->Lock(dwTimeOut);
    return m_bAcquired;
}

BOOL CSingleLock::Unlock()
{
    // A failed release keeps the flag set, so a later Unlock tries again.
    if (m_bAcquired)
        m_bAcquired = !m_pObject->Unlock();
    return !m_bAcquired;
}

BOOL CSingleLock::Unlock(LONG lCount, LPLONG lPrevCount)
{
    if (m_bAcquired)
        m_bAcquired = !m_pObject->Unlock(lCount, lPrevCount);
    return !m_bAcquired;
}

BOOL CSingleLock::IsLocked() const
{
    return m_bAcquired;
}
