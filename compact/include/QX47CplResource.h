#pragma once
// Resource ids of the compact program (its .rc and its code share them).

// The program's icon: big and small icon of the main dialog, and the hidden frame's.
#define IDR_QX47CPL_ICON 128
// The main dialog: a blank template whose controls are made in code.
#define IDD_QX47CPL_DIALOG 406
// The framework's message when OLE cannot be started.
#define IDP_QX47CPL_OLE_INIT_FAILED 102
