#include "CplAppDialogHost.h"

#include "QX47CplApp.h"
#include "MainFrmDlg.h"

ICplDialogHost* CCplAppDialogHost::Get()
{
    static CCplAppDialogHost theHost;
    return &theHost;
}

LPCWSTR CCplAppDialogHost::GetProgramFolder()
{
    CQX47CplApp* pApp = GetCplApp();
    return pApp ? pApp->GetProgramFolder() : L"";
}

CDeviceManager* CCplAppDialogHost::GetDeviceManager()
{
    CQX47CplApp* pApp = GetCplApp();
    return pApp ? pApp->GetDeviceManager() : NULL;
}

ICplShell* CCplAppDialogHost::GetShell()
{
    return GetCplApp();
}

void CCplAppDialogHost::SetSkinModule(HMODULE hSkin)
{
    if (CQX47CplApp* pApp = GetCplApp())
        pApp->m_hSkinModule = hSkin;
}

void CCplAppDialogHost::SetEffectorSet(SEffectorSet* pSet)
{
    if (CQX47CplApp* pApp = GetCplApp())
        pApp->m_pEffectorSet = pSet;
}

void CCplAppDialogHost::RelinkKxView()
{
    // The hidden frame of this build hosts no KX view yet: nothing to relink.
}

void CCplAppDialogHost::HideRackFrame()
{
    CQX47CplApp* pApp = GetCplApp();
    if (pApp && pApp->m_pRackFrame && pApp->m_pRackFrame->GetSafeHwnd())
        pApp->m_pRackFrame->ShowWindow(SW_HIDE);
}

void CCplAppDialogHost::ReleaseInstanceMutex()
{
    if (CQX47CplApp* pApp = GetCplApp())
        pApp->ReleaseInstanceMutex();
}

void CCplAppDialogHost::Quit(int nCode)
{
    ::PostQuitMessage(nCode);
}

IRackShell* CCplAppDialogHost::GetRackShell()
{
    CQX47CplApp* pApp = GetCplApp();
    return pApp ? pApp->m_pRackFrame : NULL;
}
