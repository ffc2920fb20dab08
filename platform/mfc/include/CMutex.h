// A Windows mutex, optionally named (shared between processes).
#pragma once
#include "CSyncObject.h"

class QXMFC_API CMutex : public CSyncObject
{
public:
    CMutex(BOOL bInitiallyOwn = FALSE, LPCTSTR lpszName = NULL, LPSECURITY_ATTRIBUTES lpsaAttribute = NULL);
    ~CMutex() override;

    BOOL Unlock() override;
};
