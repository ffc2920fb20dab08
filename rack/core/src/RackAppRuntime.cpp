/*
 * Carries the start and end steps the rack programs share: crash reporter, OLE, the
 * single-instance mutex and the scroll hooks. Each step is reported through Step to the start
 * marks and to the optional recorder. The start methods note what succeeded, and End undoes just
 * that.
 */
#include "RackAppRuntime.h"

#include <QxMfc.h>
#include <CrashReport.h>

#include "IAppStepRecorder.h"
#include <StartMarks.h>
#include "SkinScrollBar.h"

namespace {

// Shared by the full and the compact rack: only one of them runs at a time.
const wchar_t kInstanceMutex[] = L"D5394B0D-BE51-0AC0-B456-82E0727B2C08";
const wchar_t kCrashAppName[] = L"Veltaphon";
const wchar_t kSupportAddress[] = L"support@mirvok.com";
const DWORD kCrashReportFlags = 39;

} // namespace

CRackAppRuntime::CRackAppRuntime(IAppStepRecorder* pRecorder, HANDLE& hInstanceMutex)
    : m_pRecorder(pRecorder), m_hInstanceMutex(hInstanceMutex)
{
}

CRackAppRuntime::~CRackAppRuntime()
{
    ReleaseInstanceMutex();
}

void CRackAppRuntime::Step(const wchar_t* pszStep) const
{
    if (qx47::StartMarksOn()) {
        char szName[64];
        ::WideCharToMultiByte(CP_UTF8, 0, pszStep, -1, szName, sizeof(szName), NULL, NULL);
        // WideCharToMultiByte leaves the buffer without a terminator when the name does not fit,
        // so the last byte is set by hand.
        szName[sizeof(szName) - 1] = 0;
        qx47::StartMark(szName);
    }
    if (m_pRecorder)
        m_pRecorder->OnAppStep(pszStep);
}

void CRackAppRuntime::SetUpCrashReporter() const
{
    CrashReportSetAppName(kCrashAppName);
    CrashReportSetSupportAddress(kSupportAddress);
    CrashReportSetFlags(kCrashReportFlags);
    CrashReportInstallFilter();
    Step(L"CrashReporter");
}

bool CRackAppRuntime::StartOle(UINT nFailPrompt)
{
    if (!AfxOleInit()) {
        AfxMessageBox(nFailPrompt);
        return false;
    }
    // Set only after AfxOleInit succeeds, so End does not call AfxOleTerm for an OLE that never
    // started.
    m_bOleStarted = true;
    Step(L"OLE");
    AfxEnableControlContainer();
    return true;
}

// Returns false when another rack program holds the name, and also when the mutex cannot be
// created at all.
bool CRackAppRuntime::TakeInstanceMutex()
{
    HANDLE hExisting = ::OpenMutexW(MUTEX_ALL_ACCESS, FALSE, kInstanceMutex);
    if (hExisting) {
        ::CloseHandle(hExisting);
        Step(L"AnotherInstance");
        return false;
    }
    // Created as owned by the calling thread, so ReleaseInstanceMutex must run on that same
    // thread. The last error is read straight after, before another call can change it.
    HANDLE hMutex = ::CreateMutexW(NULL, TRUE, kInstanceMutex);
    if (!hMutex || ::GetLastError() == ERROR_ALREADY_EXISTS) {
        // Another rack program made it between the two calls: it is that one's.
        if (hMutex)
            ::CloseHandle(hMutex);
        Step(L"AnotherInstance");
        return false;
    }
    m_hInstanceMutex = hMutex;
    Step(L"Mutex");
    return true;
}

void CRackAppRuntime::ReleaseInstanceMutex()
{
    // End and the destructor both come here; the cleared handle makes the second call do nothing.
    if (!m_hInstanceMutex)
        return;
    ::ReleaseMutex(m_hInstanceMutex);
    ::CloseHandle(m_hInstanceMutex);
    m_hInstanceMutex = NULL;
}

void CRackAppRuntime::InstallScrollHooks()
{
    m_bHooksInstalled = InstallSkinScrollHooks() != FALSE;
    Step(L"Hooks");
}

void CRackAppRuntime::End()
{
    // Hooks that failed to install are not removed. The flags are cleared as End goes, so calling
    // it again undoes nothing twice, though the steps are reported again.
    if (m_bHooksInstalled)
        RemoveSkinScrollHooks();
    m_bHooksInstalled = false;
    Step(L"HooksRemoved");
    ReleaseInstanceMutex();
    Step(L"MutexReleased");
    if (m_bOleStarted)
        AfxOleTerm();
    m_bOleStarted = false;
    Step(L"OLEEnded");
}

void CRackAppRuntime::RegisterDialogClassAs(HINSTANCE hInstance, LPCWSTR pszName)
{
    // Copies the system dialog class, window procedure and extra bytes included, so that dialogs
    // can use it under the caller's class name.
    WNDCLASSW wc = {};
    if (!::GetClassInfoW(NULL, L"#32770", &wc))
        return;
    wc.lpszClassName = pszName;
    wc.hInstance = hInstance;
    ::RegisterClassW(&wc);
}
