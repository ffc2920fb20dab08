#include "CplManuals.h"

#include <Language.h>
#include <UIMessageBox.h>

namespace
{
struct SFile
{
    LPCWSTR pszName;
    LPCWSTR pszMissing;
    LPCWSTR pszNotOpened;
};
const SFile kFiles[CCplManuals::COUNT] = {
    {L"QX47精简版使用说明书.chm", L"说明书文件已丢失！", L"使用说明书打开失败！"},
    {L"音频知识介绍.chm", L"音频知识介绍文件已丢失！", L"音频知识介绍打开失败！"},
};
const UINT kDisplayTopic = 0;

void Tell(LPCWSTR pszText, UINT nIcon)
{
    UIMsgBox(NULL, pszText, CLanguage::GetInstance().GetString(1), MB_OK | nIcon);
}
} // namespace

CCplManuals::PFN_HTMLHELPW CCplManuals::s_pfnTestViewer = NULL;

CCplManuals::CCplManuals()
    : m_hHelpControl(NULL), m_pfnViewer(NULL), m_hHelpWnd()
{
}

CCplManuals::~CCplManuals()
{
    if (m_hHelpControl)
        ::FreeLibrary(m_hHelpControl);
}

CString CCplManuals::PathOf(EFile file, LPCWSTR pszProgramFolder)
{
    return CString(pszProgramFolder) + L"\\documents\\" + kFiles[file].pszName;
}

CCplManuals::PFN_HTMLHELPW CCplManuals::Viewer()
{
    if (s_pfnTestViewer)
        return s_pfnTestViewer;
    if (!m_hHelpControl) {
        m_hHelpControl = ::LoadLibraryW(L"hhctrl.ocx");
        if (m_hHelpControl)
            m_pfnViewer = reinterpret_cast<PFN_HTMLHELPW>(::GetProcAddress(m_hHelpControl, "HtmlHelpW"));
    }
    return m_pfnViewer;
}

void CCplManuals::Show(EFile file, LPCWSTR pszProgramFolder, HWND hOwner)
{
    HWND& hKept = m_hHelpWnd[file];
    if (hKept && ::IsWindow(hKept)) {
        ::ShowWindow(hKept, SW_SHOWNORMAL);
        ::SetForegroundWindow(hKept);
        return;
    }
    const CString strPath = PathOf(file, pszProgramFolder);
    if (::GetFileAttributesW(strPath) == INVALID_FILE_ATTRIBUTES) {
        Tell(kFiles[file].pszMissing, MB_ICONWARNING);
        return;
    }
    PFN_HTMLHELPW pfnViewer = Viewer();
    hKept = pfnViewer ? pfnViewer(hOwner, strPath, kDisplayTopic, 0) : NULL;
    if (!hKept)
        Tell(kFiles[file].pszNotOpened, MB_ICONERROR);
}
