#pragma once
// The compact program's two help files in its "documents" folder, shown by the system's HTML help
// viewer: the manual and the audio-knowledge file. A file's help window is kept, so asking again
// brings that window to the front instead of opening another.
//
// Ownership: a member of the main dialog; the help windows are the viewer's, the viewer's
// library is loaded at first use and freed with the object. UI thread only.
#include <QxMfc.h>

class CCplManuals
{
public:
    enum EFile { MANUAL = 0, AUDIO_KNOWLEDGE = 1, COUNT = 2 };
    // HtmlHelpW's form; tests put a viewer of their own in place of the system's.
    typedef HWND(WINAPI* PFN_HTMLHELPW)(HWND hwndCaller, LPCWSTR pszFile, UINT uCommand, DWORD_PTR dwData);

    CCplManuals();
    ~CCplManuals();
    CCplManuals(const CCplManuals&) = delete;
    CCplManuals& operator=(const CCplManuals&) = delete;

    // A missing file and a viewer that opens no window are told in a box.
    void Show(EFile file, LPCWSTR pszProgramFolder, HWND hOwner);
    static CString PathOf(EFile file, LPCWSTR pszProgramFolder);
    static void SetViewer(PFN_HTMLHELPW pfnViewer) { s_pfnTestViewer = pfnViewer; }

private:
    PFN_HTMLHELPW Viewer();

    HMODULE m_hHelpControl;
    PFN_HTMLHELPW m_pfnViewer;
    HWND m_hHelpWnd[COUNT];
    static PFN_HTMLHELPW s_pfnTestViewer;
};
