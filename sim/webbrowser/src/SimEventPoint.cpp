/*
 * Keeps the table of event sinks and calls each connected one when the browser fires an event.
 * Advise appends a sink and returns its position plus one as the cookie, Unadvise empties that
 * slot, and Fire, Count and First pass over empty slots. Reference counting goes to the owning
 * browser, so this object has no lifetime of its own.
 */
#include "SimEventPoint.h"

#include <exdisp.h>
#include <olectl.h>

CSimEventPoint::CSimEventPoint(IConnectionPointContainer* pOwner) : m_pOwner(pOwner) {}

CSimEventPoint::~CSimEventPoint()
{
    for (IDispatch* sink : m_sinks)
        if (sink)
            sink->Release();
}

HRESULT STDMETHODCALLTYPE CSimEventPoint::QueryInterface(REFIID riid, void** ppv)
{
    if (ppv == nullptr)
        return E_POINTER;
    *ppv = (riid == IID_IUnknown || riid == IID_IConnectionPoint) ? static_cast<IConnectionPoint*>(this) : nullptr;
    if (*ppv == nullptr)
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}
ULONG STDMETHODCALLTYPE CSimEventPoint::AddRef() { return m_pOwner->AddRef(); }
ULONG STDMETHODCALLTYPE CSimEventPoint::Release() { return m_pOwner->Release(); }

HRESULT STDMETHODCALLTYPE CSimEventPoint::GetConnectionInterface(IID* pIID)
{
    if (pIID == nullptr)
        return E_POINTER;
    *pIID = DIID_DWebBrowserEvents2;
    return S_OK;
}
HRESULT STDMETHODCALLTYPE CSimEventPoint::GetConnectionPointContainer(IConnectionPointContainer** ppCPC)
{
    if (ppCPC == nullptr)
        return E_POINTER;
    *ppCPC = m_pOwner;
    m_pOwner->AddRef();
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CSimEventPoint::Advise(IUnknown* pUnkSink, DWORD* pdwCookie)
{
    if (pUnkSink == nullptr || pdwCookie == nullptr)
        return E_POINTER;
    IDispatch* sink = nullptr;
    // The reference that QueryInterface adds is the one the table keeps; Unadvise or the
    // destructor releases it.
    if (FAILED(pUnkSink->QueryInterface(DIID_DWebBrowserEvents2, reinterpret_cast<void**>(&sink))))
        return CONNECT_E_CANNOTCONNECT;
    m_sinks.push_back(sink);
    *pdwCookie = DWORD(m_sinks.size());
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CSimEventPoint::Unadvise(DWORD dwCookie)
{
    if (dwCookie == 0 || dwCookie > m_sinks.size() || m_sinks[dwCookie - 1] == nullptr)
        return CONNECT_E_NOCONNECTION;
    IDispatch* sink = m_sinks[dwCookie - 1];
    // The slot is emptied, not erased, so other cookies stay valid: after cookie 2 of 3 goes,
    // cookie 3 still means index 2. Emptying comes before Release, since releasing a sink can run
    // code that calls back into this table.
    m_sinks[dwCookie - 1] = nullptr;
    sink->Release();
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CSimEventPoint::EnumConnections(IEnumConnections**) { return E_NOTIMPL; }

void CSimEventPoint::Fire(DISPID id, DISPPARAMS& params)
{
    // By index: a sink may connect or disconnect sinks while it handles the event.
    const size_t count = m_sinks.size();
    for (size_t i = 0; i < count; ++i)
        if (IDispatch* sink = m_sinks[i]) {
            // Held during the call: a sink that disconnects itself in its handler gives up the
            // table's reference, which may be its last.
            sink->AddRef();
            sink->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
            sink->Release();
        }
}

int CSimEventPoint::Count() const
{
    int n = 0;
    for (IDispatch* sink : m_sinks)
        n += sink != nullptr;
    return n;
}

IDispatch* CSimEventPoint::First() const
{
    for (IDispatch* sink : m_sinks)
        if (sink) {
            sink->AddRef();
            return sink;
        }
    return nullptr;
}
