/*
 * Holds the library's single application object and its framework entry point.
 */
#include "CompilerApp.h"

BOOL CCompilerApp::InitInstance()
{
    CWinApp::InitInstance();
    return TRUE;
}

static CCompilerApp theApp;

IMPLEMENT_QXMFC_DLLMAIN()
