#include "UIWebDlg.h"
#include "UIDialogBase.h"
#include "UILabel.h"
#include "WebDlgLayout.h"
#include "WebWrapUI.h"

CUIWebDlg::CUIWebDlg(int nWidth, int nHeight, const wchar_t* pszTitle, const wchar_t* pszUrl, int nMinimize,
                     int nClose)
    : CUICommonBuilder(0, 0, nMinimize, 0, 0, nClose), m_pHostDlg(NULL), m_strTitle(pszTitle ? pszTitle : L""),
      m_strUrl(pszUrl ? pszUrl : L""), m_nWidth(nWidth), m_nHeight(nHeight), m_pWebWrap(NULL), m_pTitleLabel(NULL)
{
    m_UIManager.SetUIBuilder(this);
    m_UIManager.SetNotify(this);
}

CUIWebDlg::~CUIWebDlg()
{
    delete m_pWebWrap;
    m_pTitleLabel = NULL;   // the manager's tree goes with the manager member
}

int CUIWebDlg::CreateModalDlg(CWnd* pParent)
{
    return ShowModalDlg(&m_UIManager, pParent, &m_pHostDlg);
}

int CUIWebDlg::CreateModelessDlg(CWnd* pParent, int nShowCmd)
{
    return ShowModelessDlg(&m_UIManager, &m_pHostDlg, pParent, nShowCmd);
}

HWND CUIWebDlg::GetSafeHwnd() const
{
    return m_pHostDlg ? m_pHostDlg->GetSafeHwnd() : NULL;
}

void CUIWebDlg::InitUI(CUIManager* pManager)
{
    CUICommonBuilder::InitUI(pManager);
    CWebDlgLayout::BeginFrame(pManager, m_pCaptionPanel, m_nWidth, m_nHeight);
    delete m_pWebWrap;   // a rebuilt tree starts a new page
    m_pWebWrap = new CWebWrapUI;
    if (m_pHostDlg && m_pHostDlg->GetSafeHwnd() &&
        m_pWebWrap->Init(m_strTitle, CWebDlgLayout::BrowserArea(m_nWidth, m_nHeight), m_pHostDlg->GetSafeHwnd(),
                         kPageId))
    {
        m_pWebWrap->SetClientHandler(this);
        m_pWebWrap->LoadURL(m_strUrl);
    }
    m_pTitleLabel = CWebDlgLayout::FinishFrame(pManager, m_pCaptionPanel, m_pRootDlg, m_nWidth, m_nHeight, m_strTitle);
}

void CUIWebDlg::PostNcDestroyUI(void* pHost)
{
    m_pHostDlg = NULL;
    ReleaseModelessDlg(static_cast<CWnd*>(pHost));
}

void CUIWebDlg::LoadURL(const wchar_t* url)
{
    if (m_pWebWrap)
        m_pWebWrap->LoadURL(url);
}

void CUIWebDlg::LoadFile(const wchar_t* path)
{
    if (m_pWebWrap)
        m_pWebWrap->LoadFile(path);
}

void CUIWebDlg::LoadHTML(const wchar_t* html)
{
    if (m_pWebWrap)
        m_pWebWrap->LoadHTML(html);
}

wke::IWebView* CUIWebDlg::GetWebView()
{
    return m_pWebWrap ? m_pWebWrap->GetWebView() : NULL;
}

void CUIWebDlg::onTitleChanged(const wkeString title)
{
    m_strTitle = wkeToStringW(title);
    if (HWND hWnd = GetSafeHwnd())
        ::SetWindowTextW(hWnd, m_strTitle);
    if (m_pTitleLabel)
    {
        m_pTitleLabel->SetText(m_strTitle);
        m_pTitleLabel->Invalidate();
    }
}

void CUIWebDlg::onURLChanged(const wkeString url)
{
    m_strUrl = wkeToStringW(url);
}
