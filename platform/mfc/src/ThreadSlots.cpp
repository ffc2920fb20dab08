#include "ThreadSlots.h"

namespace
{
// Allocated when the layer loads; a process has at most a few hundred TLS slots and these two
// are held for its lifetime.
const DWORD g_tlsWinThread = TlsAlloc();
const DWORD g_tlsModuleState = TlsAlloc();
} // namespace

CWinThread* ThreadSlotGetWinThread() { return (CWinThread*)TlsGetValue(g_tlsWinThread); }
void ThreadSlotSetWinThread(CWinThread* pThread) { TlsSetValue(g_tlsWinThread, pThread); }
AFX_MODULE_STATE* ThreadSlotGetModuleState() { return (AFX_MODULE_STATE*)TlsGetValue(g_tlsModuleState); }
void ThreadSlotSetModuleState(AFX_MODULE_STATE* pState) { TlsSetValue(g_tlsModuleState, pState); }
