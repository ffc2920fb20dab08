// The script object of a simulated document: every name is a page function; a call is written
// to the browser's log as "Script name(arg1,arg2)" with the arguments in the page's order.
#pragma once
#include <windows.h>
#include <oaidl.h>

#include <string>
#include <vector>

class CSimScript final : public IDispatch
{
public:
    CSimScript();

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* pctinfo) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                     EXCEPINFO*, UINT*) override;

private:
    ~CSimScript() = default;
    LONG m_nRefs;
    std::vector<std::wstring> m_names;   // index + 1 is the DISPID
};
