/*
 * Opens a manual from the documents folder beside the program and keeps one help window for each
 * manual, which a later request brings forward again.
 */
#include "RackManuals.h"

#include <Language.h>
#include <ResourceManager.h>
#include <UIMessageBox.h>
#include "RackText.h"

namespace {

const int kTextMissing = 471;
const int kTextNoViewer = 472;
const int kFileNames[CRackManuals::COUNT] = {473, 470};

} // namespace

// The handles start as NULL, so the first Show opens a window.
CRackManuals::CRackManuals() : m_hHelpWnd()
{
}

CString CRackManuals::PathOf(Manual manual)
{
    CString strPath;
    strPath.Format(L"%s\\documents\\%s", CResourceManager::GetCurrentDir(NULL, 0), RackText::Get(kFileNames[manual]));
    return strPath;
}

void CRackManuals::Show(Manual manual, HWND hOwner)
{
    const CString strFile = RackText::Get(kFileNames[manual]);
    const CString strPath = PathOf(manual);
    if (::GetFileAttributesW(strPath) == INVALID_FILE_ATTRIBUTES) {
        UIMsgBox(NULL, CString(RackText::Get(kTextMissing)) + strFile, RackText::Get(RackText::kCaption), MB_ICONWARNING);
        return;
    }
    // A reference, so the handle from DisplayTopic lands in the array.
    HWND& hKept = m_hHelpWnd[manual];
    // The user may have closed the window since; then the manual is opened anew.
    if (hKept && ::IsWindow(hKept)) {
        ::ShowWindow(hKept, SW_SHOWNORMAL);
        ::SetForegroundWindow(hKept);
        return;
    }
    hKept = m_viewer.DisplayTopic(hOwner, strPath);
    if (!hKept)
        UIMsgBox(NULL, CString(RackText::Get(kTextNoViewer)) + strFile, RackText::Get(RackText::kCaption), MB_ICONERROR);
}
