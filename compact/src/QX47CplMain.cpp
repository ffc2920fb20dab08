// QX47Cpl.exe: the compact program. Its one application object is constructed before WinMain.
#include "QX47CplApp.h"

CVeltaphonApp theApp;

IMPLEMENT_QXMFC_WINMAIN()
