#include "ThreadExitSlot.h"

#include <LateBound.h>

#include <atomic>

namespace
{
// The thread-local slots, newest first; slots are only ever added, so a thread that ends while
// another slot is made walks a list that stays whole.
std::atomic<CThreadExitSlot*> g_pLocalSlots{NULL};
} // namespace

CThreadExitSlot::CThreadExitSlot(FreeCall pfnFree)
    : m_pfnFree(pfnFree), m_pFlsGet(NULL), m_pFlsSet(NULL), m_dwIndex(TLS_OUT_OF_INDEXES), m_pNextLocal(NULL)
{
    const FlsAllocCall pFlsAlloc = reinterpret_cast<FlsAllocCall>(reinterpret_cast<void*>(CLateBound::Find(L"kernel32.dll", "FlsAlloc")));
    const FlsGetCall pFlsGet = reinterpret_cast<FlsGetCall>(reinterpret_cast<void*>(CLateBound::Find(L"kernel32.dll", "FlsGetValue")));
    const FlsSetCall pFlsSet = reinterpret_cast<FlsSetCall>(reinterpret_cast<void*>(CLateBound::Find(L"kernel32.dll", "FlsSetValue")));
    if (pFlsAlloc != NULL && pFlsGet != NULL && pFlsSet != NULL)
    {
        m_dwIndex = pFlsAlloc(pfnFree);
        m_pFlsGet = pFlsGet;
        m_pFlsSet = pFlsSet;
        return;
    }
    m_dwIndex = TlsAlloc();
    m_pNextLocal = g_pLocalSlots.load();
    while (!g_pLocalSlots.compare_exchange_weak(m_pNextLocal, this))
    {
    }
}

void* CThreadExitSlot::GetValue() const
{
    return m_pFlsGet != NULL ? m_pFlsGet(m_dwIndex) : TlsGetValue(m_dwIndex);
}

void CThreadExitSlot::SetValue(void* pValue)
{
    if (m_pFlsSet != NULL)
        m_pFlsSet(m_dwIndex, pValue);
    else
        TlsSetValue(m_dwIndex, pValue);
}

void CThreadExitSlot::FreeThreadValues()
{
    for (CThreadExitSlot* pSlot = g_pLocalSlots.load(); pSlot != NULL; pSlot = pSlot->m_pNextLocal)
    {
        void* pValue = TlsGetValue(pSlot->m_dwIndex);
        if (pValue == NULL)
            continue;
        TlsSetValue(pSlot->m_dwIndex, NULL);
        pSlot->m_pfnFree(pValue);
    }
}

// The layer's entry point: where the system has no fiber-local slots, each ending thread's values
// are freed here, as the system would call back for a fiber-local slot.
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD dwReason, LPVOID)
{
    if (dwReason == DLL_THREAD_DETACH)
        CThreadExitSlot::FreeThreadValues();
    return TRUE;
}
