#include "LumarelApp.h"

CLumarelApp::CLumarelApp() = default;

BOOL CLumarelApp::InitInstance()
{
    CWinApp::InitInstance();
    // The embedded web page hosts an ActiveX control.
    AfxEnableControlContainer();
    return TRUE;
}

static CLumarelApp theApp;

IMPLEMENT_QXMFC_DLLMAIN()
