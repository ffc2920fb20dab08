/*
 * A dialog frame that shows a web page in its browser area. InitUI builds the page between
 * BeginFrame and FinishFrame, and OnDestroyUI detaches it from the browser while the object itself
 * lives until the next InitUI or the destructor.
 */
#include "UIWebPageDlg.h"
#include "WebPage.h"

CUIWebPageDlg::CUIWebPageDlg(int nWidth, int nHeight, const wchar_t* pszTitle, const wchar_t* pszUrl, int nMinimize,
                             int nClose, IDispatchEvent* pSink)
    : CUIWebDlgFrame(nWidth, nHeight, pszTitle, pszUrl, nMinimize, nClose), m_pWebPage(NULL), m_pSink(pSink)
{
}

CUIWebPageDlg::~CUIWebPageDlg()
{
    delete m_pWebPage;
}

void CUIWebPageDlg::Navigate(const wchar_t* url)
{
    if (m_pWebPage)
        m_pWebPage->Navigate(url);
}

void CUIWebPageDlg::InitUI(CUIManager* pManager)
{
    BeginFrame(pManager);
    delete m_pWebPage;   // a rebuilt tree starts a new page
    m_pWebPage = new CWebPage(m_strTitle, m_strUrl);
    // Without a host window the page stays uninitialized, and Navigate on it does nothing.
    if (m_pHostDlg && m_pHostDlg->GetSafeHwnd())
    {
        m_pWebPage->Init(m_pHostDlg, BrowserArea(), 0, m_pSink);
        m_pWebPage->Show(TRUE);
    }
    FinishFrame(pManager);
}

void CUIWebPageDlg::OnDestroyUI()
{
    if (m_pWebPage)
        m_pWebPage->OnDestroyWindow();
}
