// Holds a critical section from construction to destruction, so every return and exception leaves
// it. Works on a plain CRITICAL_SECTION and on the layer's CCriticalSection (through its
// conversion). With TRY it takes the section only when free and never waits: test Owns().
#pragma once
#include "QxMfcBase.h"

class QXMFC_API CCriticalSectionLock
{
public:
    enum ETry { TRY };

    explicit CCriticalSectionLock(CRITICAL_SECTION& cs);
    explicit CCriticalSectionLock(CRITICAL_SECTION* pcs);
    CCriticalSectionLock(CRITICAL_SECTION& cs, ETry);
    ~CCriticalSectionLock();
    CCriticalSectionLock(const CCriticalSectionLock&) = delete;
    CCriticalSectionLock& operator=(const CCriticalSectionLock&) = delete;

    bool Owns() const { return m_bOwns; }

private:
    CRITICAL_SECTION& m_cs;
    const bool m_bOwns;
};
