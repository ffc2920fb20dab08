// The compact program's hidden frame: the messages it answers in its own way. The frame is never
// the window the user works in; showing it brings the compact main dialog forward instead, whose
// timer hides the frame again.
#include "MainFrmDlg.h"

#include "MainFrmHost.h"

namespace {

// The compact dialog's timer that hides the frame again.
const UINT_PTR kHideFrameTimer = 17224;
const UINT kHideFrameDelayMs = 500;

} // namespace

LRESULT CMainFrmDlg::OnAnswerNothing(WPARAM, LPARAM)
{
    return 0;
}

void CMainFrmDlg::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CUIDialogBase::OnShowWindow(bShow, nStatus);
    // Only a show: the timer's own hiding of the frame must not bring the dialog back.
    const HWND hDialog = CMainFrmHost::StandInWindow();
    if (!bShow || !hDialog || !::IsWindow(hDialog))
        return;
    ::ShowWindow(hDialog, SW_SHOW);
    if (::IsIconic(hDialog))
        ::SendMessageW(hDialog, WM_SYSCOMMAND, SC_RESTORE, 0);
    ::SetForegroundWindow(hDialog);
    ::SetTimer(hDialog, kHideFrameTimer, kHideFrameDelayMs, NULL);
}
