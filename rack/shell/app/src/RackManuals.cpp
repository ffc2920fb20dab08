#include "RackManuals.h"

#include <Language.h>
#include <ResourceManager.h>
#include <UIMessageBox.h>

namespace {

const int kTextCaption = 1;
const int kTextMissing = 471;
const int kTextNoViewer = 472;
const int kFileNames[CRackManuals::COUNT] = {473, 470};

const wchar_t* Text(int nID)
{
    return CLanguage::GetInstance().GetString(nID);
}

} // namespace

CRackManuals::CRackManuals() : m_hHelpWnd()
{
}

CString CRackManuals::PathOf(Manual manual)
{
    CString strPath;
    strPath.Format(L"%s\\documents\\%s", CResourceManager::GetCurrentDir(NULL, 0), Text(kFileNames[manual]));
    return strPath;
}

void CRackManuals::Show(Manual manual, HWND hOwner)
{
    const CString strFile = Text(kFileNames[manual]);
    const CString strPath = PathOf(manual);
    if (::GetFileAttributesW(strPath) == INVALID_FILE_ATTRIBUTES) {
        UIMsgBox(NULL, CString(Text(kTextMissing)) + strFile, Text(kTextCaption), MB_ICONWARNING);
        return;
    }
    HWND& hKept = m_hHelpWnd[manual];
    if (hKept && ::IsWindow(hKept)) {
        ::ShowWindow(hKept, SW_SHOWNORMAL);
        ::SetForegroundWindow(hKept);
        return;
    }
    hKept = m_viewer.DisplayTopic(hOwner, strPath);
    if (!hKept)
        UIMsgBox(NULL, CString(Text(kTextNoViewer)) + strFile, Text(kTextCaption), MB_ICONERROR);
}
