// The compact program's frame: the host is the compact application object, reached through the
// interface it implements for the frame.
#include "MainFrmHost.h"

#include "ICplFrameOwner.h"

namespace {

ICplFrameOwner* Owner()
{
    return dynamic_cast<ICplFrameOwner*>(AfxGetApp());
}

CString Text(LPCWSTR pszText)
{
    return pszText ? CString(pszText) : CString();
}

// The compact program keeps the pack's folder nowhere else: its panes read it from here.
CString g_strEffectPackDir;

} // namespace

CDeviceManager* CMainFrmHost::DeviceManager()
{
    ICplFrameOwner* pOwner = Owner();
    return pOwner ? pOwner->GetDeviceManager() : NULL;
}

SonaferDealEntry* CMainFrmHost::Engine(bool bKx)
{
    ICplFrameOwner* pOwner = Owner();
    return pOwner ? pOwner->GetEngine(bKx ? 1 : 0) : NULL;
}

CFont* CMainFrmHost::DefaultFont()
{
    ICplFrameOwner* pOwner = Owner();
    return pOwner ? pOwner->GetDefaultFont() : NULL;
}

CString CMainFrmHost::ProgramDir()
{
    ICplFrameOwner* pOwner = Owner();
    return pOwner ? Text(pOwner->GetProgramFolder()) : CString();
}

CString CMainFrmHost::DefaultProjectRoot()
{
    // The compact program's start project ships beside it.
    return ProgramDir();
}

CString CMainFrmHost::UserListFile()
{
    ICplFrameOwner* pOwner = Owner();
    return pOwner ? Text(pOwner->GetListFile()) : CString();
}

CString CMainFrmHost::ListFile()
{
    ICplFrameOwner* pOwner = Owner();
    return pOwner ? Text(pOwner->GetListFileInUse()) : CString();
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
    ICplFrameOwner* pOwner = Owner();
    return pOwner ? pOwner->GetMainDialogWindow() : NULL;
}
