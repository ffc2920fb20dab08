/*
 * Passes the dialogs' requests on to the application object and its rack frame. The application is
 * looked up anew on each request that needs it, so nothing goes stale here. Where there is no
 * application, getters give NULL or an empty string and the other requests do nothing.
 */
#include "CplAppDialogHost.h"

#include "QX47CplApp.h"
#include "MainFrmDlg.h"
#include "ViewEx.h"

ICplDialogHost* CCplAppDialogHost::Get()
{
    // The one host is built on the first call and is static, so callers must not delete it.
    static CCplAppDialogHost theHost;
    return &theHost;
}

LPCWSTR CCplAppDialogHost::GetProgramFolder()
{
    CVeltaphonApp* pApp = GetCplApp();
    return pApp ? pApp->GetProgramFolder() : L"";
}

CDeviceManager* CCplAppDialogHost::GetDeviceManager()
{
    CVeltaphonApp* pApp = GetCplApp();
    return pApp ? pApp->GetDeviceManager() : NULL;
}

ICplShell* CCplAppDialogHost::GetShell()
{
    return GetCplApp();
}

void CCplAppDialogHost::SetSkinModule(HMODULE hSkin)
{
    if (CVeltaphonApp* pApp = GetCplApp())
        pApp->m_hSkinModule = hSkin;
}

void CCplAppDialogHost::SetEffectorSet(SEffectorSet* pSet)
{
    if (CVeltaphonApp* pApp = GetCplApp())
        pApp->m_pEffectorSet = pSet;
}

void CCplAppDialogHost::RelinkKxView()
{
    // The card runs the graph of the frame's current view only: while the VST view is current
    // a KX change waits in the KX graph and is not sent.
    CVeltaphonApp* pApp = GetCplApp();
    // A frame object can exist without its window, so both are checked before a view is asked for.
    CMainFrmDlg* pFrame = pApp ? pApp->m_pRackFrame : NULL;
    if (!pFrame || !pFrame->GetSafeHwnd())
        return;
    CViewEx* pKxView = pFrame->GetKxView();
    if (pKxView && pFrame->GetCurrentView() == pKxView)
        pKxView->UpdateEx(true, true);
}

void CCplAppDialogHost::HideRackFrame()
{
    CVeltaphonApp* pApp = GetCplApp();
    if (pApp && pApp->m_pRackFrame && pApp->m_pRackFrame->GetSafeHwnd())
        pApp->m_pRackFrame->ShowWindow(SW_HIDE);
}

void CCplAppDialogHost::ReleaseInstanceMutex()
{
    if (CVeltaphonApp* pApp = GetCplApp())
        pApp->ReleaseInstanceMutex();
}

void CCplAppDialogHost::Quit(int nCode)
{
    ::PostQuitMessage(nCode);
}

CCplFirmwareManagers* CCplAppDialogHost::GetFirmwareManagers()
{
    // This is the address of a member of the application, so it is valid only as long as the
    // application object lives.
    CVeltaphonApp* pApp = GetCplApp();
    return pApp ? &pApp->m_firmwareManagers : NULL;
}

void CCplAppDialogHost::ConnectFoundDevice()
{
    CVeltaphonApp* pApp = GetCplApp();
    if (pApp && pApp->m_pRackFrame)
        pApp->m_pRackFrame->ConnectFoundDevice();
}

IRackShell* CCplAppDialogHost::GetRackShell()
{
    CVeltaphonApp* pApp = GetCplApp();
    return pApp ? pApp->m_pRackFrame : NULL;
}

void CCplAppDialogHost::SetLastSavedProject(LPCWSTR pszPath)
{
    if (CVeltaphonApp* pApp = GetCplApp())
        pApp->m_strLastSavedProject = pszPath;
}

LPCWSTR CCplAppDialogHost::GetLastSavedProject()
{
    // The returned pointer leads into the application's own string, so a caller that keeps the
    // text past the next SetLastSavedProject must copy it.
    CVeltaphonApp* pApp = GetCplApp();
    return pApp ? (LPCWSTR)pApp->m_strLastSavedProject : L"";
}
