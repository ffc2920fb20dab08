#pragma once
// What the compact main dialog asks of the application: its folder, the device manager, the
// shell the engines open their projects through, where the skin module and the effector set are
// published, and the two things it has the hidden rack frame do. The application implements it
// and outlives the dialog; UI thread only.
#include <windows.h>

class CCplFirmwareManagers;
class CDeviceManager;
class ICplShell;
class IRackShell;
struct SEffectorSet;

class ICplDialogHost
{
public:
    // The running program's folder, without the trailing backslash.
    virtual LPCWSTR GetProgramFolder() = 0;
    virtual CDeviceManager* GetDeviceManager() = 0;
    virtual ICplShell* GetShell() = 0;
    // The dialog loaded (or, with null, freed) the skin module.
    virtual void SetSkinModule(HMODULE hSkin) = 0;
    // The dialog's effector set once the engines exist; null before it is freed.
    virtual void SetEffectorSet(SEffectorSet* pSet) = 0;
    // The frame's KX view, when it exists and is the frame's current view, relinks the hardware
    // graph and sends it to the card.
    virtual void RelinkKxView() = 0;
    virtual void HideRackFrame() = 0;
    // The rack programs' single-instance mutex is released and closed (the program is ending).
    virtual void ReleaseInstanceMutex() = 0;
    // Ends the program's message loop with the code (the quit message).
    virtual void Quit(int nCode) = 0;
    // Where the firmware updates are kept until they are idle; null: the host offers no firmware
    // update.
    virtual CCplFirmwareManagers* GetFirmwareManagers() { return nullptr; }
    // The rack frame detects the cards again and connects one when none is connected.
    virtual void ConnectFoundDevice() {}
    // The hidden rack frame, whose current view renames and saves the sing projects; null while
    // there is none (a host without a frame need not answer).
    virtual IRackShell* GetRackShell() { return NULL; }
    // Where the frame's view last saved a project under a new name; the dialog empties it before
    // it has the view save. A host without a frame keeps nothing.
    virtual void SetLastSavedProject(LPCWSTR pszPath) { (void)pszPath; }
    virtual LPCWSTR GetLastSavedProject() { return L""; }

protected:
    ~ICplDialogHost() = default;
};
