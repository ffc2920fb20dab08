// The browser's DWebBrowserEvents2 connection point: the connected sinks (AddRef'ed while
// connected) and the firing of an event to each. Part of the browser object: its references are
// the browser's.
#pragma once
#include <ocidl.h>

#include <vector>

class CSimEventPoint final : public IConnectionPoint
{
public:
    explicit CSimEventPoint(IConnectionPointContainer* pOwner);
    ~CSimEventPoint();

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetConnectionInterface(IID* pIID) override;
    HRESULT STDMETHODCALLTYPE GetConnectionPointContainer(IConnectionPointContainer** ppCPC) override;
    HRESULT STDMETHODCALLTYPE Advise(IUnknown* pUnkSink, DWORD* pdwCookie) override;
    HRESULT STDMETHODCALLTYPE Unadvise(DWORD dwCookie) override;
    HRESULT STDMETHODCALLTYPE EnumConnections(IEnumConnections**) override;

    // Invokes the event on every sink connected when it starts.
    void Fire(DISPID id, DISPPARAMS& params);
    int Count() const;
    // The first connected sink, AddRef'ed for the caller, or null.
    IDispatch* First() const;

private:
    IConnectionPointContainer* m_pOwner;
    std::vector<IDispatch*> m_sinks;   // index + 1 is the cookie; null once disconnected
};
