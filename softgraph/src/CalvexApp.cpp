/*
 * Supplies the library's MFC application object; start-up always reports success.
 */
#include "CalvexApp.h"

CCalvexApp::CCalvexApp() = default;

BOOL CCalvexApp::InitInstance()
{
    CWinApp::InitInstance();
    return TRUE;
}

static CCalvexApp theApp;

IMPLEMENT_QXMFC_DLLMAIN()
