/*
 * Hooks the library's load and unload into MFC, adding nothing beyond the base class.
 */
#include "TesselApp.h"

CTesselApp::CTesselApp() = default;

BOOL CTesselApp::InitInstance()
{
    CWinApp::InitInstance();
    return TRUE;
}

int CTesselApp::ExitInstance()
{
    return CWinApp::ExitInstance();
}

static CTesselApp theApp;

IMPLEMENT_QXMFC_DLLMAIN()
