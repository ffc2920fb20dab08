// The control panel program: its one application object and the framework's entry point.
#include "DriverPanelApp.h"

CDriverPanelApp theApp;

IMPLEMENT_QXMFC_WINMAIN()
