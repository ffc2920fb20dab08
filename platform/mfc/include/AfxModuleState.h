// Which module (program or library) the framework is working for on this thread.
//
// Every module that holds an application object or resources has a module state: its instance
// handle, resource handle and application object. By default the calling thread works for the
// program (the .exe); an exported function of a library that needs its own resources or
// application object starts with AFX_MANAGE_STATE(AfxGetStaticModuleState()), which switches
// the thread to the library's state until the end of the scope.
#pragma once
#include "QxMfcBase.h"

class CWinApp;

struct QXMFC_API AFX_MODULE_STATE
{
    HINSTANCE m_hCurrentInstanceHandle;
    HINSTANCE m_hCurrentResourceHandle;
    LPCTSTR m_lpszCurrentAppName;
    CWinApp* m_pCurrentWinApp;
    BOOL m_bDLL;
};

// The state of the module loaded at hModule (created on first use; lives until process end).
QXMFC_API AFX_MODULE_STATE* AFXAPI AfxGetModuleStateOf(HINSTANCE hModule);
// The state the calling thread works for: the innermost AFX_MANAGE_STATE, else the program's.
QXMFC_API AFX_MODULE_STATE* AFXAPI AfxGetModuleState();
// The program's (.exe) state.
QXMFC_API AFX_MODULE_STATE* AFXAPI AfxGetAppModuleState();

extern "C" IMAGE_DOS_HEADER __ImageBase;

// The state of the module that compiles this call (each module has its own __ImageBase).
static inline AFX_MODULE_STATE* AfxGetStaticModuleState()
{
    return AfxGetModuleStateOf((HINSTANCE)&__ImageBase);
}

// Switches the calling thread to a module state for the lifetime of the object.
class QXMFC_API AFX_MAINTAIN_STATE2
{
public:
    explicit AFX_MAINTAIN_STATE2(AFX_MODULE_STATE* pNewState);
    ~AFX_MAINTAIN_STATE2();

private:
    AFX_MAINTAIN_STATE2(const AFX_MAINTAIN_STATE2&) = delete;
    AFX_MAINTAIN_STATE2& operator=(const AFX_MAINTAIN_STATE2&) = delete;
    AFX_MODULE_STATE* m_pPrevModuleState;
};

#define AFX_MANAGE_STATE(p) AFX_MAINTAIN_STATE2 _ctlState(p)

QXMFC_API HINSTANCE AFXAPI AfxGetInstanceHandle();
QXMFC_API HINSTANCE AFXAPI AfxGetResourceHandle();
QXMFC_API void AFXAPI AfxSetResourceHandle(HINSTANCE hInstResource);
QXMFC_API LPCTSTR AFXAPI AfxGetAppName();
