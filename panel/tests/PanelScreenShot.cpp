// StrovaneScreenShot <name>: keeps the running control panel's window as bin/testout/<name>.png,
// for scripts/run on a display nobody looks at. Exit code 0 when a picture was written.
#include <windows.h>

#include "uitest/UiTest.h"

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2)
        return 2;
    HWND hPanel = ::FindWindowW(L"D52D1506C11402CE1DRIVERPANEL", NULL);
    if (!hPanel || !::IsWindowVisible(hPanel))
        return 1;
    return uitest::SaveScreenshot(hPanel, argv[1]) ? 0 : 1;
}
