/*
 * Opens a manual in the help viewer and keeps one window handle per manual, so a second request
 * brings the open window forward.
 */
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
// Indexed by EFile, so the rows must follow the order of that enum.
const SFile kFiles[CCplManuals::COUNT] = {
    {L"QX47精简版使用说明书.chm", L"说明书文件已丢失！", L"使用说明书打开失败！"},
    {L"音频知识介绍.chm", L"音频知识介绍文件已丢失！", L"音频知识介绍打开失败！"},
};

void Tell(LPCWSTR pszText, UINT nIcon)
{
    UIMsgBox(NULL, pszText, CLanguage::GetInstance().GetString(1), MB_OK | nIcon);
}
} // namespace

CCplManuals::CCplManuals()
    : m_hHelpWnd()
{
}

CString CCplManuals::PathOf(EFile file, LPCWSTR pszProgramFolder)
{
    return CString(pszProgramFolder) + L"\\documents\\" + kFiles[file].pszName;
}

void CCplManuals::Show(EFile file, LPCWSTR pszProgramFolder, HWND hOwner)
{
    // A reference, so the handle assigned below is kept for the next call. IsWindow then rules out
    // a window closed since.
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
    hKept = m_viewer.DisplayTopic(hOwner, strPath);
    if (!hKept)
        Tell(kFiles[file].pszNotOpened, MB_ICONERROR);
}
