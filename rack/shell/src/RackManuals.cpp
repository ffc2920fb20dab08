/*
 * Opens the program's manuals in the HTML Help viewer, with at most one remembered window for each
 * manual. Show first checks that the file exists, then brings a window that is still open to the
 * front, and only then loads the viewer. A missing file and a viewer that fails are reported with
 * different messages.
 */
#include "RackManuals.h"

#include <Language.h>
#include <ResourceManager.h>
#include <UIMessageBox.h>

namespace {

const int kTextCaption = 1;
const int kTextMissing = 471;
const int kTextNoViewer = 472;
// Text numbers indexed by Manual, so the order must follow that enum; the file names themselves
// come from the language texts.
const int kFileNames[CRackManuals::COUNT] = {473, 470};
const UINT kDisplayTopic = 0;   // the viewer's display-topic command

const wchar_t* Text(int nID)
{
    return CLanguage::GetInstance().GetString(nID);
}

} // namespace

CRackManuals::PFN_HTMLHELPW CRackManuals::s_pfnTestViewer = NULL;

CRackManuals::CRackManuals() : m_hHelpControl(NULL), m_pfnViewer(NULL), m_hHelpWnd()
{
}

CRackManuals::~CRackManuals()
{
    if (m_hHelpControl)
        ::FreeLibrary(m_hHelpControl);
}

CString CRackManuals::PathOf(Manual manual)
{
    CString strPath;
    strPath.Format(L"%s\\documents\\%s", CResourceManager::GetCurrentDir(NULL, 0), Text(kFileNames[manual]));
    return strPath;
}

// A test viewer takes precedence and keeps the library from being loaded. Otherwise the library is
// loaded on first use and kept until the destructor; if loading fails, the next call tries again.
CRackManuals::PFN_HTMLHELPW CRackManuals::Viewer()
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

void CRackManuals::Show(Manual manual, HWND hOwner)
{
    const CString strFile = Text(kFileNames[manual]);
    const CString strPath = PathOf(manual);
    if (::GetFileAttributesW(strPath) == INVALID_FILE_ATTRIBUTES) {
        UIMsgBox(NULL, CString(Text(kTextMissing)) + strFile, Text(kTextCaption), MB_ICONWARNING);
        return;
    }
    // A reference, so the handle assigned below is remembered for the next call.
    HWND& hKept = m_hHelpWnd[manual];
    // The user may have closed the window since, so a kept handle is tested before it is used.
    if (hKept && ::IsWindow(hKept)) {
        ::ShowWindow(hKept, SW_SHOWNORMAL);
        ::SetForegroundWindow(hKept);
        return;
    }
    PFN_HTMLHELPW pfnViewer = Viewer();
    hKept = pfnViewer ? pfnViewer(hOwner, strPath, kDisplayTopic, 0) : NULL;
    if (!hKept)
        UIMsgBox(NULL, CString(Text(kTextNoViewer)) + strFile, Text(kTextCaption), MB_ICONERROR);
}
