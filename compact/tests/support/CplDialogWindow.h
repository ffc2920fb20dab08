#pragma once
// The compact main dialog in a test's own process: the window class its template names (the
// application registers it at start-up), and its end before the engines and card it uses go.
#include <memory>

#include <windows.h>

class CQX47CplDlg;
class ICplDialogHost;

// Registers the dialog class under the name the dialog's template gives (again is harmless).
void RegisterCplDialogClass();
// Creates the dialog for the host, moves it to the point when one is given, shows it and waits
// until it is visible; false when it could not be created or did not show.
bool OpenCplDialog(std::unique_ptr<CQX47CplDlg>& pDlg, ICplDialogHost* pHost, const POINT* pAt = nullptr);
// Destroys the dialog's window when it has one, deletes the dialog and handles what its end
// posted to the test's thread.
void EndCplDialog(std::unique_ptr<CQX47CplDlg>& pDlg);
