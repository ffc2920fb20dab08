/*
 * Stores the Windows version code and flags in globals while the static application object is
 * constructed.
 */
#include "SonaferApp.h"
#include "WindowsVersion.h"

int g_bIsXP = 0;
int g_bIsWin7 = 0;
int g_bIsWin8 = 0;
int g_nOSVersion = 0;

CSonaferApp::CSonaferApp()
{
    g_nOSVersion = GetWindowsVersionCode();
    // A code other than 1, 3 or 4 leaves all three flags 0.
    g_bIsXP = g_nOSVersion == 1;
    g_bIsWin7 = g_nOSVersion == 3;
    g_bIsWin8 = g_nOSVersion == 4;
}

BOOL CSonaferApp::InitInstance()
{
    CWinApp::InitInstance();
    return TRUE;
}

static CSonaferApp theApp;

IMPLEMENT_QXMFC_DLLMAIN()
