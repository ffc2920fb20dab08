/*
 * Registers the dialog's window class, then opens and ends the dialog for a test, pumping messages
 * so that the window's state has settled on return.
 */
#include "CplDialogWindow.h"

#include "QX47CplDlg.h"
#include "uitest/MessagePump.h"

void RegisterCplDialogClass()
{
    WNDCLASSW wc = {};
    // Starting from the system's dialog class keeps its window procedure and extra window bytes;
    // only the name and the instance change.
    GetClassInfoW(NULL, L"#32770", &wc);
    wc.lpszClassName = L"00D52D1506C11402CE1DQX47SIMPLE";
    wc.hInstance = GetModuleHandleW(NULL);
    RegisterClassW(&wc);
}

bool OpenCplDialog(std::unique_ptr<CQX47CplDlg>& pDlg, ICplDialogHost* pHost, const POINT* pAt)
{
    pDlg = std::make_unique<CQX47CplDlg>(pHost);
    // On failure pDlg still holds the object, which EndCplDialog deletes without a window to
    // destroy.
    if (!pDlg->CreateMainWindow())
        return false;
    if (pAt)
        pDlg->SetWindowPos(NULL, pAt->x, pAt->y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    pDlg->ShowWindow(SW_SHOW);
    return uitest::WaitFor([&] { return IsWindowVisible(pDlg->GetSafeHwnd()) != FALSE; });
}

void EndCplDialog(std::unique_ptr<CQX47CplDlg>& pDlg)
{
    if (pDlg && pDlg->GetSafeHwnd())
        pDlg->DestroyWindow();
    pDlg.reset();
    uitest::PumpPending();
}
