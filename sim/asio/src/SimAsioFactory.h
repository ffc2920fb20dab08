// SimAsioFactory.h - the class factory that DllGetClassObject hands out for the driver's class id.
// A static object of the module: it lives as long as the DLL and counts only server locks.
#pragma once

#include <windows.h>
#include <unknwn.h>

class CSimAsioFactory final : public IClassFactory {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    // Creates a new driver object; the interface may be IID_IUnknown or the class id itself.
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** object) override;
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override;

    static long Locks();
};
