// The rack program's frame: the host is the program's application object.
#include "MainFrmHost.h"

#include "VeltaphonApp.h"

namespace {

// A member of the running application object, or an empty value while there is none.
template <class T> T Member(T CVeltaphonApp::*pMember)
{
    CVeltaphonApp* pApp = GetRackApp();
    // T() is value-initialised, so without an application a pointer comes back null and a CString
    // empty. The result is a copy: changing it leaves the application's member as it was.
    return pApp ? pApp->*pMember : T();
}

} // namespace

CDeviceManager* CMainFrmHost::DeviceManager()
{
    return Member(&CVeltaphonApp::m_pDeviceManager);
}

SonaferDealEntry* CMainFrmHost::Engine(bool bKx)
{
    return Member(bKx ? &CVeltaphonApp::m_pKxEngine : &CVeltaphonApp::m_pVstEngine);
}

CFont* CMainFrmHost::DefaultFont()
{
    CVeltaphonApp* pApp = GetRackApp();
    // Member() can't serve here: it returns a copy, and the address of a copied font would dangle.
    // This points into the application object, so it is valid only as long as that object.
    return pApp ? &pApp->m_font : NULL;
}

CString CMainFrmHost::ProgramDir()
{
    return Member(&CVeltaphonApp::m_strProgramDir);
}

CString CMainFrmHost::DefaultProjectRoot()
{
    return Member(&CVeltaphonApp::m_strLibraryRoot);
}

CString CMainFrmHost::UserListFile()
{
    return Member(&CVeltaphonApp::m_strUserListFile);
}

CString CMainFrmHost::ListFile()
{
    return Member(&CVeltaphonApp::m_strListFile);
}

CString CMainFrmHost::EffectPackDir()
{
    return Member(&CVeltaphonApp::m_strEffectPackDir);
}

void CMainFrmHost::SetEffectPackDir(const CString& strFolder)
{
    // Without an application the folder is dropped, and EffectPackDir() goes on answering empty.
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
    // OnEndSession calls this last, once card and audio are down.
    if (CVeltaphonApp* pApp = GetRackApp())
        pApp->ReleaseInstanceMutex();
}

HWND CMainFrmHost::StandInWindow()
{
    return NULL;
}

// The path is never read, so null is accepted too.
void CMainFrmHost::SetLastSavedProject(LPCWSTR)
{
}
