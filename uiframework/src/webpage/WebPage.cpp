/*
 * A page that owns a browser control and the controller that listens to it. Init creates both,
 * connects them and starts the first navigation; Navigate tells the controller which address was
 * opened and then drives the browser. ExecJsFun calls into the page's script, while events and
 * menu requests come back through the controller's sink, which is the page itself when the caller
 * gives none. Teardown runs the other way: the controller is cut off first, then the browser
 * window goes.
 */
#include "WebPage.h"
#include "WebBrowser2.h"
#include "WebUIController.h"

#include <mshtml.h>

#include <vector>

CWebPage::CWebPage(const wchar_t* pszPageName, const wchar_t* pszUrl)
    : m_pParent(NULL), m_pController(NULL), m_pBrowser(NULL), m_strUrl(pszUrl ? pszUrl : L""), m_bDetached(TRUE),
      m_pPageMenu(NULL), m_bShowDefaultMenu(FALSE)
{
    SetPageName(pszPageName);
}

CWebPage::~CWebPage()
{
    Uninit();
}

const wchar_t* CWebPage::GetClassName() const
{
    return L"CWebPage";
}

BOOL CWebPage::Init(CWnd* pParent, const CRect& rect, int nID, IDispatchEvent* pSink)
{
    // A page is initialized once; ReleaseController, reached through Uninit, clears the pointer so
    // that Init can run again.
    if (m_pController != NULL)
        return FALSE;
    m_pController = new CWebUIController(TRUE, TRUE);
    m_pParent = pParent;
    m_rect = rect;
    m_nID = nID;
    m_pBrowser = new CWebBrowser2;
    if (m_pBrowser->Create(L"WebPage", WS_CHILD | WS_VISIBLE, rect, pParent, nID + kBrowserIdBase))
        m_bDetached = FALSE;
    m_pBrowser->SetSilent(TRUE);   // script errors must not raise dialogs over the program
    VARIANT none;
    ::VariantInit(&none);
    m_pBrowser->Navigate(L"about:blank", &none, &none, &none, &none);
    if (IUnknown* pWebBrowser = m_pBrowser->QueryWebBrowser2())
    {
        // Turns off the border and scroll bars that the constructor call above had left on.
        m_pController->SetFlags(FALSE, FALSE);
        m_pController->Connect(pWebBrowser);
        // The page as its own sink answers E_NOTIMPL to events and scripts, but still decides
        // about context menus.
        m_pController->SetSink(pSink ? pSink : this);
        // Connect took its own reference, so the one from QueryWebBrowser2 is given back.
        pWebBrowser->Release();
    }
    // Comes after Connect and SetSink so that the events of this navigation reach the controller.
    Navigate(m_strUrl.IsEmpty() ? L"about:blank" : (const wchar_t*)m_strUrl);
    return TRUE;
}

// The controller may outlive the page in a document that still holds it: it is cut off from the
// browser's events and from the sink first, so nothing reaches the page once it is gone.
void CWebPage::ReleaseController()
{
    if (m_pController == NULL)
        return;
    m_pController->Disconnect();
    m_pController->SetSink(NULL);
    m_pController->Release();
    m_pController = NULL;
}

void CWebPage::Uninit()
{
    // Must precede the deletion of the browser, because the controller still has to unadvise from
    // it. Both steps accept null pointers, so the destructor may follow an explicit Uninit.
    ReleaseController();
    delete m_pBrowser;
    m_pBrowser = NULL;
    m_bDetached = TRUE;
}

void CWebPage::Show(BOOL bShow)
{
    if (m_pBrowser != NULL && m_pBrowser->GetSafeHwnd() != NULL)
        m_pBrowser->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
}

void CWebPage::OnDestroyWindow()
{
    // Runs once per Init. The controller and browser objects stay until Uninit; here only the
    // links between them, and to the sink, are cut.
    if (m_bDetached)
        return;
    m_bDetached = TRUE;
    if (m_pController != NULL)
    {
        m_pController->Disconnect();
        m_pController->SetSink(NULL);
    }
}

void CWebPage::Navigate(const wchar_t* url, VARIANT* pFlags, VARIANT* pTarget, VARIANT* pPostData, VARIANT* pHeaders)
{
    if (m_pBrowser == NULL || m_pBrowser->GetSafeHwnd() == NULL || url == NULL)
        return;
    const CString strUrl(url);   // url may be our own m_strUrl
    m_strUrl = strUrl;
    // Set before the browser starts, so that the new document is compared with this address when
    // its NavigateComplete2 arrives.
    if (m_pController != NULL)
        m_pController->SetOpenedAddress(strUrl);
    VARIANT defaultFlags, empty;
    ::VariantInit(&defaultFlags);
    ::VariantInit(&empty);
    defaultFlags.vt = VT_I4;
    defaultFlags.lVal = kNavigateFlags;
    // A null option is replaced by a default: kNavigateFlags for the flags, an empty variant for
    // the other three.
    m_pBrowser->Navigate(strUrl, pFlags ? pFlags : &defaultFlags, pTarget ? pTarget : &empty,
                         pPostData ? pPostData : &empty, pHeaders ? pHeaders : &empty);
}

void CWebPage::Refresh()
{
    if (m_pBrowser != NULL)
        m_pBrowser->Refresh();
}

void CWebPage::GoBack()
{
    if (m_pBrowser != NULL)
        m_pBrowser->GoBack();
}

void CWebPage::GoForward()
{
    if (m_pBrowser != NULL)
        m_pBrowser->GoForward();
}

void CWebPage::Stop()
{
    if (m_pBrowser != NULL)
        m_pBrowser->Stop();
}

// Returns the document's script object with a reference the caller releases, or null. m_pBrowser
// must not be null; ExecJsFun checks that before calling.
IDispatch* CWebPage::GetScript() const
{
    LPDISPATCH pDocument = m_pBrowser->GetDocument();
    if (pDocument == NULL)
        return NULL;
    IHTMLDocument2* pHtml = NULL;
    IDispatch* pScript = NULL;
    if (SUCCEEDED(pDocument->QueryInterface(IID_IHTMLDocument2, (void**)&pHtml)))
    {
        if (FAILED(pHtml->get_Script(&pScript)))
            pScript = NULL;
        pHtml->Release();
    }
    pDocument->Release();
    return pScript;
}

// Looks up a script function by name and calls it with string arguments. The return value tells
// whether the lookup and the call succeeded; what the function itself returns is dropped.
BOOL CWebPage::ExecJsFun(const wchar_t* pszFunction, const wchar_t** ppArgs, int nCount)
{
    if (m_pBrowser == NULL || pszFunction == NULL || *pszFunction == 0 || nCount < 0 || (nCount > 0 && !ppArgs))
        return FALSE;
    IDispatch* pScript = GetScript();
    if (pScript == NULL)
        return FALSE;
    LPOLESTR name = const_cast<LPOLESTR>(pszFunction);
    DISPID id = DISPID_UNKNOWN;
    HRESULT hr = pScript->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_SYSTEM_DEFAULT, &id);
    if (SUCCEEDED(hr))
    {
        // DISPPARAMS carry the last argument first.
        std::vector<VARIANT> args(nCount);
        for (int i = 0; i < nCount; ++i)
        {
            // With three arguments, i = 0 fills args[2] and i = 2 fills args[0].
            VARIANT& v = args[nCount - 1 - i];
            ::VariantInit(&v);
            v.vt = VT_BSTR;
            // A null argument is passed as a null BSTR, which by COM convention means an empty
            // string.
            v.bstrVal = ppArgs[i] ? ::SysAllocString(ppArgs[i]) : NULL;
            if (ppArgs[i] && v.bstrVal == NULL)
            {
                // The vector starts zeroed, which is VT_EMPTY, so entries not yet filled can be
                // cleared too.
                for (VARIANT& done : args)
                    ::VariantClear(&done);
                // The exception skips the release at the end, so it has to happen here.
                pScript->Release();
                AfxThrowMemoryException();
            }
        }
        DISPPARAMS params = {args.empty() ? NULL : args.data(), NULL, UINT(nCount), 0};
        VARIANT result;
        ::VariantInit(&result);
        hr = pScript->Invoke(id, IID_NULL, LOCALE_SYSTEM_DEFAULT, DISPATCH_METHOD, &params, &result, NULL, NULL);
        ::VariantClear(&result);
        for (VARIANT& v : args)
            ::VariantClear(&v);
    }
    pScript->Release();
    return SUCCEEDED(hr);
}

HRESULT CWebPage::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*)
{
    return E_NOTIMPL;
}

HRESULT CWebPage::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*)
{
    return E_NOTIMPL;
}

HRESULT CWebPage::ShowContextMenu(DWORD, POINT* ppt, IUnknown*, IDispatch*)
{
    // S_FALSE lets the browser show its own menu; S_OK tells it the request is handled, so without
    // a page menu nothing appears.
    if (m_bShowDefaultMenu)
        return S_FALSE;
    if (m_pPageMenu == NULL || m_pPageMenu->GetSafeHmenu() == NULL || ppt == NULL || m_pParent == NULL)
        return S_OK;
    // TPM_RETURNCMD makes the call return the chosen command instead of sending it, and the parent
    // then gets it as WM_COMMAND before this method returns.
    const UINT nCommand = (UINT)m_pPageMenu->TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON, ppt->x, ppt->y,
                                                            m_pParent);
    m_pParent->SendMessage(WM_COMMAND, nCommand, 0);
    return S_OK;
}
