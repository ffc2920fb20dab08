// Free helper functions of the framework that belong to no class.
#pragma once
#include "QxMfcBase.h"

// A plain Windows message box owned by the main window's active popup (or the active window)
// when there is one; the caption is the application's name. Returns the button chosen.
QXMFC_API int AFXAPI AfxMessageBox(LPCTSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
// The same with the text of string nIDPrompt from the current resource module ("" if missing).
QXMFC_API int AFXAPI AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = (UINT)-1);

// COM/OLE start-up of the calling thread (OleInitialize); FALSE on failure.
QXMFC_API BOOL AFXAPI AfxOleInit();
QXMFC_API void AFXAPI AfxOleTerm(BOOL bJustRevoke = FALSE);
// Kept for code that enables ActiveX hosting at start-up; hosting (CWnd::CreateControl) needs no
// set-up here beyond COM on the thread.
QXMFC_API void AFXAPI AfxEnableControlContainer();

// Registers the common controls' window classes (list and tree views, sliders, progress bars,
// tool tips) once per process. Dialogs and the control wrappers call it before they make a
// window, so a template may name those classes.
QXMFC_API void AFXAPI AfxInitCommonControls();
