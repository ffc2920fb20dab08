// QX47CplScreenShot <name>: keeps the running compact program's main dialog as
// bin/testout/<name>.png, for scripts/run on a display nobody looks at. Exit code 0 when a
// picture was written.
// QX47CplScreenShot -exit: ends the running compact program as its tray menu's exit does (nobody
// reaches the tray of that display); exit code 0 once its dialog is gone.
#include <windows.h>

#include "uitest/UiTest.h"

namespace {

const wchar_t kDialogClass[] = L"00D52D1506C11402CE1DQX47SIMPLE";
const WPARAM kExitCommand = 21114;
const DWORD kExitBoundMs = 30000;

int EndProgram(HWND hDialog)
{
    if (!hDialog || !::PostMessageW(hDialog, WM_COMMAND, kExitCommand, 0))
        return 1;
    return uitest::WaitFor([hDialog] { return !::IsWindow(hDialog); }, kExitBoundMs) ? 0 : 1;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2)
        return 2;
    HWND hDialog = ::FindWindowW(kDialogClass, NULL);
    if (lstrcmpW(argv[1], L"-exit") == 0)
        return EndProgram(hDialog);
    if (!hDialog || !::IsWindowVisible(hDialog))
        return 1;
    return uitest::SaveScreenshot(hDialog, argv[1]) ? 0 : 1;
}
