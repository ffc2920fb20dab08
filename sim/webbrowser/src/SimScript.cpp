/*
 * Plays a page's functions for late-bound callers: GetIDsOfNames turns a name into a DISPID, and
 * Invoke with that id writes the call to the log. A name is added to the table when it is first
 * asked for, and the table only grows, so an id stays valid as long as the object.
 */
#include "SimScript.h"
#include "SimLog.h"

CSimScript::CSimScript() : m_nRefs(1) {}

HRESULT STDMETHODCALLTYPE CSimScript::QueryInterface(REFIID riid, void** ppv)
{
    if (ppv == nullptr)
        return E_POINTER;
    *ppv = (riid == IID_IUnknown || riid == IID_IDispatch) ? static_cast<IDispatch*>(this) : nullptr;
    if (*ppv == nullptr)
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}
ULONG STDMETHODCALLTYPE CSimScript::AddRef() { return InterlockedIncrement(&m_nRefs); }
ULONG STDMETHODCALLTYPE CSimScript::Release()
{
    const LONG n = InterlockedDecrement(&m_nRefs);
    if (n == 0)
        delete this;
    return n;
}
HRESULT STDMETHODCALLTYPE CSimScript::GetTypeInfoCount(UINT* pctinfo)
{
    if (pctinfo)
        *pctinfo = 0;
    return S_OK;
}
HRESULT STDMETHODCALLTYPE CSimScript::GetTypeInfo(UINT, LCID, ITypeInfo**) { return E_NOTIMPL; }

HRESULT STDMETHODCALLTYPE CSimScript::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids)
{
    if (names == nullptr || ids == nullptr || count != 1)
        return E_INVALIDARG;
    // A known name gets its earlier id again. The comparison is case-sensitive, so "Show" and
    // "show" become two functions.
    for (size_t i = 0; i < m_names.size(); ++i)
        if (m_names[i] == names[0]) {
            ids[0] = DISPID(i + 1);
            return S_OK;
        }
    m_names.push_back(names[0]);
    ids[0] = DISPID(m_names.size());
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CSimScript::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params,
                                             VARIANT* result, EXCEPINFO*, UINT*)
{
    if (id < 1 || size_t(id) > m_names.size())
        return DISP_E_MEMBERNOTFOUND;
    if ((flags & DISPATCH_METHOD) == 0 || params == nullptr)
        return DISP_E_BADPARAMCOUNT;
    std::wstring line = L"Script " + m_names[id - 1] + L"(";
    // DISPPARAMS carry the last argument first.
    for (UINT i = params->cArgs; i > 0; --i) {
        // For f(a,b) cArgs is 2 and rgvarg holds b, a: the loop reads rgvarg[1] first, then
        // rgvarg[0], and writes "a,b". An argument that is not a BSTR ends the call before
        // anything is logged.
        const VARIANT& v = params->rgvarg[i - 1];
        if (v.vt != VT_BSTR)
            return DISP_E_TYPEMISMATCH;
        line += v.bstrVal ? v.bstrVal : L"<null>";
        if (i > 1)
            line += L",";
    }
    SimLogAdd(line + L")");
    if (result)
        VariantInit(result);
    return S_OK;
}
