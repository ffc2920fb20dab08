/*
 * Waits on several synchronization objects at once and remembers which of them this instance
 * holds. The constructor copies the raw handles into an array parallel to the caller's object
 * array, Lock marks what was acquired, and Unlock or the destructor releases only marked entries.
 * The object array is kept by pointer, so it must outlive the lock.
 */
#include "CMultiLock.h"
#include "CInvalidArgException.h"

CMultiLock::CMultiLock(CSyncObject* ppObjects[], DWORD dwCount, BOOL bInitialLock)
    : m_ppObjectArray(ppObjects), m_pHandleArray(m_hPreallocated), m_bLockedArray(m_bPreallocated), m_dwCount(dwCount)
{
    if (ppObjects == NULL || dwCount == 0 || dwCount > MAXIMUM_WAIT_OBJECTS)
        AfxThrowInvalidArgException();
    // Up to 8 objects fit the arrays inside the instance; from 9 on both arrays come from the
    // heap.
    if (dwCount > 8)
    {
        m_pHandleArray = new HANDLE[dwCount];
        m_bLockedArray = new BOOL[dwCount];
    }
    for (DWORD i = 0; i < dwCount; i++)
    {
        if (ppObjects[i] == NULL || ppObjects[i]->m_hObject == NULL)
            AfxThrowInvalidArgException();
        m_pHandleArray[i] = ppObjects[i]->m_hObject;
        m_bLockedArray[i] = FALSE;
    }
    if (bInitialLock)
        Lock();
}

CMultiLock::~CMultiLock()
{
    Unlock();
    if (m_pHandleArray != m_hPreallocated)
    {
        delete[] m_pHandleArray;
        delete[] m_bLockedArray;
    }
}

DWORD CMultiLock::Lock(DWORD dwTimeOut, BOOL bWaitForAll, DWORD dwWakeMask)
{
    DWORD dwResult = dwWakeMask == 0
                         ? WaitForMultipleObjects(m_dwCount, m_pHandleArray, bWaitForAll, dwTimeOut)
                         : MsgWaitForMultipleObjects(m_dwCount, m_pHandleArray, bWaitForAll, dwTimeOut, dwWakeMask);
    // WAIT_OBJECT_0 + 2 and WAIT_ABANDONED_0 + 2 both give index 2. A timeout, 258 - 128 = 130,
    // exceeds any count, so nothing is marked.
    DWORD dwIndex = dwResult >= WAIT_ABANDONED_0 ? dwResult - WAIT_ABANDONED_0 : dwResult - WAIT_OBJECT_0;
    if (dwIndex < m_dwCount)
    {
        for (DWORD i = 0; i < m_dwCount; i++)
            if (bWaitForAll || i == dwIndex)
                m_bLockedArray[i] = TRUE;
    }
    return dwResult;
}

BOOL CMultiLock::Unlock()
{
    // An object whose release fails stays marked, so a later call tries again.
    for (DWORD i = 0; i < m_dwCount; i++)
        if (m_bLockedArray[i])
            m_bLockedArray[i] = !m_ppObjectArray[i]->Unlock();
    return TRUE;
}

BOOL CMultiLock::Unlock(LONG lCount, LPLONG lPrevCount)
{
    BOOL bGotOne = FALSE;
    for (DWORD i = 0; i < m_dwCount; i++)
    {
        if (m_bLockedArray[i])
        {
            m_bLockedArray[i] = !m_ppObjectArray[i]->Unlock(lCount, lPrevCount);
            bGotOne = TRUE;
        }
    }
    return bGotOne;
}

BOOL CMultiLock::IsLocked(DWORD dwItem)
{
    if (dwItem >= m_dwCount)
        AfxThrowInvalidArgException();
    return m_bLockedArray[dwItem];
}
