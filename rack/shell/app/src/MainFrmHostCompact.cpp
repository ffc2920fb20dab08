// The compact program's frame: the host is the compact application object, reached through the
// interface it implements for the frame.
#include "MainFrmHost.h"

#include "ICplFrameOwner.h"

namespace {

ICplFrameOwner* Owner()
{
    return dynamic_cast<ICplFrameOwner*>(AfxGetApp());
}

// What the owner answers, or an empty value while there is none.
template <class T> T Ask(T (ICplFrameOwner::*pfnAsk)())
{
    ICplFrameOwner* pOwner = Owner();
    return pOwner ? (pOwner->*pfnAsk)() : T();
}

CString AskText(LPCWSTR (ICplFrameOwner::*pfnAsk)())
{
    const LPCWSTR pszText = Ask(pfnAsk);
    return pszText ? CString(pszText) : CString();
}

// The compact program keeps the pack's folder nowhere else: its panes read it from here.
CString g_strEffectPackDir;

} // namespace

CDeviceManager* CMainFrmHost::DeviceManager()
{
    return Ask(&ICplFrameOwner::GetDeviceManager);
}

SonaferDealEntry* CMainFrmHost::Engine(bool bKx)
{
    ICplFrameOwner* pOwner = Owner();
    return pOwner ? pOwner->GetEngine(bKx ? 1 : 0) : NULL;
}

CFont* CMainFrmHost::DefaultFont()
{
    return Ask(&ICplFrameOwner::GetDefaultFont);
}

CString CMainFrmHost::ProgramDir()
{
    return AskText(&ICplFrameOwner::GetProgramFolder);
}

CString CMainFrmHost::DefaultProjectRoot()
{
    // The compact program's start project ships beside it.
    return ProgramDir();
}

CString CMainFrmHost::UserListFile()
{
    return AskText(&ICplFrameOwner::GetListFile);
}

CString CMainFrmHost::ListFile()
{
    return AskText(&ICplFrameOwner::GetListFileInUse);
}

CString CMainFrmHost::EffectPackDir()
{
    return g_strEffectPackDir;
}

void CMainFrmHost::SetEffectPackDir(const CString& strFolder)
{
    g_strEffectPackDir = strFolder;
}

int CMainFrmHost::OpenProjectByExtension(const CString& strPath)
{
    ICplFrameOwner* pOwner = Owner();
    return pOwner && !strPath.IsEmpty() ? pOwner->OpenProjectByExtension(strPath) : 0;
}

void CMainFrmHost::ReleaseInstanceMutex()
{
    if (ICplFrameOwner* pOwner = Owner())
        pOwner->ReleaseInstanceMutex();
}

HWND CMainFrmHost::StandInWindow()
{
    return Ask(&ICplFrameOwner::GetMainDialogWindow);
}

void CMainFrmHost::SetLastSavedProject(LPCWSTR pszPath)
{
    if (ICplFrameOwner* pOwner = Owner())
        pOwner->SetLastSavedProject(pszPath);
}
