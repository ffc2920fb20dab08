#pragma once
// The application as the compact main dialog sees it in the tests: what the dialog was handed and
// what it asked the application to do. The program folder is the test program's own unless a
// test gives another (a folder with the skin, "upgrade.dat", ...).
#include <string>
#include <vector>

#include "ICplDialogHost.h"

class CCplTestHost : public ICplDialogHost
{
public:
    CCplTestHost();

    LPCWSTR GetProgramFolder() override { return strFolder.c_str(); }
    CDeviceManager* GetDeviceManager() override { return pManager; }
    ICplShell* GetShell() override { return pShell; }
    void SetSkinModule(HMODULE h) override { hSkin = h; }
    void SetEffectorSet(SEffectorSet* p) override { pSet = p; }
    void RelinkKxView() override { ++nRelinks; }
    void HideRackFrame() override { ++nFrameHides; }
    void ReleaseInstanceMutex() override { ++nMutexReleases; }
    void Quit(int nCode) override { Quits.push_back(nCode); }

    std::wstring strFolder;
    CDeviceManager* pManager = nullptr;
    ICplShell* pShell = nullptr;
    HMODULE hSkin = nullptr;
    SEffectorSet* pSet = nullptr;
    int nRelinks = 0;
    int nFrameHides = 0;
    int nMutexReleases = 0;
    std::vector<int> Quits;
};

// The test program's folder, without a closing backslash.
std::wstring CplTestProgramFolder();
