/*
 * Keeps one state record per module, holding its instance and resource handles, application name
 * and application object. Records sit in a linked list under g_lock and are made on first request.
 * A thread may have a current state of its own, which AFX_MAINTAIN_STATE2 sets and puts back;
 * without one, the program's state applies.
 */
#include "AfxModuleState.h"
#include "ThreadSlots.h"
#include "ReaderWriterLock.h"

namespace
{
// Module states live until the process ends: code may still ask for them while the process
// shuts down. A process has few modules with framework objects.
struct ModuleEntry
{
    HINSTANCE hModule;
    AFX_MODULE_STATE state;
    ModuleEntry* pNext;
};

CReaderWriterLock g_lock;
ModuleEntry* g_pModules = NULL;
} // namespace

AFX_MODULE_STATE* AFXAPI AfxGetModuleStateOf(HINSTANCE hModule)
{
    // Exclusive even for a lookup, since a miss inserts; two threads asking for a new module must
    // not both add it.
    g_lock.LockExclusive();
    ModuleEntry* p = g_pModules;
    while (p != NULL && p->hModule != hModule)
        p = p->pNext;
    if (p == NULL)
    {
        p = new ModuleEntry;
        p->hModule = hModule;
        p->state.m_hCurrentInstanceHandle = hModule;
        p->state.m_hCurrentResourceHandle = hModule;
        p->state.m_lpszCurrentAppName = NULL;
        p->state.m_pCurrentWinApp = NULL;
        p->state.m_bDLL = hModule != GetModuleHandleW(NULL);
        // The entry is linked in after its fields are filled.
        p->pNext = g_pModules;
        g_pModules = p;
    }
    g_lock.UnlockExclusive();
    // The pointer stays valid after the unlock because entries are not removed.
    return &p->state;
}

AFX_MODULE_STATE* AFXAPI AfxGetAppModuleState()
{
    return AfxGetModuleStateOf(GetModuleHandleW(NULL));
}

AFX_MODULE_STATE* AFXAPI AfxGetModuleState()
{
    AFX_MODULE_STATE* pState = ThreadSlotGetModuleState();
    return pState != NULL ? pState : AfxGetAppModuleState();
}

// Guards nest, and each must end on the thread that made it, in reverse order.
AFX_MAINTAIN_STATE2::AFX_MAINTAIN_STATE2(AFX_MODULE_STATE* pNewState) : m_pPrevModuleState(ThreadSlotGetModuleState())
{
    ThreadSlotSetModuleState(pNewState);
}

AFX_MAINTAIN_STATE2::~AFX_MAINTAIN_STATE2()
{
    ThreadSlotSetModuleState(m_pPrevModuleState);
}

HINSTANCE AFXAPI AfxGetInstanceHandle() { return AfxGetModuleState()->m_hCurrentInstanceHandle; }
HINSTANCE AFXAPI AfxGetResourceHandle() { return AfxGetModuleState()->m_hCurrentResourceHandle; }
void AFXAPI AfxSetResourceHandle(HINSTANCE hInstResource) { AfxGetModuleState()->m_hCurrentResourceHandle = hInstResource; }

LPCTSTR AFXAPI AfxGetAppName()
{
    LPCTSTR pszName = AfxGetModuleState()->m_lpszCurrentAppName;
    // A module without a name of its own shows the program's.
    if (pszName == NULL)
        pszName = AfxGetAppModuleState()->m_lpszCurrentAppName;
    return pszName != NULL ? pszName : L"";
}
