// The simulated browser's document: its script object (page functions) and the UI handler that
// the host installs through ICustomDoc. Reference counted; the browser holds one reference.
#pragma once
#include <mshtmhst.h>

#include "BrowserRefusals.h"
#include "SimScript.h"

class CSimDocument final : public CHtmlDocument2Refusals, public ICustomDoc
{
public:
    CSimDocument();

    // IUnknown (both bases)
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    // IDispatch: no type information; the host reaches the document by its vtable.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* pctinfo) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override;
    // IHTMLDocument
    HRESULT STDMETHODCALLTYPE get_Script(IDispatch** p) override;
    // ICustomDoc
    HRESULT STDMETHODCALLTYPE SetUIHandler(IDocHostUIHandler* pUIHandler) override;

    // The installed handler (not AddRef'ed; the document holds one reference), or null.
    IDocHostUIHandler* UIHandler() const { return m_pHandler; }

private:
    ~CSimDocument();
    LONG m_nRefs;
    CSimScript* m_pScript;
    IDocHostUIHandler* m_pHandler;
};
