/*
 * Dialog that shows a web page in a child window inside its frame. InitUI builds the frame, puts a
 * fresh page wrapper in the browser area and loads the stored address. The view then reports title
 * and address changes back to this object, which keeps them in the same strings that the next
 * InitUI reads.
 */
#include "UIWebDlg.h"
#include "UILabel.h"
#include "WebWrapUI.h"

CUIWebDlg::CUIWebDlg(int nWidth, int nHeight, const wchar_t* pszTitle, const wchar_t* pszUrl, int nMinimize,
                     int nClose)
    : CUIWebDlgFrame(nWidth, nHeight, pszTitle, pszUrl, nMinimize, nClose), m_pWebWrap(NULL), m_pTitleLabel(NULL)
{
}

CUIWebDlg::~CUIWebDlg()
{
    delete m_pWebWrap;
}

void CUIWebDlg::InitUI(CUIManager* pManager)
{
    BeginFrame(pManager);
    delete m_pWebWrap;   // a rebuilt tree starts a new page
    m_pWebWrap = new CWebWrapUI;
    // Without a host window, or when Init fails, the wrapper stays but has no view, and later
    // loads do nothing.
    if (m_pHostDlg && m_pHostDlg->GetSafeHwnd() &&
        m_pWebWrap->Init(m_strTitle, BrowserArea(), m_pHostDlg->GetSafeHwnd(), kPageId))
    {
        // Set before the load, so that changes reported while the first page loads already reach
        // this object.
        m_pWebWrap->SetClientHandler(this);
        m_pWebWrap->LoadURL(m_strUrl);
    }
    m_pTitleLabel = FinishFrame(pManager);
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
