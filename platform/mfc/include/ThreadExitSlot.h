// A per-thread value that is freed when its thread ends: a fiber-local slot with the system
// calling back where the system has them (Vista and later), otherwise a thread-local slot whose
// values the layer frees as each thread ends (Windows XP: its DllMain, ThreadExitSlot.cpp).
//
// Made once at namespace scope and held for the process; each thread sees only its own value. The
// free call runs on the ending thread.
#pragma once
#include "QxMfcBase.h"

class QXMFC_API CThreadExitSlot
{
public:
    typedef VOID(WINAPI* FreeCall)(void* pValue);

    explicit CThreadExitSlot(FreeCall pfnFree);
    CThreadExitSlot(const CThreadExitSlot&) = delete;
    CThreadExitSlot& operator=(const CThreadExitSlot&) = delete;

    void* GetValue() const;
    void SetValue(void* pValue);

    // The ending thread's values of the thread-local slots, each freed (the layer's DllMain).
    static void FreeThreadValues();

private:
    typedef DWORD(WINAPI* FlsAllocCall)(FreeCall);
    typedef PVOID(WINAPI* FlsGetCall)(DWORD);
    typedef BOOL(WINAPI* FlsSetCall)(DWORD, PVOID);

    FreeCall m_pfnFree;
    FlsGetCall m_pFlsGet;  // both set for a fiber-local slot, else null
    FlsSetCall m_pFlsSet;
    DWORD m_dwIndex;
    CThreadExitSlot* m_pNextLocal;  // the thread-local slots, newest first (ThreadExitSlot.cpp)
};
