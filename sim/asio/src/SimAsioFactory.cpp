/*
 * Creates simulated driver objects for COM and counts server locks. The lock count is one atomic
 * for the whole module, and DllCanUnloadNow answers S_OK only when it is zero and no live object
 * is reported.
 */
#include "SimAsioFactory.h"

#include <atomic>
#include <new>

#include "SimAsioDriver.h"

namespace {
std::atomic<long> g_locks{0};
}

HRESULT STDMETHODCALLTYPE CSimAsioFactory::QueryInterface(REFIID riid, void** object)
{
    if (!object)
        return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IClassFactory)) {
        *object = static_cast<IClassFactory*>(this);
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

HRESULT STDMETHODCALLTYPE CSimAsioFactory::CreateInstance(IUnknown* outer, REFIID riid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (outer)
        return CLASS_E_NOAGGREGATION;
    CSimAsioDriver* driver = new (std::nothrow) CSimAsioDriver;
    if (!driver)
        return E_OUTOFMEMORY;
    // Must come before Release: the reference it adds for a supported interface keeps the object
    // alive past that call.
    const HRESULT hr = driver->QueryInterface(riid, object);
    driver->Release();      // the creator's reference; the caller holds the one QueryInterface added
    return hr;
}

HRESULT STDMETHODCALLTYPE CSimAsioFactory::LockServer(BOOL lock)
{
    if (lock)
        ++g_locks;
    else
        --g_locks;
    return S_OK;
}

long CSimAsioFactory::Locks()
{
    return g_locks.load();
}
