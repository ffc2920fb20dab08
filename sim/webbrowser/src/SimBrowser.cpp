/*
 * Plays an embeddable web browser control: it accepts commands through IWebBrowser2 or raw
 * dispatch ids, writes them to the log and loads no real page. A container sets a client site,
 * activates the control with DoVerb and gets a child window. Navigate stores the URL in m_pending;
 * the completion, run from a posted message or at once, moves it to m_location, replaces
 * m_pDocument and fires NavigateComplete2 through m_events. CallExternal, RightClick and HostFlags
 * work the other way and call the host through the UI handler of the current document.
 */
#include "SimBrowser.h"

#include <exdisp.h>
#include <olectl.h>
#include <exdispid.h>
#include <mshtmhst.h>

#include "SimDocument.h"
#include "SimLog.h"

namespace {

const wchar_t kWindowClass[] = L"QX47SimWebBrowser";
const UINT WM_SIM_NAVIGATED = WM_APP + 1;
// These are the ids InvokeCommand answers, next to DISPID_REFRESH from the SDK. A dispatch caller
// must already know them, since GetIDsOfNames resolves no name.
const DISPID kDispNavigate = 104, kDispGoBack = 100, kDispGoForward = 101, kDispStop = 106,
             kDispSilent = 551, kDispDocument = 203;

// Borrowed pointer without a reference: the constructor sets it and the destructor clears it, so
// Current gives null once that browser is gone. An older browser that is still alive does not take
// its place.
CSimBrowser* g_current = nullptr;   // the browser created last, while it lives

void RegisterWindowClass()
{
    // A static local is initialised once, so each later activation reuses the result of the first
    // registration, and a failed one is not tried again.
    static const ATOM atom = [] {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = &DefWindowProcW;   // replaced per window below
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = kWindowClass;
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        return RegisterClassW(&wc);
    }();
    (void)atom;
}

// Turns the optional flags argument into log text, unwrapping one level of VARIANT reference. For
// example, a VT_I4 of 2 gives "2", an omitted argument passed as VT_ERROR gives "-", and text that
// is no number gives "?".
std::wstring FlagsText(const VARIANT* flags)
{
    if (flags == nullptr)
        return L"-";
    const VARIANT* v = flags->vt == (VT_BYREF | VT_VARIANT) ? flags->pvarVal : flags;
    if (v == nullptr || v->vt == VT_EMPTY || v->vt == VT_ERROR)
        return L"-";
    VARIANT copy;
    VariantInit(&copy);
    if (FAILED(VariantChangeType(&copy, const_cast<VARIANT*>(v), 0, VT_I4)))
        return L"?";
    return std::to_wstring(copy.lVal);
}

}  // namespace

// The count starts at 1, so the creator holds the first reference and must release it. A document
// exists from the start, which lets get_Document and UIHandler work before the first navigation.
CSimBrowser::CSimBrowser()
    : m_nRefs(1), m_pSite(nullptr), m_hWnd(nullptr), m_pDocument(new CSimDocument), m_events(this),
      m_bSilent(FALSE), m_nCompletions(0)
{
    g_current = this;
}

CSimBrowser::~CSimBrowser()
{
    if (m_hWnd)
        DestroyWindow(m_hWnd);
    if (m_pSite)
        m_pSite->Release();
    m_pDocument->Release();
    // Only the browser still registered clears the pointer; destroying an older one must not hide
    // a newer one.
    if (g_current == this)
        g_current = nullptr;
}

CSimBrowser* CSimBrowser::Current() { return g_current; }

HRESULT STDMETHODCALLTYPE CSimBrowser::QueryInterface(REFIID riid, void** ppv)
{
    if (ppv == nullptr)
        return E_POINTER;
    // IUnknown and the dispatch interfaces share one cast. COM requires a query for IUnknown to
    // give the same pointer every time, and the several interface bases each contain an IUnknown.
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IWebBrowser || riid == IID_IWebBrowserApp ||
        riid == IID_IWebBrowser2)
        *ppv = static_cast<IWebBrowser2*>(this);
    else if (riid == IID_IOleObject)
        *ppv = static_cast<IOleObject*>(this);
    else if (riid == IID_IOleWindow || riid == IID_IOleInPlaceObject)
        *ppv = static_cast<IOleInPlaceObject*>(this);
    else if (riid == IID_IConnectionPointContainer)
        *ppv = static_cast<IConnectionPointContainer*>(this);
    else {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}
ULONG STDMETHODCALLTYPE CSimBrowser::AddRef() { return InterlockedIncrement(&m_nRefs); }
ULONG STDMETHODCALLTYPE CSimBrowser::Release()
{
    const LONG n = InterlockedDecrement(&m_nRefs);
    if (n == 0)
        delete this;
    return n;
}

HRESULT STDMETHODCALLTYPE CSimBrowser::GetTypeInfoCount(UINT* pctinfo)
{
    if (pctinfo)
        *pctinfo = 0;
    return S_OK;
}
HRESULT STDMETHODCALLTYPE CSimBrowser::GetTypeInfo(UINT, LCID, ITypeInfo**) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE CSimBrowser::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*)
{
    return DISP_E_UNKNOWNNAME;
}

HRESULT STDMETHODCALLTYPE CSimBrowser::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params,
                                              VARIANT* result, EXCEPINFO*, UINT*)
{
    if (params == nullptr)
        return E_INVALIDARG;
    // Commands that yield no value leave the caller's result as VT_EMPTY. VariantInit does not
    // free old contents, so result must come in without owned data.
    if (result)
        VariantInit(result);
    return InvokeCommand(id, flags, params, result);
}

HRESULT CSimBrowser::InvokeCommand(DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result)
{
    const UINT n = params->cArgs;
    switch (id) {
    case kDispNavigate: {
        if (n < 1)
            return DISP_E_BADPARAMCOUNT;
        const VARIANT& url = params->rgvarg[n - 1];   // the first argument is last
        if (url.vt != VT_BSTR)
            return DISP_E_TYPEMISMATCH;
        // With two arguments the URL is rgvarg[1] and the flags are rgvarg[0]; with three they are
        // rgvarg[2] and rgvarg[1], and rgvarg[0] is ignored.
        return Navigate(url.bstrVal, n >= 2 ? &params->rgvarg[n - 2] : nullptr, nullptr, nullptr, nullptr);
    }
    case kDispGoBack: return GoBack();
    case kDispGoForward: return GoForward();
    case kDispStop: return Stop();
    case DISPID_REFRESH: return Refresh();
    case kDispSilent:
        if (flags & DISPATCH_PROPERTYPUT) {
            VARIANT b;
            VariantInit(&b);
            if (n != 1 || FAILED(VariantChangeType(&b, &params->rgvarg[0], 0, VT_BOOL)))
                return DISP_E_TYPEMISMATCH;
            return put_Silent(b.boolVal);
        }
        if (result == nullptr)
            return E_INVALIDARG;
        result->vt = VT_BOOL;
        return get_Silent(&result->boolVal);
    case kDispDocument:
        if (result == nullptr)
            return E_INVALIDARG;
        result->vt = VT_DISPATCH;
        return get_Document(&result->pdispVal);
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
}

HRESULT STDMETHODCALLTYPE CSimBrowser::GoBack()
{
    SimLogAdd(L"GoBack");
    return S_OK;
}
HRESULT STDMETHODCALLTYPE CSimBrowser::GoForward()
{
    SimLogAdd(L"GoForward");
    return S_OK;
}
HRESULT STDMETHODCALLTYPE CSimBrowser::Refresh()
{
    SimLogAdd(L"Refresh");
    return S_OK;
}
HRESULT STDMETHODCALLTYPE CSimBrowser::Stop()
{
    SimLogAdd(L"Stop");
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CSimBrowser::Navigate(BSTR URL, VARIANT* Flags, VARIANT*, VARIANT*, VARIANT*)
{
    const std::wstring url = URL ? URL : L"";
    SimLogAdd(L"Navigate " + url + L" flags=" + FlagsText(Flags));
    return StartNavigation(url);
}

HRESULT STDMETHODCALLTYPE CSimBrowser::get_Document(IDispatch** ppDisp)
{
    if (ppDisp == nullptr)
        return E_POINTER;
    *ppDisp = static_cast<IHTMLDocument2*>(m_pDocument);
    // The caller owns this reference. It keeps the old document alive even after a completed
    // navigation has put a new one in m_pDocument.
    m_pDocument->AddRef();
    return S_OK;
}
HRESULT STDMETHODCALLTYPE CSimBrowser::get_Silent(VARIANT_BOOL* pbSilent)
{
    if (pbSilent == nullptr)
        return E_POINTER;
    *pbSilent = m_bSilent ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}
HRESULT STDMETHODCALLTYPE CSimBrowser::put_Silent(VARIANT_BOOL bSilent)
{
    // VARIANT_TRUE is -1 and a BOOL TRUE is 1, so the value is normalised here and converted back
    // in get_Silent.
    m_bSilent = bSilent != VARIANT_FALSE;
    SimLogAdd(m_bSilent ? L"Silent=1" : L"Silent=0");
    return S_OK;
}
// m_location changes only on completion, so between Navigate and the posted message this still
// gives the previous address. The caller frees the string.
HRESULT STDMETHODCALLTYPE CSimBrowser::get_LocationURL(BSTR* LocationURL)
{
    if (LocationURL == nullptr)
        return E_POINTER;
    *LocationURL = SysAllocString(m_location.c_str());
    return S_OK;
}

// Navigation: the new document replaces the old one when the posted completion arrives; a
// browser without a window completes at once.
HRESULT CSimBrowser::StartNavigation(const std::wstring& url)
{
    m_pending = url;
    // A failed post also completes here, so that the navigation does not end without its event.
    if (m_hWnd == nullptr || !PostMessageW(m_hWnd, WM_SIM_NAVIGATED, 0, 0))
        CompleteNavigation();
    return S_OK;
}

void CSimBrowser::CompleteNavigation()
{
    // State is updated before the event is fired, so a sink that asks for the document or URL sees
    // the new page. This method copies nothing, such as a UI handler, from the old document to the
    // new one.
    m_location = m_pending;
    m_pDocument->Release();
    m_pDocument = new CSimDocument;
    ++m_nCompletions;
    if (m_hWnd)
        InvalidateRect(m_hWnd, nullptr, TRUE);
    // NavigateComplete2(IDispatch* browser, VARIANT* URL), last argument first.
    VARIANT url;
    VariantInit(&url);
    url.vt = VT_BSTR;
    url.bstrVal = SysAllocString(m_location.c_str());
    VARIANTARG args[2];
    VariantInit(&args[0]);
    args[0].vt = VT_BYREF | VT_VARIANT;
    args[0].pvarVal = &url;
    VariantInit(&args[1]);
    args[1].vt = VT_DISPATCH;
    // args[1] lends the pointer without adding a reference, so it is not cleared; url owns its
    // string and is cleared once Fire has returned.
    args[1].pdispVal = static_cast<IWebBrowser2*>(this);
    DISPPARAMS params = {args, nullptr, 2, 0};
    AddRef();   // a sink may let go of the browser while it handles the event
    m_events.Fire(DISPID_NAVIGATECOMPLETE2, params);
    VariantClear(&url);
    // This may delete the browser, so nothing may touch a member after it.
    Release();
}

// IOleObject: enough of the embedding protocol for a container to activate the control in place.
HRESULT STDMETHODCALLTYPE CSimBrowser::SetClientSite(IOleClientSite* pClientSite)
{
    // Adding the new reference first keeps the site alive when the same one is set again.
    if (pClientSite)
        pClientSite->AddRef();
    if (m_pSite)
        m_pSite->Release();
    m_pSite = pClientSite;
    return S_OK;
}
HRESULT STDMETHODCALLTYPE CSimBrowser::GetClientSite(IOleClientSite** ppClientSite)
{
    if (ppClientSite == nullptr)
        return E_POINTER;
    *ppClientSite = m_pSite;
    if (m_pSite)
        m_pSite->AddRef();
    return S_OK;
}
HRESULT STDMETHODCALLTYPE CSimBrowser::SetHostNames(LPCOLESTR, LPCOLESTR) { return S_OK; }
HRESULT STDMETHODCALLTYPE CSimBrowser::Close(DWORD)
{
    InPlaceDeactivate();
    return S_OK;
}
HRESULT STDMETHODCALLTYPE CSimBrowser::SetMoniker(DWORD, IMoniker*) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE CSimBrowser::GetMoniker(DWORD, DWORD, IMoniker**) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE CSimBrowser::InitFromData(IDataObject*, BOOL, DWORD) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE CSimBrowser::GetClipboardData(DWORD, IDataObject**) { return E_NOTIMPL; }

HRESULT STDMETHODCALLTYPE CSimBrowser::DoVerb(LONG iVerb, LPMSG, IOleClientSite* pActiveSite, LONG, HWND hwndParent,
                                              LPCRECT lprcPosRect)
{
    if (iVerb != OLEIVERB_INPLACEACTIVATE && iVerb != OLEIVERB_SHOW)
        return OLEOBJ_S_INVALIDVERB;
    if (m_hWnd)
        return S_OK;
    IOleInPlaceSite* site = nullptr;
    IOleClientSite* client = pActiveSite ? pActiveSite : m_pSite;
    if (client == nullptr || FAILED(client->QueryInterface(IID_IOleInPlaceSite, reinterpret_cast<void**>(&site))))
        return E_NOINTERFACE;
    // CanInPlaceActivate may answer S_FALSE, which SUCCEEDED would accept as a yes, so the tests
    // below compare with S_OK exactly.
    HRESULT hr = site->CanInPlaceActivate();
    HWND parent = hwndParent;
    if (hr == S_OK && parent == nullptr)
        site->GetWindow(&parent);
    if (hr == S_OK) {
        RegisterWindowClass();
        // A rectangle of 10, 20, 210, 170 becomes a window at 10, 20 that is 200 wide and 150
        // high; without one the window is 100 by 100 at the parent's origin.
        const RECT rc = lprcPosRect ? *lprcPosRect : RECT{0, 0, 100, 100};
        m_hWnd = CreateWindowExW(0, kWindowClass, L"", WS_CHILD | WS_VISIBLE, rc.left, rc.top, rc.right - rc.left,
                                 rc.bottom - rc.top, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
        if (m_hWnd) {
            // The object pointer goes in before the procedure, so WndProc finds it from its first
            // message. Messages sent during creation have gone to DefWindowProcW.
            SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
            SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WndProc));
            site->OnInPlaceActivate();
        } else
            hr = E_FAIL;
    }
    site->Release();
    return hr == S_OK ? S_OK : E_FAIL;
}

HRESULT STDMETHODCALLTYPE CSimBrowser::EnumVerbs(IEnumOLEVERB**) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE CSimBrowser::Update() { return S_OK; }
HRESULT STDMETHODCALLTYPE CSimBrowser::IsUpToDate() { return S_OK; }
HRESULT STDMETHODCALLTYPE CSimBrowser::GetUserClassID(CLSID* pClsid)
{
    if (pClsid == nullptr)
        return E_POINTER;
    *pClsid = CLSID_WebBrowser;
    return S_OK;
}
HRESULT STDMETHODCALLTYPE CSimBrowser::GetUserType(DWORD, LPOLESTR*) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE CSimBrowser::SetExtent(DWORD, SIZEL*) { return S_OK; }
HRESULT STDMETHODCALLTYPE CSimBrowser::GetExtent(DWORD, SIZEL*) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE CSimBrowser::Advise(IAdviseSink*, DWORD*) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE CSimBrowser::Unadvise(DWORD) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE CSimBrowser::EnumAdvise(IEnumSTATDATA**) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE CSimBrowser::GetMiscStatus(DWORD, DWORD* pdwStatus)
{
    if (pdwStatus)
        *pdwStatus = OLEMISC_INSIDEOUT | OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_SETCLIENTSITEFIRST;
    return S_OK;
}
HRESULT STDMETHODCALLTYPE CSimBrowser::SetColorScheme(LOGPALETTE*) { return E_NOTIMPL; }

HRESULT STDMETHODCALLTYPE CSimBrowser::GetWindow(HWND* phwnd)
{
    if (phwnd == nullptr)
        return E_POINTER;
    *phwnd = m_hWnd;
    return m_hWnd ? S_OK : E_FAIL;
}
HRESULT STDMETHODCALLTYPE CSimBrowser::ContextSensitiveHelp(BOOL) { return E_NOTIMPL; }

HRESULT STDMETHODCALLTYPE CSimBrowser::InPlaceDeactivate()
{
    if (m_hWnd == nullptr)
        return S_OK;
    HWND hWnd = m_hWnd;
    // Cleared before DestroyWindow, so messages sent during destruction fail the handle test in
    // WndProc and a nested call returns early.
    m_hWnd = nullptr;
    DestroyWindow(hWnd);
    IOleInPlaceSite* site = nullptr;
    if (m_pSite && SUCCEEDED(m_pSite->QueryInterface(IID_IOleInPlaceSite, reinterpret_cast<void**>(&site)))) {
        site->OnInPlaceDeactivate();
        site->Release();
    }
    return S_OK;
}
HRESULT STDMETHODCALLTYPE CSimBrowser::UIDeactivate() { return S_OK; }
HRESULT STDMETHODCALLTYPE CSimBrowser::SetObjectRects(LPCRECT lprcPosRect, LPCRECT)
{
    if (lprcPosRect && m_hWnd)
        MoveWindow(m_hWnd, lprcPosRect->left, lprcPosRect->top, lprcPosRect->right - lprcPosRect->left,
                   lprcPosRect->bottom - lprcPosRect->top, TRUE);
    return S_OK;
}
HRESULT STDMETHODCALLTYPE CSimBrowser::ReactivateAndUndo() { return E_NOTIMPL; }

HRESULT STDMETHODCALLTYPE CSimBrowser::EnumConnectionPoints(IEnumConnectionPoints**) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE CSimBrowser::FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP)
{
    if (ppCP == nullptr)
        return E_POINTER;
    *ppCP = nullptr;
    if (riid != DIID_DWebBrowserEvents2)
        return CONNECT_E_NOCONNECTION;
    *ppCP = &m_events;
    m_events.AddRef();
    return S_OK;
}

// The methods below borrow this pointer and do not release it.
IDocHostUIHandler* CSimBrowser::UIHandler() const { return m_pDocument->UIHandler(); }

// Calls a host method by name with one string, the way page script does through window.external; a
// null arg is sent as an empty string. S_FALSE means the host offers no external object, so
// compare with S_OK, since SUCCEEDED accepts both.
HRESULT CSimBrowser::CallExternal(const wchar_t* method, const wchar_t* arg)
{
    IDispatch* external = nullptr;
    IDocHostUIHandler* handler = UIHandler();
    if (handler == nullptr || FAILED(handler->GetExternal(&external)) || external == nullptr)
        return S_FALSE;
    LPOLESTR name = const_cast<LPOLESTR>(method);
    DISPID id = DISPID_UNKNOWN;
    HRESULT hr = external->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &id);
    if (SUCCEEDED(hr)) {
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_BSTR;
        v.bstrVal = SysAllocString(arg ? arg : L"");
        DISPPARAMS params = {&v, nullptr, 1, 0};
        hr = external->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
        VariantClear(&v);
    }
    external->Release();
    return hr;
}

HRESULT CSimBrowser::RightClick(POINT pt)
{
    IDocHostUIHandler* handler = UIHandler();
    // S_OK means the host has dealt with the menu itself. Any other result, including S_FALSE for
    // no handler, is logged as the browser's default menu.
    HRESULT hr = handler ? handler->ShowContextMenu(CONTEXT_MENU_DEFAULT, &pt, nullptr, nullptr) : S_FALSE;
    if (hr != S_OK)
        SimLogAdd(L"DefaultMenu");
    return hr;
}

DWORD CSimBrowser::HostFlags()
{
    IDocHostUIHandler* handler = UIHandler();
    DOCHOSTUIINFO info = {};
    info.cbSize = sizeof(info);
    // A result of 0 covers three cases: no handler, a failed call and a host that sets no flags.
    return handler && SUCCEEDED(handler->GetHostInfo(&info)) ? info.dwFlags : 0;
}

// The window paints coloured bands (the simulation's "page") so a screenshot shows where the
// browser sits.
void CSimBrowser::Paint(HDC hdc) const
{
    RECT rc;
    GetClientRect(m_hWnd, &rc);
    static const COLORREF kBands[] = {RGB(0x2E, 0x86, 0xC1), RGB(0xF1, 0xC4, 0x0F), RGB(0x27, 0xAE, 0x60),
                                      RGB(0xE7, 0x4C, 0x3C)};
    const int band = 24;
    // With a height of 100 the bands start at 0, 24, 48, 72 and 96; the fifth uses the first
    // colour again, and its part below 100 is clipped.
    for (int y = rc.top, i = 0; y < rc.bottom; y += band, ++i) {
        RECT r = {rc.left, y, rc.right, y + band};
        HBRUSH brush = CreateSolidBrush(kBands[i % 4]);
        FillRect(hdc, &r, brush);
        DeleteObject(brush);
    }
}

LRESULT CALLBACK CSimBrowser::WndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto* self = reinterpret_cast<CSimBrowser*>(GetWindowLongPtrW(hWnd, GWLP_USERDATA));
    if (self && self->m_hWnd == hWnd) {
        if (msg == WM_SIM_NAVIGATED) {
            // The browser may be gone after this call, so self is not used again.
            self->CompleteNavigation();
            return 0;
        }
        if (msg == WM_PAINT) {
            PAINTSTRUCT ps;
            HDC hdc = BeginPaint(hWnd, &ps);
            self->Paint(hdc);
            EndPaint(hWnd, &ps);
            return 0;
        }
    }
    return DefWindowProcW(hWnd, msg, wParam, lParam);
}
