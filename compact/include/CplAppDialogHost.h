#pragma once
// The running compact application object as the main dialog's host: its folder, device manager
// and shell, where the dialog's skin module and effector set are published, the hidden rack
// frame, the kept firmware updates, and the end of the message loop.
//
// Ownership: one static object; it borrows the application object (GetCplApp) at each call, so it
// answers null or does nothing while there is none. UI thread only.
#include "ICplDialogHost.h"

class CCplAppDialogHost : public ICplDialogHost
{
public:
    static ICplDialogHost* Get();

    LPCWSTR GetProgramFolder() override;
    CDeviceManager* GetDeviceManager() override;
    ICplShell* GetShell() override;
    void SetSkinModule(HMODULE hSkin) override;
    void SetEffectorSet(SEffectorSet* pSet) override;
    void RelinkKxView() override;
    void HideRackFrame() override;
    void ReleaseInstanceMutex() override;
    void Quit(int nCode) override;
    CCplFirmwareManagers* GetFirmwareManagers() override;
    void ConnectFoundDevice() override;
    IRackShell* GetRackShell() override;
    void SetLastSavedProject(LPCWSTR pszPath) override;
    LPCWSTR GetLastSavedProject() override;
};
