/*
 * Supplies the library's MFC application object and its DLL entry point.
 */
#include "BrennetApp.h"

CBrennetApp::CBrennetApp() = default;

BOOL CBrennetApp::InitInstance()
{
    CWinApp::InitInstance();
    return TRUE;
}

static CBrennetApp theApp;

IMPLEMENT_QXMFC_DLLMAIN()
