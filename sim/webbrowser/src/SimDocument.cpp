/*
 * Holds a page's script object and the UI handler that the host installs, and refuses late-bound
 * access to the document itself. The script object is created with the document and loses the
 * document's reference with it, while the handler can change at any time through SetUIHandler,
 * which the destructor also uses to let go of the last one.
 */
#include "SimDocument.h"

CSimDocument::CSimDocument() : m_nRefs(1), m_pScript(new CSimScript), m_pHandler(nullptr) {}

CSimDocument::~CSimDocument()
{
    SetUIHandler(nullptr);
    m_pScript->Release();
}

HRESULT STDMETHODCALLTYPE CSimDocument::QueryInterface(REFIID riid, void** ppv)
{
    if (ppv == nullptr)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IHTMLDocument || riid == IID_IHTMLDocument2)
        *ppv = static_cast<IHTMLDocument2*>(this);
    else if (riid == __uuidof(ICustomDoc))
        *ppv = static_cast<ICustomDoc*>(this);
    else {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}
ULONG STDMETHODCALLTYPE CSimDocument::AddRef() { return InterlockedIncrement(&m_nRefs); }
ULONG STDMETHODCALLTYPE CSimDocument::Release()
{
    const LONG n = InterlockedDecrement(&m_nRefs);
    if (n == 0)
        delete this;
    return n;
}
HRESULT STDMETHODCALLTYPE CSimDocument::GetTypeInfoCount(UINT* pctinfo)
{
    if (pctinfo)
        *pctinfo = 0;
    return S_OK;
}
HRESULT STDMETHODCALLTYPE CSimDocument::GetTypeInfo(UINT, LCID, ITypeInfo**) { return E_NOTIMPL; }
HRESULT STDMETHODCALLTYPE CSimDocument::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*)
{
    return DISP_E_UNKNOWNNAME;
}
HRESULT STDMETHODCALLTYPE CSimDocument::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*)
{
    return DISP_E_MEMBERNOTFOUND;
}

HRESULT STDMETHODCALLTYPE CSimDocument::get_Script(IDispatch** p)
{
    if (p == nullptr)
        return E_POINTER;
    *p = m_pScript;
    m_pScript->AddRef();
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CSimDocument::SetUIHandler(IDocHostUIHandler* pUIHandler)
{
    // The new handler is referenced before the old one is released. Otherwise setting the same
    // handler again could destroy it, if the document held its last reference, and leave a dead
    // pointer stored.
    if (pUIHandler)
        pUIHandler->AddRef();
    if (m_pHandler)
        m_pHandler->Release();
    m_pHandler = pUIHandler;
    return S_OK;
}
