#include "CplDialogWindow.h"

#include "QX47CplDlg.h"
#include "uitest/MessagePump.h"

void RegisterCplDialogClass()
{
    WNDCLASSW wc = {};
    GetClassInfoW(NULL, L"#32770", &wc);
    wc.lpszClassName = L"00D52D1506C11402CE1DQX47SIMPLE";
    wc.hInstance = GetModuleHandleW(NULL);
    RegisterClassW(&wc);
}

void EndCplDialog(std::unique_ptr<CQX47CplDlg>& pDlg)
{
    if (pDlg && pDlg->GetSafeHwnd())
        pDlg->DestroyWindow();
    pDlg.reset();
    uitest::PumpPending();
}
