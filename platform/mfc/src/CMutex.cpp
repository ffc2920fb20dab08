/*
 * Wraps a Windows mutex: the constructor creates it and Unlock releases one ownership.
 */
#include "CMutex.h"

CMutex::CMutex(BOOL bInitiallyOwn, LPCTSTR lpszName, LPSECURITY_ATTRIBUTES lpsaAttribute) : CSyncObject(lpszName)
{
    m_hObject = CreateMutexW(lpsaAttribute, bInitiallyOwn, lpszName);
}

CMutex::~CMutex() {}

BOOL CMutex::Unlock() { return ReleaseMutex(m_hObject); }
