// VeltaphonScreenShot <name>: keeps the running rack program's window as bin/testout/<name>.png,
// for scripts/run on a display nobody looks at. Exit code 0 when a picture was written.
#include <windows.h>

#include "uitest/UiTest.h"

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2)
        return 2;
    HWND hFrame = ::FindWindowW(L"00D52D1506C11402CE1D", NULL);
    if (!hFrame || !::IsWindowVisible(hFrame))
        return 1;
    return uitest::SaveScreenshot(hFrame, argv[1]) ? 0 : 1;
}
