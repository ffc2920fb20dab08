#include "RackInstanceMutex.h"

HANDLE TakeRackInstanceMutex(LPCWSTR pszName)
{
    HANDLE hExisting = ::OpenMutexW(MUTEX_ALL_ACCESS, FALSE, pszName);
    if (hExisting) {
        ::CloseHandle(hExisting);
        return NULL;
    }
    HANDLE hMutex = ::CreateMutexW(NULL, TRUE, pszName);
    if (hMutex && ::GetLastError() == ERROR_ALREADY_EXISTS) {
        // Another rack program made it between the two calls: it is that one's.
        ::CloseHandle(hMutex);
        return NULL;
    }
    return hMutex;
}

void ReleaseRackInstanceMutex(HANDLE& hMutex)
{
    if (!hMutex)
        return;
    ::ReleaseMutex(hMutex);
    ::CloseHandle(hMutex);
    hMutex = NULL;
}
