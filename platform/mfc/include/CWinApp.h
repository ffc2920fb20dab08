// The application object: one global object of a class derived from CWinApp per module.
//
// In a program: the global object is constructed before WinMain; IMPLEMENT_QXMFC_WINMAIN()
// (once, in one source file of the program) supplies WinMain, which calls AfxWinMain:
// InitInstance, then Run (the message loop) when it returned TRUE, then ExitInstance.
//
// In a library (DLL): the global object is constructed when the library loads.
// IMPLEMENT_QXMFC_DLLMAIN() (once, in one source file of the library) supplies DllMain, which
// calls AfxDllMain: InitInstance right after the library's static objects were constructed (a
// FALSE result makes the load fail), and ExitInstance when the library unloads, before the
// object is destroyed. Both run under the Windows loader lock, on the loading thread, with
// the library's module state current. A library that needs a DllMain of its own calls
// AfxDllMain(hInstance, dwReason, lpReserved) from it instead of using the macro.
//
// AfxGetApp returns the current module state's application object (the program's unless an
// AFX_MANAGE_STATE scope of a library is active), else the program's.
#pragma once
#include "CWinThread.h"
#include "AfxModuleState.h"
#include "CString.h"

class QXMFC_API CWinApp : public CWinThread
{
    DECLARE_DYNAMIC(CWinApp)
public:
    explicit CWinApp(LPCTSTR lpszAppName = NULL);
    ~CWinApp() override;

    virtual BOOL InitApplication();
    // Programs override it to keep their own list of recent files; the layer keeps none.
    virtual void AddToRecentFileList(LPCTSTR lpszPathName);
    BOOL InitInstance() override;
    int ExitInstance() override;
    int Run() override;

    // Settings: in the registry under HKCU\Software\<key>\<app name>\<section> after
    // SetRegistryKey, else in the private-profile file m_pszProfileName ("<exe name>.ini" in
    // the Windows folder by default, as GetPrivateProfile* resolves a bare name).
    void SetRegistryKey(LPCTSTR lpszRegistryKey);
    UINT GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault);
    CString GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault = NULL);
    BOOL WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue);
    BOOL WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue);

    // Resources of the module's resource handle.
    HICON LoadIcon(LPCTSTR lpszResourceName) const;
    HICON LoadIcon(UINT nIDResource) const;
    HICON LoadStandardIcon(LPCTSTR lpszIconName) const;
    HCURSOR LoadCursor(LPCTSTR lpszResourceName) const;
    HCURSOR LoadCursor(UINT nIDResource) const;
    HCURSOR LoadStandardCursor(LPCTSTR lpszCursorName) const;

    HINSTANCE m_hInstance;
    LPTSTR m_lpCmdLine;
    int m_nCmdShow;
    LPCTSTR m_pszAppName;       // the name given to the constructor, else the module's name
    LPCTSTR m_pszExeName;       // the module's file name without extension
    LPCTSTR m_pszHelpFilePath;
    LPCTSTR m_pszProfileName;
    LPCTSTR m_pszRegistryKey;

    // Framework start-up of the object for module hInstance (names, handles, module state).
    void AfxInitModule(HINSTANCE hInstance, LPTSTR lpCmdLine, int nCmdShow);

private:
    AFX_MODULE_STATE* m_pModuleState;
    BOOL m_bOwnAppName;
};

QXMFC_API CWinApp* AFXAPI AfxGetApp();

QXMFC_API BOOL WINAPI AfxDllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID lpReserved);
QXMFC_API int AFXAPI AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine, int nCmdShow);

#define IMPLEMENT_QXMFC_DLLMAIN()                                                      \
    extern "C" BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID lpReserved) \
    {                                                                                  \
        return AfxDllMain(hInstance, dwReason, lpReserved);                            \
    }

#define IMPLEMENT_QXMFC_WINMAIN()                                                      \
    int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR, int nCmdShow) \
    {                                                                                  \
        return AfxWinMain(hInstance, hPrevInstance, AfxGetCommandLineTail(), nCmdShow); \
    }

// The program's command line after the program's own name (what WinMain's argument holds).
QXMFC_API LPTSTR AFXAPI AfxGetCommandLineTail();
