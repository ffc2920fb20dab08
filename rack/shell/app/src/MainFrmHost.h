#pragma once
// What the main frame uses of the program around it: the objects and folders of the application
// object and the operations that belong to it. The rack program's frame reaches its CVeltaphonApp
// (MainFrmHost.cpp); the compact program's frame reaches the compact application through
// ICplFrameOwner (MainFrmHostCompact.cpp). Every operation answers null, empty or 0 while there
// is no such application object. UI thread only.
#include <QxMfc.h>

class CDeviceManager;
class SonaferDealEntry;

class CMainFrmHost
{
public:
    static CDeviceManager* DeviceManager();
    static SonaferDealEntry* Engine(bool bKx);
    static CFont* DefaultFont();
    static CString ProgramDir();
    // The folder whose "KXEffect" holds the start project when no recent project is known.
    static CString DefaultProjectRoot();
    // The list file the library panes write, and the one they read while that does not exist.
    static CString UserListFile();
    static CString ListFile();
    // The VST effect pack's folder, known once its list was looked at.
    static CString EffectPackDir();
    static void SetEffectPackDir(const CString& strFolder);
    // The application's opening of a project by its extension: 1 opened, 0 nothing opened (the
    // full build answers -1 when the view refused the file).
    static int OpenProjectByExtension(const CString& strPath);
    static void ReleaseInstanceMutex();
    // The window shown in the frame's place whenever the frame is shown; null in the full build.
    static HWND StandInWindow();
    // Where a view saved its project under a new name, for the compact program's effect list;
    // kept nowhere in the full build.
    static void SetLastSavedProject(LPCWSTR pszPath);
};
