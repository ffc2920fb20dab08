#pragma once
// Small decisions of the main window's card and program messages, kept apart from the window so
// they read as tables: the answer to the control panel's side question and where the control
// panel's program is.
#include <QxMfc.h>

class CMainFrmDeviceRules
{
public:
    enum CurrentView
    {
        VIEW_NONE = -1,
        VIEW_VST = 0,
        VIEW_KX = 1,
    };
    enum
    {
        RACK_MODE_ASK = 1,
    };

    // The answer to WM_RACK_MODE: for the question (wParam 1) 1 on the VST side, 0 on the KX
    // side, -1 without a card or a current view; 0 to anything else.
    static LRESULT RackModeAnswer(WPARAM wParam, bool bCardConnected, CurrentView view);
    // "Strovane.exe" in the driver's install folder when it is there (the folder may be empty:
    // not known), else in the program folder when it is there; empty when neither holds it.
    static CString DriverPanelProgram(const CString& strInstallFolder, const CString& strProgramFolder);

    static const wchar_t kDriverPanelFile[];   // "\Strovane.exe"
};
