/*
 * Hosts one in-process OLE control in a container window, acting as its client site, in-place site
 * and frame. CreateControl creates the object, gives it this site and activates it; the control
 * then calls back for its window and rectangle, and OnInPlaceActivate fetches the interface that
 * MoveControl and DestroyControl need. InvokeHelperV reaches properties and methods through
 * IDispatch, turning a C argument list into variants and the result back into a plain variable.
 * DestroyControl takes everything down and also serves the destructor and failed creation.
 */
#include "COleControlSite.h"
#include "AfxDisp.h"
#include "CString.h"

#include <vector>

COleControlSite::COleControlSite(HWND hWndContainer)
    : m_hWndContainer(hWndContainer), m_rcControl(), m_pObject(NULL), m_pDispatch(NULL), m_pInPlace(NULL),
      m_nRefs(0)
{
}

COleControlSite::~COleControlSite()
{
    DestroyControl();
}

// A site holds one control at a time, so a second call fails until DestroyControl has run. If a
// step after creation fails, the object is torn down and the site is empty again.
HRESULT COleControlSite::CreateControl(REFCLSID clsid, const RECT& rcClient)
{
    if (m_pObject != NULL)
        return E_UNEXPECTED;
    // Stored before activation because the control asks for it through GetWindowContext while
    // DoVerb is running.
    m_rcControl = rcClient;
    HRESULT hr = ::CoCreateInstance(clsid, NULL, CLSCTX_INPROC_SERVER, IID_IOleObject, (void**)&m_pObject);
    if (FAILED(hr))
    {
        m_pObject = NULL;
        return hr;
    }
    // Controls that keep state want to start empty before they are shown.
    IPersistStreamInit* pInit = NULL;
    if (SUCCEEDED(m_pObject->QueryInterface(IID_IPersistStreamInit, (void**)&pInit)))
    {
        pInit->InitNew();
        pInit->Release();
    }
    // The site has to be known before DoVerb, since in-place activation negotiates through it.
    hr = m_pObject->SetClientSite(this);
    if (SUCCEEDED(hr))
        hr = m_pObject->DoVerb(OLEIVERB_INPLACEACTIVATE, NULL, this, 0, m_hWndContainer, &m_rcControl);
    if (FAILED(hr))
    {
        DestroyControl();
        return hr;
    }
    // IDispatch is optional: a control without it is still shown, but InvokeHelperV answers
    // E_NOINTERFACE.
    if (FAILED(m_pObject->QueryInterface(IID_IDispatch, (void**)&m_pDispatch)))
        m_pDispatch = NULL;
    return S_OK;
}

void COleControlSite::DestroyControl()
{
    if (m_pObject == NULL)
        return;
    if (m_pInPlace != NULL)
        m_pInPlace->InPlaceDeactivate();   // calls OnInPlaceDeactivate, which lets go of it
    // Still set if the control never called OnInPlaceDeactivate; the reference is then dropped
    // here, so either path releases it once.
    if (m_pInPlace != NULL)
    {
        m_pInPlace->Release();
        m_pInPlace = NULL;
    }
    m_pObject->Close(OLECLOSE_NOSAVE);
    // Makes the control let go of its pointer to this site, which its reference count would not
    // keep alive.
    m_pObject->SetClientSite(NULL);
    if (m_pDispatch != NULL)
    {
        m_pDispatch->Release();
        m_pDispatch = NULL;
    }
    // The member is cleared before the last Release, so a call that comes back during it finds no
    // object and a nested DestroyControl returns at once.
    IOleObject* pObject = m_pObject;
    m_pObject = NULL;
    pObject->Release();
}

void COleControlSite::MoveControl(const RECT& rcClient)
{
    // Remembered even when nothing is active, because GetWindowContext hands it out whenever the
    // control asks.
    m_rcControl = rcClient;
    if (m_pInPlace != NULL)
        m_pInPlace->SetObjectRects(&m_rcControl, &m_rcControl);
}

namespace
{

// One argument taken from the caller's list; FALSE for a type the helper does not know.
BOOL TakeArgument(BYTE vtArg, va_list& argList, VARIANT& v)
{
    ::VariantInit(&v);
    switch (vtArg)
    {
    // Variadic calls promote short to int, so it is read as int and cut to 16 bits: 70000 would
    // become 4464.
    case VT_I2:
        v.vt = VT_I2;
        v.iVal = (SHORT)va_arg(argList, int);
        return TRUE;
    case VT_I4:
        v.vt = VT_I4;
        v.lVal = va_arg(argList, long);
        return TRUE;
    // Automation's true is -1, not 1, so the value is translated and not copied.
    case VT_BOOL:
        v.vt = VT_BOOL;
        v.boolVal = va_arg(argList, BOOL) ? VARIANT_TRUE : VARIANT_FALSE;
        return TRUE;
    case VT_BSTR:
    {
        LPCOLESTR psz = va_arg(argList, LPCOLESTR);
        v.vt = VT_BSTR;
        // A null string stays a null BSTR; otherwise the copy belongs to the argument list and
        // FreeArgument frees it.
        v.bstrVal = psz != NULL ? ::SysAllocString(psz) : NULL;
        return TRUE;
    }
    case VT_DISPATCH:
        v.vt = VT_DISPATCH;
        v.pdispVal = va_arg(argList, LPDISPATCH);   // borrowed: not released with the list
        return TRUE;
    case VT_UNKNOWN:
        v.vt = VT_UNKNOWN;
        v.punkVal = va_arg(argList, LPUNKNOWN);
        return TRUE;
    case VT_VARIANT:
    {
        const VARIANT* pSource = va_arg(argList, const VARIANT*);
        // A null pointer is passed as VT_EMPTY, which VariantInit left in place.
        return pSource == NULL || SUCCEEDED(::VariantCopy(&v, const_cast<VARIANT*>(pSource)));
    }
    case VT_VARIANT | VT_MFCBYREF:
        // The control writes straight into the caller's VARIANT, so that must stay valid during
        // the call.
        v.vt = VT_VARIANT | VT_BYREF;
        v.pvarVal = va_arg(argList, VARIANT*);
        return TRUE;
    default:
        return FALSE;
    }
}

// Frees what TakeArgument copied; borrowed interfaces and references stay the caller's.
void FreeArgument(VARIANT& v)
{
    if (v.vt == VT_DISPATCH || v.vt == VT_UNKNOWN || (v.vt & VT_BYREF) != 0)
        ::VariantInit(&v);
    else
        ::VariantClear(&v);
}

// Moves the call's result into the caller's variable of type vtRet.
HRESULT StoreResult(VARTYPE vtRet, VARIANT& result, void* pvRet)
{
    if (vtRet == VT_EMPTY || pvRet == NULL)
        return S_OK;
    if (vtRet == VT_VARIANT)
    {
        *(VARIANT*)pvRet = result;   // handed over: the caller clears it
        ::VariantInit(&result);
        return S_OK;
    }
    // Coerces whatever the control returned, so a VT_I4 of 5 can fill a CString with "5". If that
    // fails, the caller's variable is left untouched.
    HRESULT hr = ::VariantChangeType(&result, &result, 0, vtRet);
    if (FAILED(hr))
        return hr;
    switch (vtRet)
    {
    case VT_I2: *(short*)pvRet = result.iVal; break;
    case VT_I4: *(long*)pvRet = result.lVal; break;
    case VT_BOOL: *(BOOL*)pvRet = result.boolVal != VARIANT_FALSE; break;
    // The text is copied, and the BSTR stays in result for InvokeHelperV to clear.
    case VT_BSTR: *(CString*)pvRet = result.bstrVal != NULL ? result.bstrVal : L""; break;
    // The reference passes to the caller; emptying the variant keeps InvokeHelperV from releasing
    // it afterwards.
    case VT_DISPATCH: *(LPDISPATCH*)pvRet = result.pdispVal; ::VariantInit(&result); break;
    case VT_UNKNOWN: *(LPUNKNOWN*)pvRet = result.punkVal; ::VariantInit(&result); break;
    default: return DISP_E_BADVARTYPE;
    }
    return S_OK;
}

}  // namespace

// Takes one argument from argList for each type byte in pbParamInfo, which ends with a zero and
// may be null for no arguments. The type bytes must match what was really passed, and pvRet must
// point to the type StoreResult writes for vtRet, such as a long for VT_I4 or a CString for
// VT_BSTR.
HRESULT COleControlSite::InvokeHelperV(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet,
                                       const BYTE* pbParamInfo, va_list argList)
{
    if (m_pDispatch == NULL)
        return E_NOINTERFACE;
    std::vector<VARIANT> args;
    HRESULT hr = S_OK;
    for (const BYTE* p = pbParamInfo; p != NULL && *p != 0 && SUCCEEDED(hr); ++p)
    {
        VARIANT v;
        if (TakeArgument(*p, argList, v))
            args.insert(args.begin(), v);   // DISPPARAMS wants the last argument first
        else
            hr = DISP_E_BADVARTYPE;
    }
    if (SUCCEEDED(hr))
    {
        // A property put must label its new value DISPID_PROPERTYPUT. The value is the last
        // argument passed, so it sits at args[0], where the one named argument belongs.
        DISPID named = DISPID_PROPERTYPUT;
        const BOOL bPut = (wFlags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
        DISPPARAMS params = {args.empty() ? NULL : args.data(), bPut ? &named : NULL, (UINT)args.size(),
                             bPut ? 1u : 0u};
        VARIANT result;
        ::VariantInit(&result);
        // Exception details are not requested, so a failure in the control reaches the caller only
        // as an HRESULT.
        hr = m_pDispatch->Invoke(dwDispID, IID_NULL, LOCALE_USER_DEFAULT, wFlags, &params,
                                 vtRet == VT_EMPTY ? NULL : &result, NULL, NULL);
        if (SUCCEEDED(hr))
            hr = StoreResult(vtRet, result, pvRet);
        ::VariantClear(&result);
    }
    // Runs on failure too, when the list holds just the arguments read before the bad one.
    for (VARIANT& v : args)
        FreeArgument(v);
    return hr;
}

HRESULT STDMETHODCALLTYPE COleControlSite::QueryInterface(REFIID riid, void** ppv)
{
    if (ppv == NULL)
        return E_POINTER;
    // Each interface base has its own pointer, so the cast decides which one the control gets.
    // IUnknown must yield the same pointer every time, because COM compares it for identity.
    if (riid == IID_IUnknown || riid == IID_IOleClientSite)
        *ppv = static_cast<IOleClientSite*>(this);
    else if (riid == IID_IOleWindow || riid == IID_IOleInPlaceSite)
        *ppv = static_cast<IOleInPlaceSite*>(this);
    else if (riid == IID_IOleInPlaceUIWindow || riid == IID_IOleInPlaceFrame)
        *ppv = static_cast<IOleInPlaceFrame*>(this);
    else
    {
        *ppv = NULL;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

ULONG STDMETHODCALLTYPE COleControlSite::AddRef() { return (ULONG)::InterlockedIncrement(&m_nRefs); }
// Reaching zero deletes nothing: the lifetime belongs to whoever created the site, not to the
// count.
ULONG STDMETHODCALLTYPE COleControlSite::Release() { return (ULONG)::InterlockedDecrement(&m_nRefs); }

HRESULT STDMETHODCALLTYPE COleControlSite::SaveObject() { return S_OK; }
HRESULT STDMETHODCALLTYPE COleControlSite::GetMoniker(DWORD, DWORD, IMoniker** ppmk)
{
    if (ppmk != NULL)
        *ppmk = NULL;
    return E_NOTIMPL;
}
HRESULT STDMETHODCALLTYPE COleControlSite::GetContainer(IOleContainer** ppContainer)
{
    // COM callers expect out pointers to be null on failure.
    if (ppContainer != NULL)
        *ppContainer = NULL;
    return E_NOINTERFACE;
}
HRESULT STDMETHODCALLTYPE COleControlSite::ShowObject() { return S_OK; }
HRESULT STDMETHODCALLTYPE COleControlSite::OnShowWindow(BOOL) { return S_OK; }
HRESULT STDMETHODCALLTYPE COleControlSite::RequestNewObjectLayout() { return E_NOTIMPL; }

HRESULT STDMETHODCALLTYPE COleControlSite::GetWindow(HWND* phwnd)
{
    if (phwnd == NULL)
        return E_POINTER;
    *phwnd = m_hWndContainer;
    return S_OK;
}
HRESULT STDMETHODCALLTYPE COleControlSite::ContextSensitiveHelp(BOOL) { return E_NOTIMPL; }

HRESULT STDMETHODCALLTYPE COleControlSite::CanInPlaceActivate() { return S_OK; }
HRESULT STDMETHODCALLTYPE COleControlSite::OnInPlaceActivate()
{
    // The null check keeps a repeated activation from taking a second reference that nobody would
    // release.
    if (m_pInPlace == NULL && m_pObject != NULL &&
        FAILED(m_pObject->QueryInterface(IID_IOleInPlaceObject, (void**)&m_pInPlace)))
        m_pInPlace = NULL;
    return S_OK;
}
HRESULT STDMETHODCALLTYPE COleControlSite::OnUIActivate() { return S_OK; }
HRESULT STDMETHODCALLTYPE COleControlSite::GetWindowContext(IOleInPlaceFrame** ppFrame, IOleInPlaceUIWindow** ppDoc,
                                                            LPRECT lprcPosRect, LPRECT lprcClipRect,
                                                            LPOLEINPLACEFRAMEINFO lpFrameInfo)
{
    if (ppFrame == NULL || ppDoc == NULL || lprcPosRect == NULL || lprcClipRect == NULL)
        return E_POINTER;
    *ppFrame = this;
    // The control releases the frame it receives, so it needs a reference of its own. The null
    // document window tells it that frame and document share one window.
    AddRef();
    *ppDoc = NULL;
    *lprcPosRect = m_rcControl;
    *lprcClipRect = m_rcControl;
    if (lpFrameInfo != NULL)
    {
        lpFrameInfo->fMDIApp = FALSE;
        lpFrameInfo->hwndFrame = ::GetAncestor(m_hWndContainer, GA_ROOT);
        lpFrameInfo->haccel = NULL;
        lpFrameInfo->cAccelEntries = 0;
    }
    return S_OK;
}
HRESULT STDMETHODCALLTYPE COleControlSite::Scroll(SIZE) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE COleControlSite::OnUIDeactivate(BOOL) { return S_OK; }
HRESULT STDMETHODCALLTYPE COleControlSite::OnInPlaceDeactivate()
{
    if (m_pInPlace != NULL)
    {
        m_pInPlace->Release();
        m_pInPlace = NULL;
    }
    return S_OK;
}
HRESULT STDMETHODCALLTYPE COleControlSite::DiscardUndoState() { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE COleControlSite::DeactivateAndUndo() { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE COleControlSite::OnPosRectChange(LPCRECT lprcPosRect)
{
    if (lprcPosRect == NULL)
        return E_POINTER;
    // The control may choose its own rectangle; MoveControl stores it and confirms it through
    // SetObjectRects.
    MoveControl(*lprcPosRect);
    return S_OK;
}

// The frame offers no room for toolbars, so the control has to manage without them.
HRESULT STDMETHODCALLTYPE COleControlSite::GetBorder(LPRECT) { return INPLACE_E_NOTOOLSPACE; }
HRESULT STDMETHODCALLTYPE COleControlSite::RequestBorderSpace(LPCBORDERWIDTHS) { return INPLACE_E_NOTOOLSPACE; }
HRESULT STDMETHODCALLTYPE COleControlSite::SetBorderSpace(LPCBORDERWIDTHS) { return OLE_E_INVALIDRECT; }
HRESULT STDMETHODCALLTYPE COleControlSite::SetActiveObject(IOleInPlaceActiveObject*, LPCOLESTR) { return S_OK; }
HRESULT STDMETHODCALLTYPE COleControlSite::InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE COleControlSite::SetMenu(HMENU, HOLEMENU, HWND) { return S_OK; }
HRESULT STDMETHODCALLTYPE COleControlSite::RemoveMenus(HMENU) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE COleControlSite::SetStatusText(LPCOLESTR) { return S_OK; }
HRESULT STDMETHODCALLTYPE COleControlSite::EnableModeless(BOOL) { return S_OK; }
// S_FALSE reports the key as not handled by the frame.
HRESULT STDMETHODCALLTYPE COleControlSite::TranslateAccelerator(LPMSG, WORD) { return S_FALSE; }
