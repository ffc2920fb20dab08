/*
 * Listens to one browser and acts as UI handler for the documents it loads. Connect subscribes to
 * the browser's events, which arrive in Invoke. NavigateComplete2 is treated first: it records the
 * top-level address and installs this object on the new document, which then asks it for menus,
 * host flags and window.external. ExternalAllowed compares the recorded address with the one the
 * program opened. The remaining events go straight to the sink, and clearing the sink silences
 * both events and scripts.
 */
#include "WebUIController.h"
#include "IDispatchEvent.h"
#include "WebOrigin.h"

#include <ocidl.h>

namespace {
// Same value as CWebBrowser2::DISPID_DOCUMENT; here the browser is known just by its IDispatch.
const DISPID kDispDocument = 203;

// The browser's Document property through its dispatch interface; the caller releases it.
IDispatch* DocumentOf(IDispatch* pBrowser)
{
    DISPPARAMS none = {NULL, NULL, 0, 0};
    VARIANT result;
    ::VariantInit(&result);
    if (FAILED(pBrowser->Invoke(kDispDocument, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, &result,
                                NULL, NULL)) ||
        result.vt != VT_DISPATCH)
    {
        ::VariantClear(&result);
        return NULL;
    }
    return result.pdispVal;   // the variant's reference passes to the caller
}

// Accepts a string either directly or behind a reference to another variant, the form in which
// NavigateComplete2 passes its URL. Other types give an empty string, which MayReachProgram
// refuses.
CString TextOf(const VARIANT& v)
{
    const VARIANT* p = v.vt == (VT_BYREF | VT_VARIANT) ? v.pvarVal : &v;
    return p != NULL && p->vt == VT_BSTR && p->bstrVal != NULL ? CString(p->bstrVal) : CString();
}
}  // namespace

// The count starts at 1 for the creator, who gives it back with Release rather than delete.
// m_external gets a plain back pointer, since a counted one would keep the controller alive
// forever.
CWebUIController::CWebUIController(BOOL b3DBorder, BOOL bScroll)
    : m_nRefs(1), m_pBrowser(NULL), m_dwCookie(0), m_b3DBorder(b3DBorder), m_bScroll(bScroll), m_pSink(NULL),
      m_external(this)
{
}

CWebUIController::~CWebUIController()
{
    Disconnect();
}

HRESULT CWebUIController::Connect(IUnknown* pBrowser)
{
    Disconnect();
    if (pBrowser == NULL)
        return E_POINTER;
    IConnectionPointContainer* pContainer = NULL;
    HRESULT hr = pBrowser->QueryInterface(IID_IConnectionPointContainer, (void**)&pContainer);
    if (FAILED(hr))
        return hr;
    IConnectionPoint* pPoint = NULL;
    hr = pContainer->FindConnectionPoint(DIID_DWebBrowserEvents2, &pPoint);
    pContainer->Release();
    if (FAILED(hr))
        return hr;
    // The connection point takes its own reference to this object until Unadvise.
    hr = pPoint->Advise(static_cast<DWebBrowserEvents2*>(this), &m_dwCookie);
    pPoint->Release();
    if (FAILED(hr))
        return hr;
    // Set after Advise has succeeded, so a non-null m_pBrowser means that m_dwCookie is valid;
    // Disconnect relies on this.
    m_pBrowser = pBrowser;
    m_pBrowser->AddRef();
    return S_OK;
}

// Does nothing when not connected, so it may be called repeatedly. Unadvise drops the reference
// the browser held on this object, so a caller must hold one of its own, as the page does until
// its Release.
void CWebUIController::Disconnect()
{
    if (m_pBrowser == NULL)
        return;
    IConnectionPointContainer* pContainer = NULL;
    if (SUCCEEDED(m_pBrowser->QueryInterface(IID_IConnectionPointContainer, (void**)&pContainer)))
    {
        IConnectionPoint* pPoint = NULL;
        if (SUCCEEDED(pContainer->FindConnectionPoint(DIID_DWebBrowserEvents2, &pPoint)))
        {
            pPoint->Unadvise(m_dwCookie);
            pPoint->Release();
        }
        pContainer->Release();
    }
    m_dwCookie = 0;
    // The member is cleared before the release, so a call that comes back in meanwhile finds the
    // controller already disconnected.
    IUnknown* pBrowser = m_pBrowser;
    m_pBrowser = NULL;
    pBrowser->Release();
}

// Only stores the values; they take effect when a document next asks GetHostInfo.
void CWebUIController::SetFlags(BOOL b3DBorder, BOOL bScroll)
{
    m_b3DBorder = b3DBorder;
    m_bScroll = bScroll;
}

BOOL CWebUIController::ExternalAllowed() const
{
    // A missing sink refuses too, so SetSink(NULL) also closes window.external for documents that
    // still hold this handler.
    return m_pSink != NULL && CWebOrigin::MayReachProgram(m_strOpened, m_strDocument);
}

HRESULT STDMETHODCALLTYPE CWebUIController::QueryInterface(REFIID riid, void** ppv)
{
    if (ppv == NULL)
        return E_POINTER;
    // The two bases sit at different addresses, so each interface needs its own cast. IUnknown has
    // to come from the same base each time, because COM compares that pointer to identify an
    // object.
    if (riid == DIID_DWebBrowserEvents2 || riid == IID_IDispatch)
        *ppv = static_cast<DWebBrowserEvents2*>(this);
    else if (riid == IID_IDocHostUIHandler || riid == IID_IUnknown)
        *ppv = static_cast<IDocHostUIHandler*>(this);
    else
    {
        *ppv = NULL;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

ULONG STDMETHODCALLTYPE CWebUIController::AddRef()
{
    return ::InterlockedIncrement(&m_nRefs);
}

ULONG STDMETHODCALLTYPE CWebUIController::Release()
{
    // The count is kept in a local, since m_nRefs is gone after the delete.
    const LONG n = ::InterlockedDecrement(&m_nRefs);
    if (n == 0)
        delete this;
    return n;
}

HRESULT STDMETHODCALLTYPE CWebUIController::GetTypeInfoCount(UINT* pctinfo)
{
    if (pctinfo)
        *pctinfo = 0;
    return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE CWebUIController::GetTypeInfo(UINT, LCID, ITypeInfo**) { return E_NOTIMPL; }

HRESULT STDMETHODCALLTYPE CWebUIController::GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid,
                                                          DISPID* rgDispId)
{
    return m_pSink ? m_pSink->GetIDsOfNames(riid, rgszNames, cNames, lcid, rgDispId) : E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE CWebUIController::Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags,
                                                   DISPPARAMS* pDispParams, VARIANT* pVarResult,
                                                   EXCEPINFO* pExcepInfo, UINT* puArgErr)
{
    if (pDispParams == NULL)
        return E_INVALIDARG;
    if (dispIdMember == kNavigateComplete2)
    {
        // Done before forwarding, so the sink already sees the new document's permissions when it
        // handles the event. The sink's own result is ignored here, and malformed arguments end
        // the event before it reaches the sink.
        const HRESULT hr = OnNavigateComplete2(pDispParams);
        if (FAILED(hr))
            return hr;
        if (m_pSink)
            m_pSink->Invoke(dispIdMember, riid, lcid, wFlags, pDispParams, pVarResult, pExcepInfo, puArgErr);
        return S_OK;
    }
    return m_pSink ? m_pSink->Invoke(dispIdMember, riid, lcid, wFlags, pDispParams, pVarResult, pExcepInfo, puArgErr)
                   : E_NOTIMPL;
}

// NavigateComplete2(IDispatch* browser, VARIANT* URL): arguments arrive last first.
HRESULT CWebUIController::OnNavigateComplete2(DISPPARAMS* pDispParams)
{
    // Being last first, rgvarg[1] is the browser and rgvarg[0] the URL.
    if (pDispParams->cArgs < 2 || pDispParams->rgvarg[1].vt != VT_DISPATCH)
        return E_INVALIDARG;
    IDispatch* pBrowser = pDispParams->rgvarg[1].pdispVal;
    // Frames raise this event as well. Their addresses must not replace that of the top-level
    // document, but their documents still get this UI handler below.
    if (IsTopLevel(pBrowser))
        m_strDocument = TextOf(pDispParams->rgvarg[0]);
    BecomeUIHandlerOf(pBrowser);
    return S_OK;
}

// Tells the main browser from a frame by COM identity: two interface pointers to one object may
// differ, but their IUnknown pointers do not. If either query fails the answer is FALSE, and the
// recorded address stays as it was.
BOOL CWebUIController::IsTopLevel(IDispatch* pBrowser) const
{
    if (pBrowser == NULL || m_pBrowser == NULL)
        return FALSE;
    IUnknown* pIdentity = NULL;
    if (FAILED(pBrowser->QueryInterface(IID_IUnknown, (void**)&pIdentity)))
        return FALSE;
    IUnknown* pOurs = NULL;
    BOOL bSame = FALSE;
    if (SUCCEEDED(m_pBrowser->QueryInterface(IID_IUnknown, (void**)&pOurs)))
    {
        bSame = pOurs == pIdentity;
        pOurs->Release();
    }
    pIdentity->Release();
    return bSame;
}

// A handler belongs to a single document, so it has to be installed again after each navigation.
// Without a document, or one that lacks ICustomDoc, nothing is installed.
void CWebUIController::BecomeUIHandlerOf(IDispatch* pBrowser)
{
    if (pBrowser == NULL)
        return;
    IDispatch* pDocument = DocumentOf(pBrowser);
    if (pDocument == NULL)
        return;
    ICustomDoc* pCustom = NULL;
    if (SUCCEEDED(pDocument->QueryInterface(__uuidof(ICustomDoc), (void**)&pCustom)))
    {
        // The document keeps its own reference to the handler, which is how the controller can
        // outlive the page.
        pCustom->SetUIHandler(this);
        pCustom->Release();
    }
    pDocument->Release();
}

HRESULT STDMETHODCALLTYPE CWebUIController::ShowContextMenu(DWORD dwID, POINT* ppt, IUnknown* pcmdtReserved,
                                                            IDispatch* pdispReserved)
{
    // Without a sink, S_OK suppresses the menu.
    return m_pSink ? m_pSink->ShowContextMenu(dwID, ppt, pcmdtReserved, pdispReserved) : S_OK;
}

HRESULT STDMETHODCALLTYPE CWebUIController::GetHostInfo(DOCHOSTUIINFO* pInfo)
{
    if (pInfo == NULL)
        return E_POINTER;
    // Flags are added to those already in the structure, not assigned over them.
    if (!m_b3DBorder)
        pInfo->dwFlags |= DOCHOSTUIFLAG_NO3DBORDER;
    if (!m_bScroll)
        pInfo->dwFlags |= DOCHOSTUIFLAG_SCROLL_NO;
    return S_OK;
}

// Only a document that may reach the program gets window.external; elsewhere it is undefined.
HRESULT STDMETHODCALLTYPE CWebUIController::GetExternal(IDispatch** ppDispatch)
{
    if (ppDispatch == NULL)
        return E_POINTER;
    *ppDispatch = NULL;
    if (!ExternalAllowed())
        return S_FALSE;
    *ppDispatch = &m_external;
    // This counts on the controller, which therefore lives at least as long as a script's hold on
    // window.external.
    m_external.AddRef();
    return S_OK;
}

// This method and the ones after it decline with E_NOTIMPL, leaving toolbars, keys, drag and drop
// and URL translation to the browser's own behaviour.
HRESULT STDMETHODCALLTYPE CWebUIController::ShowUI(DWORD, IOleInPlaceActiveObject*, IOleCommandTarget*,
                                                   IOleInPlaceFrame*, IOleInPlaceUIWindow*)
{
    return E_NOTIMPL;
}
HRESULT STDMETHODCALLTYPE CWebUIController::HideUI() { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE CWebUIController::UpdateUI() { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE CWebUIController::EnableModeless(BOOL) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE CWebUIController::OnDocWindowActivate(BOOL) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE CWebUIController::OnFrameWindowActivate(BOOL) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE CWebUIController::ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE CWebUIController::TranslateAccelerator(LPMSG, const GUID*, DWORD) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE CWebUIController::GetOptionKeyPath(LPOLESTR*, DWORD) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE CWebUIController::GetDropTarget(IDropTarget*, IDropTarget**) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE CWebUIController::TranslateUrl(DWORD, LPWSTR, LPWSTR*) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE CWebUIController::FilterDataObject(IDataObject*, IDataObject**) { return E_NOTIMPL; }
