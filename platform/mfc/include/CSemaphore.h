// A Windows semaphore, optionally named.
#pragma once
#include "CSyncObject.h"

// Counts holders: the inherited Lock takes one unit and Unlock gives units back.
class QXMFC_API CSemaphore : public CSyncObject
{
public:
    // The defaults admit one holder at a time.
    CSemaphore(LONG lInitialCount = 1, LONG lMaxCount = 1, LPCTSTR pstrName = NULL,
               LPSECURITY_ATTRIBUTES lpsaAttributes = NULL);
    ~CSemaphore() override;

    BOOL Unlock() override;
    BOOL Unlock(LONG lCount, LPLONG lprevCount = NULL) override;
};
