// A Windows event: manual or automatic reset, optionally named (shared between processes).
#pragma once
#include "CSyncObject.h"

class QXMFC_API CEvent : public CSyncObject
{
public:
    CEvent(BOOL bInitiallyOwn = FALSE, BOOL bManualReset = FALSE, LPCTSTR lpszName = NULL,
           LPSECURITY_ATTRIBUTES lpsaAttribute = NULL);
    ~CEvent() override;

    BOOL SetEvent();
    BOOL PulseEvent();
    BOOL ResetEvent();
    BOOL Unlock() override;   // nothing to release: returns TRUE
};
