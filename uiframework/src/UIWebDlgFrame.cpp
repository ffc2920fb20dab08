/*
 * Builds the window frame for a web page dialog and acts as both builder and notification receiver
 * of its own m_UIManager. BeginFrame prepares the caption and places the window, BrowserArea tells
 * where the page goes, and FinishFrame adds the title and installs the root; they have to run in
 * that order, as FinishFrame relies on the caption panel. m_pHostDlg links to the host dialog and
 * is cleared when that window is destroyed.
 */
#include "UIWebDlgFrame.h"
#include "ResourceManager.h"
#include "UIDialog.h"
#include "UIDialogBase.h"
#include "UILabel.h"
#include "UIPanel.h"

namespace {
const CRect kTitleRect(10, 5, 105, 25);
}

CUIWebDlgFrame::CUIWebDlgFrame(int nWidth, int nHeight, const wchar_t* pszTitle, const wchar_t* pszUrl,
                               int nMinimize, int nClose)
    : CUICommonBuilder(0, 0, nMinimize, 0, 0, nClose), m_pHostDlg(NULL), m_strTitle(pszTitle ? pszTitle : L""),
      m_strUrl(pszUrl ? pszUrl : L""), m_nWidth(nWidth), m_nHeight(nHeight)
{
    m_UIManager.SetUIBuilder(this);
    m_UIManager.SetNotify(this);
}

CUIWebDlgFrame::~CUIWebDlgFrame() {}

int CUIWebDlgFrame::CreateModalDlg(CWnd* pParent)
{
    // The address of m_pHostDlg goes along so that the host can be recorded there for GetSafeHwnd.
    return ShowModalDlg(&m_UIManager, pParent, &m_pHostDlg);
}

int CUIWebDlgFrame::CreateModelessDlg(CWnd* pParent, int nShowCmd)
{
    return ShowModelessDlg(&m_UIManager, &m_pHostDlg, pParent, nShowCmd);
}

HWND CUIWebDlgFrame::GetSafeHwnd() const
{
    return m_pHostDlg ? m_pHostDlg->GetSafeHwnd() : NULL;
}

void CUIWebDlgFrame::PostNcDestroyUI(void* pHost)
{
    // Cleared before the release, so that GetSafeHwnd answers NULL from here on and no longer asks
    // the departing window.
    m_pHostDlg = NULL;
    ReleaseModelessDlg(static_cast<CWnd*>(pHost));
}

void CUIWebDlgFrame::BeginFrame(CUIManager* pManager)
{
    // Has to come first, because the next line already uses m_pCaptionPanel.
    CUICommonBuilder::InitUI(pManager);
    m_pCaptionPanel->SetLayout(7, 0, 0, 0, float(kCaptionHeight));
    HWND hWnd = pManager->GetHwnd();
    CResourceManager* pResources = CResourceManager::GetInstance();
    HICON hIcon = pResources ? pResources->GetMainWndSmallIcon() : NULL;
    if (hWnd && hIcon)
        ::SendMessageW(hWnd, WM_SETICON, ICON_SMALL, LPARAM(hIcon));
    // The system metrics describe the primary screen: a width of 800 on a screen of 1920 starts at
    // (1920 - 800) / 2 = 560.
    if (hWnd)
        ::MoveWindow(hWnd, (::GetSystemMetrics(SM_CXSCREEN) - m_nWidth) / 2,
                     (::GetSystemMetrics(SM_CYSCREEN) - m_nHeight) / 2, m_nWidth, m_nHeight, FALSE);
}

CRect CUIWebDlgFrame::BrowserArea() const
{
    return CRect(1, kCaptionHeight, m_nWidth - 1, m_nHeight - 1);
}

CUILabel* CUIWebDlgFrame::FinishFrame(CUIManager* pManager)
{
    pManager->SetClientRect(CRect(0, 0, m_nWidth, m_nHeight));
    if (pManager->GetHwnd())
        ::SetWindowTextW(pManager->GetHwnd(), m_strTitle);
    CUILabel* pLabel = CUILabel::CreateObj();
    pLabel->SetRect(kTitleRect);
    pLabel->GetAttribute().SetTextColor(kTitleColor);
    pLabel->SetText(m_strTitle);
    m_pCaptionPanel->Add(pLabel);
    // The root is installed last, when the title label is already in the caption.
    pManager->SetRootDlg(m_pRootDlg);
    return pLabel;
}
