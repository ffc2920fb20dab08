#pragma once
// Resource ids of the rack program Veltaphon (its .rc and the code that loads them), and of the
// main frame that the compact program builds in.
#ifdef QX47_COMPACT
#define IDR_MAINFRAME 128            // the compact program's icon, which its default shortcuts share
#else
#define IDR_MAINFRAME 127            // the program's icon (the accelerators share the id)
#endif
#define IDD_MAINFRAME 100            // the main frame; its window class is the rack's own
#define IDD_ABOUTBOX 101
#define IDP_OLE_INIT_FAILED 102
#define IDC_ABOUT_VERSION 1097
#define IDC_ABOUT_RIGHTS 1100
#define ID_APP_ABOUT 57664
