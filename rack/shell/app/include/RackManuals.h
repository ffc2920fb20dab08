#pragma once
// The rack's two manuals, shown by the system's HTML help viewer from the "documents" folder
// beside the program. The viewer is loaded at first use; a manual's help window is kept, so that
// asking for the manual again brings that window to the front instead of opening another.
//
// Ownership: a member of the main window; the help windows are the viewer's. UI thread only.
#include <QxMfc.h>

#include "HtmlHelpViewer.h"

class CRackManuals
{
public:
    enum Manual
    {
        FIRST = 0,    // command 43464
        SECOND = 1,   // command 43466 and F1
        COUNT = 2,
    };
    // HtmlHelpW's form (a test puts its own viewer in CHtmlHelpViewer::s_pfnTestViewer).
    typedef CHtmlHelpViewer::PFN_HTMLHELPW PFN_HTMLHELPW;

    CRackManuals();

    // Shows the manual: a missing file and a viewer that opens no window are reported.
    void Show(Manual manual, HWND hOwner);
    // The path of the manual's file below the program's folder.
    static CString PathOf(Manual manual);
    HWND GetHelpWindow(Manual manual) const { return m_hHelpWnd[manual]; }

private:
    CHtmlHelpViewer m_viewer;
    HWND m_hHelpWnd[COUNT];
};
