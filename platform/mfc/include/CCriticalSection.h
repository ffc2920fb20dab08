// An in-process lock over a CRITICAL_SECTION (it has no kernel handle: m_hObject is NULL).
// Lock with a timeout other than INFINITE polls TryEnterCriticalSection and gives up after the
// timeout, so a bounded wait stays bounded.
#pragma once
#include "CSyncObject.h"

class QXMFC_API CCriticalSection : public CSyncObject
{
public:
    CCriticalSection();
    ~CCriticalSection() override;

    BOOL Lock();
    BOOL Lock(DWORD dwTimeout) override;
    BOOL Unlock() override;

    operator CRITICAL_SECTION*() { return &m_sect; }

    CRITICAL_SECTION m_sect;
};
