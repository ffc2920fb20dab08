/*
 * Owns the page window and offers loading, script and history calls without exposing it. Init must
 * succeed first; each call then fetches the view through GetWebView and does nothing, or returns
 * NULL, when there is none.
 */
#include "WebWrapUI.h"
#include "IClientHandler.h"
#include "WebPageWnd.h"

CWebWrapUI::CWebWrapUI() : m_pPageWnd(NULL) {}

CWebWrapUI::~CWebWrapUI()
{
    // Also destroys the window if it still exists, and its OnDestroy ends the view.
    delete m_pPageWnd;
}

BOOL CWebWrapUI::Init(const wchar_t* name, const RECT& rect, HWND hParent, UINT nID)
{
    // One page per wrapper: a second Init is refused and leaves the first page as it is. After a
    // failed Init the pointer is NULL again, so another try is allowed.
    if (m_pPageWnd != NULL)
        return FALSE;
    m_pPageWnd = new CWebPageWnd;
    if (!m_pPageWnd->Create(NULL, name, WS_CHILD | WS_VISIBLE, rect, CWnd::FromHandle(hParent), nID))
    {
        // A window without a view is no page: the wrapper stays without one.
        delete m_pPageWnd;
        m_pPageWnd = NULL;
        return FALSE;
    }
    return TRUE;
}

void CWebWrapUI::LoadURL(const wchar_t* url)
{
    if (wke::IWebView* pView = GetWebView())
        pView->loadURL(url);
}

void CWebWrapUI::LoadFile(const wchar_t* path)
{
    if (wke::IWebView* pView = GetWebView())
        pView->loadFile(path);
}

void CWebWrapUI::LoadHTML(const wchar_t* html)
{
    if (wke::IWebView* pView = GetWebView())
        pView->loadHTML(html);
}

const wchar_t* CWebWrapUI::RunJS(const wchar_t* script)
{
    wke::IWebView* pView = GetWebView();
    if (pView == NULL)
        return NULL;
    // The result is converted to text in the view's own script state, whatever type the script
    // returned.
    return jsToStringW(pView->globalExec(), pView->runJS(script));
}

void CWebWrapUI::SetClientHandler(IClientHandler* pHandler)
{
    if (wke::IWebView* pView = GetWebView())
        pView->setClientHandler(pHandler);
}

void CWebWrapUI::GoBack()
{
    wke::IWebView* pView = GetWebView();
    if (pView != NULL && pView->canGoBack())
        pView->goBack();
}

void CWebWrapUI::GoForward()
{
    wke::IWebView* pView = GetWebView();
    if (pView != NULL && pView->canGoForward())
        pView->goForward();
}

wke::IWebView* CWebWrapUI::GetWebView()
{
    return m_pPageWnd != NULL ? m_pPageWnd->GetWebView() : NULL;
}

void CWebWrapUI::Show(BOOL bShow)
{
    if (m_pPageWnd != NULL && m_pPageWnd->GetSafeHwnd() != NULL)
        m_pPageWnd->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
}
