/*
 * Stands between page scripts and the program's sink. A script first asks GetIDsOfNames for a
 * member's id and then calls Invoke with it; both ask the controller for permission before they
 * forward. The object is a member of the controller and keeps no count of its own.
 */
#include "WebExternal.h"
#include "IDispatchEvent.h"
#include "WebUIController.h"

CWebExternal::CWebExternal(CWebUIController* pController) : m_pController(pController) {}

HRESULT STDMETHODCALLTYPE CWebExternal::QueryInterface(REFIID riid, void** ppv)
{
    if (ppv == NULL)
        return E_POINTER;
    *ppv = (riid == IID_IUnknown || riid == IID_IDispatch) ? static_cast<IDispatch*>(this) : NULL;
    if (*ppv == NULL)
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

// Counting on the controller keeps it alive while a script holds this object.
ULONG STDMETHODCALLTYPE CWebExternal::AddRef() { return m_pController->AddRef(); }
ULONG STDMETHODCALLTYPE CWebExternal::Release() { return m_pController->Release(); }
HRESULT STDMETHODCALLTYPE CWebExternal::GetTypeInfoCount(UINT* pctinfo)
{
    if (pctinfo)
        *pctinfo = 0;
    return E_NOTIMPL;
}
HRESULT STDMETHODCALLTYPE CWebExternal::GetTypeInfo(UINT, LCID, ITypeInfo**) { return E_NOTIMPL; }

HRESULT STDMETHODCALLTYPE CWebExternal::GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid,
                                                      DISPID* rgDispId)
{
    IDispatchEvent* pSink = m_pController->GetSink();
    // Checked at each call, not just when the object was handed out, because the top-level
    // document may have changed since. ExternalAllowed is also false without a sink, so that case
    // ends here with E_ACCESSDENIED.
    if (!m_pController->ExternalAllowed())
        return E_ACCESSDENIED;
    return pSink ? pSink->GetIDsOfNames(riid, rgszNames, cNames, lcid, rgDispId) : E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE CWebExternal::Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags,
                                               DISPPARAMS* pDispParams, VARIANT* pVarResult, EXCEPINFO* pExcepInfo,
                                               UINT* puArgErr)
{
    IDispatchEvent* pSink = m_pController->GetSink();
    if (!m_pController->ExternalAllowed())
        return E_ACCESSDENIED;
    return pSink ? pSink->Invoke(dispIdMember, riid, lcid, wFlags, pDispParams, pVarResult, pExcepInfo, puArgErr)
                 : E_NOTIMPL;
}
