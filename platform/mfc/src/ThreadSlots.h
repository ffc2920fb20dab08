// Per-thread values of the layer: the thread's CWinThread and the module state it works for.
#pragma once
#include "QxMfcBase.h"

class CWinThread;
struct AFX_MODULE_STATE;

CWinThread* ThreadSlotGetWinThread();
void ThreadSlotSetWinThread(CWinThread* pThread);
AFX_MODULE_STATE* ThreadSlotGetModuleState();
void ThreadSlotSetModuleState(AFX_MODULE_STATE* pState);
