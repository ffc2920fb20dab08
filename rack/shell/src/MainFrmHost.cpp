// The rack program's frame: the host is the program's application object.
#include "MainFrmHost.h"

#include "VeltaphonApp.h"

// The application object is looked up anew on each call, and without one the caller gets NULL, so
// the result has to be tested.
CDeviceManager* CMainFrmHost::DeviceManager()
{
    CVeltaphonApp* pApp = GetRackApp();
    return pApp ? pApp->m_pDeviceManager : NULL;
}

// NULL can mean that there is no application object or that the chosen engine's pointer is itself
// null.
SonaferDealEntry* CMainFrmHost::Engine(bool bKx)
{
    CVeltaphonApp* pApp = GetRackApp();
    return pApp ? (bKx ? pApp->m_pKxEngine : pApp->m_pVstEngine) : NULL;
}

// Points at a member of the application object, so the caller must neither delete the font nor use
// it after that object is gone.
CFont* CMainFrmHost::DefaultFont()
{
    CVeltaphonApp* pApp = GetRackApp();
    return pApp ? &pApp->m_font : NULL;
}

CString CMainFrmHost::ProgramDir()
{
    CVeltaphonApp* pApp = GetRackApp();
    return pApp ? pApp->m_strProgramDir : CString();
}

CString CMainFrmHost::DefaultProjectRoot()
{
    CVeltaphonApp* pApp = GetRackApp();
    return pApp ? pApp->m_strLibraryRoot : CString();
}

CString CMainFrmHost::UserListFile()
{
    CVeltaphonApp* pApp = GetRackApp();
    return pApp ? pApp->m_strUserListFile : CString();
}

CString CMainFrmHost::ListFile()
{
    CVeltaphonApp* pApp = GetRackApp();
    return pApp ? pApp->m_strListFile : CString();
}

CString CMainFrmHost::EffectPackDir()
{
    CVeltaphonApp* pApp = GetRackApp();
    return pApp ? pApp->m_strEffectPackDir : CString();
}

// CMainFrmParts::NewPane reads this folder from the application object while it builds the VST
// project pane, so a change made here reaches panes created afterwards.
void CMainFrmHost::SetEffectPackDir(const CString& strFolder)
{
    if (CVeltaphonApp* pApp = GetRackApp())
        pApp->m_strEffectPackDir = strFolder;
}

int CMainFrmHost::OpenProjectByExtension(const CString& strPath)
{
    CVeltaphonApp* pApp = GetRackApp();
    return pApp ? pApp->OpenProjectByExtension(strPath) : 0;
}

void CMainFrmHost::ReleaseInstanceMutex()
{
    if (CVeltaphonApp* pApp = GetRackApp())
        pApp->ReleaseInstanceMutex();
}

// The rack program has no window to offer here, so callers have to accept NULL as the normal
// answer.
HWND CMainFrmHost::StandInWindow()
{
    return NULL;
}
