// A library with an application object, as the suite's libraries have: the test loads and
// unloads it and watches InitInstance and ExitInstance through the exports below.
#include "QxMfc.h"

namespace
{
volatile LONG* g_pExitSink = NULL;
}

class CTestApp : public CWinApp
{
public:
    CTestApp() : CWinApp(L"QxMfcTestApp") {}

    BOOL InitInstance() override
    {
        m_nInitCount++;
        m_bSawOwnState = AfxGetApp() == this && AfxGetInstanceHandle() == m_hInstance &&
                         AfxGetResourceHandle() == m_hInstance;
        wchar_t szFlag[8];
        if (GetEnvironmentVariableW(L"QXMFC_TESTAPP_REFUSE", szFlag, 8) != 0)
            return FALSE;
        return CWinApp::InitInstance();
    }

    int ExitInstance() override
    {
        if (g_pExitSink != NULL)
            InterlockedIncrement(g_pExitSink);
        return CWinApp::ExitInstance();
    }

    int m_nInitCount = 0;
    BOOL m_bSawOwnState = FALSE;
};

CTestApp theApp;

IMPLEMENT_QXMFC_DLLMAIN()

extern "C" __declspec(dllexport) int __cdecl TestAppInitCount()
{
    return theApp.m_nInitCount;
}

extern "C" __declspec(dllexport) BOOL __cdecl TestAppSawOwnState()
{
    return theApp.m_bSawOwnState;
}

// Without AFX_MANAGE_STATE the caller's (the program's) state is current.
extern "C" __declspec(dllexport) CWinApp* __cdecl TestAppCallerApp()
{
    return AfxGetApp();
}

extern "C" __declspec(dllexport) CWinApp* __cdecl TestAppManagedApp()
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    return AfxGetApp();
}

extern "C" __declspec(dllexport) LPCWSTR __cdecl TestAppExeName()
{
    return theApp.m_pszExeName;
}

extern "C" __declspec(dllexport) void __cdecl TestAppSetExitSink(volatile LONG* pSink)
{
    g_pExitSink = pSink;
}
