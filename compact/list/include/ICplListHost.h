#pragma once
// What the compact program's effect list and its panes ask of the main dialog and the
// application: the folders, the simplified engine in use, where an effect to use and the
// advertisement address go, and the hidden rack frame (its current view renames and saves
// projects). The main dialog implements it and outlives the effect list; everything is called on
// the UI thread.
#include <windows.h>
#include <QxMfc.h>

class IEffector;
class IRackShell;

// To the main dialog: WM_SIMPLE_REFRESH (wParam REFRESH_AD_URL) and WM_USE_EFFECT (wParam the
// pane's kind, 1 VST, 0 KX; lParam 1).
#define WM_SIMPLE_REFRESH (WM_USER + 259)
#define WM_USE_EFFECT (WM_USER + 265)

class ICplListHost
{
public:
    enum
    {
        REFRESH_AD_URL = 2,  // WM_SIMPLE_REFRESH's wParam: the advertisement address was stored
    };

    // "<local application data>\Mirvok QX47" when it holds "SimplifiedEffect", else the program
    // folder; the program's own folder; the folder of the user's lists. No trailing backslash.
    virtual CString GetLibraryRoot() = 0;
    virtual CString GetProgramFolder() = 0;
    virtual CString GetDataFolder() = 0;
    // The current simplified engine, null while the engines do not exist.
    virtual IEffector* GetCurrentEffector() = 0;
    // The main dialog: receives WM_USE_EFFECT and WM_SIMPLE_REFRESH.
    virtual HWND GetDialogHwnd() = 0;
    // The project the next WM_USE_EFFECT loads.
    virtual void SetEffectToUse(LPCWSTR pszPath) = 0;
    // The advertisement page's address, read when WM_SIMPLE_REFRESH (wParam 2) arrives.
    virtual void SetAdUrl(LPCWSTR pszUrl) = 0;
    // The hidden rack frame (its current view); null before it exists.
    virtual IRackShell* GetRackShell() = 0;
    // The last saved project path is emptied and the frame's current view saves its project under
    // a name the user chooses; the last saved project path afterwards (empty: nothing saved).
    virtual CString SaveCurrentProjectAs() = 0;

protected:
    ~ICplListHost() = default;
};
