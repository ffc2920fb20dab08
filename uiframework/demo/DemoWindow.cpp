/*
 * Puts the title and skin on the demo window and turns its caption events into a skin change or a
 * shutdown. The constructor registers this object with the manager as both builder and
 * notification target, which has to happen before Create shows the dialog. A close event destroys
 * the window; PostNcDestroyUI then releases the dialog and posts the quit message that ends the
 * message loop.
 */
#include "DemoWindow.h"

namespace {

// m_nSkin indexes this table and NextSkin wraps it with a literal 2, so a third picture needs that
// number changed too.
const wchar_t* const kSkins[] = {L"bg0020151107.png", L"bg0820151107.png"};
const int kTitleId = 100;

} // namespace

CDemoWindow::CDemoWindow()
    : CUICommonBuilder(1, 1, 1, 1, 1, 1), m_pDialog(NULL), m_nSkin(0)
{
    m_manager.SetUIBuilder(this);
    m_manager.SetNotify(this);
}

CDemoWindow::~CDemoWindow()
{
    ReleaseModelessDlg(m_pDialog);
}

bool CDemoWindow::Create()
{
    return ShowModelessDlg(&m_manager, &m_pDialog, NULL, SW_SHOW) != 0;
}

void CDemoWindow::InitUI(CUIManager* pManager)
{
    CUICommonBuilder::InitUI(pManager);
    CUILabel* pTitle = CUILabel::CreateObj();
    pTitle->SetID(kTitleId);
    pTitle->SetRect(CRect(12, 6, 400, 30));
    pTitle->SetText(L"Lumarel demo");
    pTitle->GetState().normal.SetTextColor(RGB(255, 255, 255));
    pTitle->OnMouseStateChanged();
    m_pCaptionPanel->Add(pTitle);
}

int CDemoWindow::OnInitDialogUI()
{
    // The skin's memory DCs are made for the main window, which exists from now on.
    CResourceManager* pResources = CResourceManager::GetInstance();
    pResources->SetMainHWND(m_pManager->GetHwnd());
    pResources->SetSkinImage(kSkins[m_nSkin], FALSE);
    CenterOnWorkArea();
    m_pManager->Invalidate();
    return 1;
}

void CDemoWindow::CenterOnWorkArea()
{
    // The window got its size after the dialog placed itself; place it again.
    RECT rcWork = {0, 0, 800, 600};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &rcWork, 0);
    const CRect rcClient = m_pManager->GetClientRect();
    // Half the spare width goes on the left: a work area from 0 to 1920 and a client 800 wide give
    // x = 560.
    const int x = rcWork.left + (rcWork.right - rcWork.left - rcClient.Width()) / 2;
    const int y = rcWork.top + (rcWork.bottom - rcWork.top - rcClient.Height()) / 2;
    ::SetWindowPos(m_pManager->GetHwnd(), NULL, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

void CDemoWindow::NextSkin()
{
    m_nSkin = (m_nSkin + 1) % 2;
    CResourceManager::GetInstance()->SetSkinImage(kSkins[m_nSkin], FALSE);
    CWindowMap& windows = CResourceManager::WindowMap();
    for (CUIManager* pManager = windows.First(); pManager; pManager = windows.Next())
        pManager->Invalidate();
}

int CDemoWindow::OnCommandUI(CUIControl* pSender, UINT nType, UINT_PTR wParam, LONG_PTR lParam)
{
    if (nType == UIEVENT_CLICK && pSender && pSender->GetID() == UIID_SKIN) {
        NextSkin();
        return 1;
    }
    if (nType == UIEVENT_CLOSE && m_pManager) {
        ::DestroyWindow(m_pManager->GetHwnd());
        return 1;
    }
    return CUICommonNotify::OnCommandUI(pSender, nType, wParam, lParam);
}

void CDemoWindow::PostNcDestroyUI(void* /*pHost*/)
{
    ReleaseModelessDlg(m_pDialog);
    // The destructor hands this pointer to ReleaseModelessDlg again, so it must not keep the
    // released dialog.
    m_pDialog = NULL;
    ::PostQuitMessage(0);
}
