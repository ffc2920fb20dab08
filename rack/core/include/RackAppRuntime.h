#pragma once
// What both rack programs (the full and the compact one) start the same way and end in reverse:
// the crash reporter's settings, OLE, the one-rack-at-a-time mutex and the skinned scroll bars'
// hooks. Each step is told to the application's step recorder, if it has one, under the names
// the programs' diagnostics know ("OLE", "Mutex", "Hooks", ... "OLEEnded").
//
// Owned by the application object, used on its UI thread. The mutex handle stays the
// application's member (the runtime only takes and releases it), since the frame and the compact
// dialog give it back early through the application.
#include <windows.h>

class IAppStepRecorder;

class CRackAppRuntime
{
public:
    CRackAppRuntime(IAppStepRecorder* pRecorder, HANDLE& hInstanceMutex);
    // Gives back a mutex still held (no step is told: the recorder may be gone).
    ~CRackAppRuntime();
    CRackAppRuntime(const CRackAppRuntime&) = delete;
    CRackAppRuntime& operator=(const CRackAppRuntime&) = delete;

    void Step(const wchar_t* pszStep) const;

    void SetUpCrashReporter() const;
    // False when OLE does not start; the user was shown nFailPrompt.
    bool StartOle(UINT nFailPrompt);
    // True when the mutex is now this process's; false when another rack program holds it, made
    // it in the meantime, or it could not be made (a second program then only hands over).
    bool TakeInstanceMutex();
    void ReleaseInstanceMutex();
    void InstallScrollHooks();
    // Hooks removed, the mutex given back, OLE ended: the last steps of ExitInstance.
    void End();

    // Registers the dialog class under another name, for a window that other programs find by
    // its class (a dialog template names the class).
    static void RegisterDialogClassAs(HINSTANCE hInstance, LPCWSTR pszName);

private:
    IAppStepRecorder* const m_pRecorder;
    HANDLE& m_hInstanceMutex;
    bool m_bOleStarted = false;
    bool m_bHooksInstalled = false;
};
