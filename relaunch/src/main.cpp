// Relaunch: with "-exit <window class> [-name <file name>]" it closes a running program; otherwise
// it starts the registered control panel with its own arguments. It has no window, and its exit
// code is always 0, whatever happened.
#include <windows.h>

#include "PanelLauncher.h"
#include "ProgramCloser.h"
#include "RelaunchCommandLine.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    CRelaunchCommandLine commandLine;
    commandLine.Parse(GetCommandLineW());
    if (commandLine.HasExit())
        CProgramCloser().Close(commandLine.ClassName(), commandLine.HasName(), commandLine.ProcessName());
    else
        CPanelLauncher().Start(commandLine.Tail());
    return 0;
}
