#pragma once
// The compact program's two help files in its "documents" folder, shown by the system's HTML help
// viewer: the manual and the audio-knowledge file. A file's help window is kept, so asking again
// brings that window to the front instead of opening another.
//
// Ownership: a member of the main dialog; the help windows are the viewer's. UI thread only.
#include <QxMfc.h>

#include "HtmlHelpViewer.h"

class CCplManuals
{
public:
    enum EFile { MANUAL = 0, AUDIO_KNOWLEDGE = 1, COUNT = 2 };
    CCplManuals();

    // A missing file and a viewer that opens no window are told in a box.
    void Show(EFile file, LPCWSTR pszProgramFolder, HWND hOwner);
    static CString PathOf(EFile file, LPCWSTR pszProgramFolder);

private:
    CHtmlHelpViewer m_viewer;
    HWND m_hHelpWnd[COUNT];
};
