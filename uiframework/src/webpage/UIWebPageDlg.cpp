#include "UIWebPageDlg.h"
#include "UIDialogBase.h"
#include "WebDlgLayout.h"
#include "WebPage.h"

CUIWebPageDlg::CUIWebPageDlg(int nWidth, int nHeight, const wchar_t* pszTitle, const wchar_t* pszUrl, int nMinimize,
                             int nClose, IDispatchEvent* pSink)
    : CUICommonBuilder(0, 0, nMinimize, 0, 0, nClose), m_pHostDlg(NULL), m_strTitle(pszTitle ? pszTitle : L""),
      m_strUrl(pszUrl ? pszUrl : L""), m_nWidth(nWidth), m_nHeight(nHeight), m_pWebPage(NULL), m_pSink(pSink)
{
    m_UIManager.SetUIBuilder(this);
    m_UIManager.SetNotify(this);
}

CUIWebPageDlg::~CUIWebPageDlg()
{
    delete m_pWebPage;
}

int CUIWebPageDlg::CreateModalDlg(CWnd* pParent)
{
    return ShowModalDlg(&m_UIManager, pParent, &m_pHostDlg);
}

int CUIWebPageDlg::CreateModelessDlg(CWnd* pParent, int nShowCmd)
{
    return ShowModelessDlg(&m_UIManager, &m_pHostDlg, pParent, nShowCmd);
}

HWND CUIWebPageDlg::GetSafeHwnd() const
{
    return m_pHostDlg ? m_pHostDlg->GetSafeHwnd() : NULL;
}

void CUIWebPageDlg::Navigate(const wchar_t* url)
{
    if (m_pWebPage)
        m_pWebPage->Navigate(url);
}

void CUIWebPageDlg::InitUI(CUIManager* pManager)
{
    CUICommonBuilder::InitUI(pManager);
    CWebDlgLayout::BeginFrame(pManager, m_pCaptionPanel, m_nWidth, m_nHeight);
    delete m_pWebPage;   // a rebuilt tree starts a new page
    m_pWebPage = new CWebPage(m_strTitle, m_strUrl);
    if (m_pHostDlg && m_pHostDlg->GetSafeHwnd())
    {
        m_pWebPage->Init(m_pHostDlg, CWebDlgLayout::BrowserArea(m_nWidth, m_nHeight), 0, m_pSink);
        m_pWebPage->Show(TRUE);
    }
    CWebDlgLayout::FinishFrame(pManager, m_pCaptionPanel, m_pRootDlg, m_nWidth, m_nHeight, m_strTitle);
}

void CUIWebPageDlg::PostNcDestroyUI(void* pHost)
{
    m_pHostDlg = NULL;
    ReleaseModelessDlg(static_cast<CWnd*>(pHost));
}

void CUIWebPageDlg::OnDestroyUI()
{
    if (m_pWebPage)
        m_pWebPage->OnDestroyWindow();
}
