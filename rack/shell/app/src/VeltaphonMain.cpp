// Veltaphon.exe: the rack program. Its one application object is constructed before WinMain.
#include "VeltaphonApp.h"

CVeltaphonApp theApp;

IMPLEMENT_QXMFC_WINMAIN()
