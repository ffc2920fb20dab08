#pragma once
// What the compact program's hidden rack frame asks of the program that owns it: the objects the
// application owns and lends to the frame (device manager, engines, default font), its folders,
// the opening of a project by its extension, the compact main dialog that stands in for the frame
// whenever the frame is shown, and the single-instance mutex that the frame's close gives back.
//
// The compact application object implements it; the frame finds it as the running application
// object (AfxGetApp). Names and meanings match ICplShell where both ask the same, so one
// operation serves both. UI thread only.
#include <windows.h>

class CDeviceManager;
class CFont;
class SonaferDealEntry;

class ICplFrameOwner
{
public:
    // Null before it exists.
    virtual CDeviceManager* GetDeviceManager() = 0;
    // Index 0 the VST engine, 1 the KX engine; null before they exist.
    virtual SonaferDealEntry* GetEngine(int nIndex) = 0;
    // The application's default font (the progress bar's).
    virtual CFont* GetDefaultFont() = 0;
    // The program folder, without a trailing backslash.
    virtual LPCWSTR GetProgramFolder() = 0;
    // "<local application data>\Mirvok QX47" when it holds "SimplifiedEffect", else the program
    // folder; no trailing backslash.
    virtual LPCWSTR GetLibraryRoot() = 0;
    // The list file the library panes write, and the one they read while that does not exist.
    virtual LPCWSTR GetListFile() = 0;
    virtual LPCWSTR GetListFileInUse() = 0;
    // Switches the frame to the project's view and has it open the file: 1 opened, 0 refused,
    // an empty path or not a project. The frame's own OpenProjectByExtension (its panes', its
    // drops) forwards here, so this goes through ICplRackFrame (CProjectByExtension::Open), never
    // back through the frame's.
    virtual int OpenProjectByExtension(LPCWSTR pszPath) = 0;
    // The compact main dialog's window; null while it does not exist.
    virtual HWND GetMainDialogWindow() = 0;
    // Gives the single-instance mutex back; nothing when it is not held.
    virtual void ReleaseInstanceMutex() = 0;
    // A view of the frame saved its project under a new name.
    virtual void SetLastSavedProject(LPCWSTR pszPath) { (void)pszPath; }

protected:
    ~ICplFrameOwner() = default;
};
