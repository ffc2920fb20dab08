#include "MainFrmDlg.h"

#include <UIEvent.h>

#include "VeltaphonApp.h"

CMainFrmDlg::CMainFrmDlg(CUIManager* pManager) : CUIDialogBase(pManager), m_bPlacementDone(FALSE)
{
}

CMainFrmDlg::~CMainFrmDlg() = default;

int CMainFrmDlg::OnCommandUI(CUIControl* pSender, UINT nType, UINT_PTR wParam, LONG_PTR lParam)
{
    if (nType == UIEVENT_CLOSE) {
        CloseFrame();
        return 1;
    }
    return CUICommonNotify::OnCommandUI(pSender, nType, wParam, lParam);
}

void CMainFrmDlg::CloseFrame()
{
    // Another rack may start as soon as this one's window is going.
    if (CVeltaphonApp* pApp = GetRackApp())
        pApp->ReleaseInstanceMutex();
    DestroyWindow();
}
