/*
 * Works out the frame's answer to a rack mode query and the path of the driver panel program, from
 * the arguments and the disk alone.
 */
#include "MainFrmDeviceRules.h"

const wchar_t CMainFrmDeviceRules::kDriverPanelFile[] = L"\\Strovane.exe";

LRESULT CMainFrmDeviceRules::RackModeAnswer(WPARAM wParam, bool bCardConnected, CurrentView view)
{
    if (wParam != RACK_MODE_ASK)
        return 0;
    if (!bCardConnected || view == VIEW_NONE)
        return -1;
    // With a card connected, the VST view gives 1 and another view 0.
    return view == VIEW_VST ? 1 : 0;
}

CString CMainFrmDeviceRules::DriverPanelProgram(const CString& strInstallFolder, const CString& strProgramFolder)
{
    for (const CString& strFolder : {strInstallFolder, strProgramFolder}) {
        // An empty folder would leave a path starting at the current drive's root.
        if (strFolder.IsEmpty())
            continue;
        const CString strPath = strFolder + kDriverPanelFile;
        const DWORD dwAttributes = ::GetFileAttributesW(strPath);
        if (dwAttributes != INVALID_FILE_ATTRIBUTES && !(dwAttributes & FILE_ATTRIBUTE_DIRECTORY))
            return strPath;
    }
    return CString();
}
