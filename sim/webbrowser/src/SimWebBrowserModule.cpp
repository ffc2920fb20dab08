// The DLL's COM entry points, its registration under the WebBrowser control's class id, and the
// test functions of SimWebBrowser.h.
//
// DllRegisterServer writes, for this DLL wherever it lies:
//   HKLM "SOFTWARE\Classes\CLSID\{8856F961-340A-11D0-A96B-00C04FD705A2}\InprocServer32"
//        default = this DLL's path, "ThreadingModel" = "Apartment"
// which makes every CoCreateInstance of the control in the prefix create the simulation.
#include <windows.h>
#include <olectl.h>
#include <exdisp.h>
#include <mshtmhst.h>

#include <algorithm>
#include <string>

#include "SimBrowser.h"
#include "SimLog.h"
#include "SimWebBrowser.h"

namespace {

// Set in DllMain and needed by DllRegisterServer: a null module would give the path of the host's
// executable instead of this DLL's.
HMODULE g_module = nullptr;

// Creates a browser for each CreateInstance. The factory itself is never destroyed by its callers,
// so its reference counts are constants and QueryInterface hands out the pointer without counting.
class CBrowserFactory final : public IClassFactory
{
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        if (ppv == nullptr)
            return E_POINTER;
        *ppv = (riid == IID_IUnknown || riid == IID_IClassFactory) ? static_cast<IClassFactory*>(this) : nullptr;
        return *ppv ? S_OK : E_NOINTERFACE;
    }
    // A static object of the module: it lives as long as the DLL.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override
    {
        if (ppv == nullptr)
            return E_POINTER;
        *ppv = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        // The browser starts with the creator's reference. QueryInterface adds the caller's, and
        // the Release below drops the creator's, leaving one. If the interface is refused, that
        // same Release is the last and destroys the browser, so neither path needs its own
        // cleanup.
        auto* browser = new CSimBrowser;
        const HRESULT hr = browser->QueryInterface(riid, ppv);
        browser->Release();
        return hr;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }
};

CBrowserFactory g_factory;

// Shared by registration and removal, so both work on the same key.
const std::wstring kServerKey =
    std::wstring(L"SOFTWARE\\Classes\\CLSID\\") + SIM_WEBBROWSER_CLSID_TEXT + L"\\InprocServer32";

// Writes one string value under the server key, creating the key if needed. A null value name sets
// the key's default value, which is where COM looks for the DLL's path.
LSTATUS SetText(const wchar_t* value, const std::wstring& text)
{
    HKEY h = nullptr;
    LSTATUS rc = RegCreateKeyExW(HKEY_LOCAL_MACHINE, kServerKey.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &h,
                                 nullptr);
    if (rc != ERROR_SUCCESS)
        return rc;
    // The size is in bytes and includes the terminating null: a path of 10 characters gives (10 +
    // 1) * 2 = 22.
    rc = RegSetValueExW(h, value, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                        DWORD((text.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(h);
    return rc;
}

// Copies as much as fits and returns the full length, whatever was copied, so a caller can pass a
// null buffer to learn the size and then allocate one character more. With "abcdef" and cch 4 the
// buffer gets "abc" and a null, and the result is 6.
int CopyOut(const std::wstring& text, wchar_t* buffer, int cch)
{
    if (buffer && cch > 0) {
        const size_t n = std::min(text.size(), size_t(cch - 1));
        text.copy(buffer, n);
        // wstring::copy writes no terminator.
        buffer[n] = L'\0';
    }
    return int(text.size());
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, void*)
{
    if (reason == DLL_PROCESS_ATTACH) {
        g_module = instance;
        DisableThreadLibraryCalls(instance);
    }
    return TRUE;
}

extern "C" HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID clsid, REFIID riid, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    *object = nullptr;
    if (!IsEqualCLSID(clsid, CLSID_WebBrowser))
        return CLASS_E_CLASSNOTAVAILABLE;
    return g_factory.QueryInterface(riid, object);
}

// Tests hold the module through its import; a host alone keeps it until COM unloads it.
extern "C" HRESULT STDAPICALLTYPE DllCanUnloadNow() { return SimBrowserExists() ? S_FALSE : S_OK; }

extern "C" HRESULT STDAPICALLTYPE DllRegisterServer()
{
    wchar_t path[MAX_PATH];
    const DWORD n = GetModuleFileNameW(g_module, path, MAX_PATH);
    // GetModuleFileNameW returns the buffer size when it had to cut the path, so that case fails
    // here and a truncated path is never registered.
    if (n == 0 || n >= MAX_PATH)
        return SELFREG_E_CLASS;
    const bool ok = SetText(nullptr, path) == ERROR_SUCCESS && SetText(L"ThreadingModel", L"Apartment") == ERROR_SUCCESS;
    return ok ? S_OK : SELFREG_E_CLASS;
}

extern "C" HRESULT STDAPICALLTYPE DllUnregisterServer()
{
    // Removes InprocServer32 and what lies under it; the class id's own key stays.
    const LSTATUS rc = RegDeleteTreeW(HKEY_LOCAL_MACHINE, kServerKey.c_str());
    // A key that is already gone counts as success, so unregistering twice does no harm.
    return rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND ? S_OK : SELFREG_E_CLASS;
}

// The functions below that need a browser ask Current() on every call and keep no pointer between
// calls. Without a browser they answer 0, null, FALSE, an empty text or E_UNEXPECTED. The two log
// functions work without one.
SIMWEB_API BOOL SimBrowserExists() { return CSimBrowser::Current() != nullptr; }
SIMWEB_API int SimBrowserLog(wchar_t* buffer, int cch) { return CopyOut(SimLogText(), buffer, cch); }
SIMWEB_API void SimBrowserClearLog() { SimLogClear(); }
SIMWEB_API int SimBrowserCompletions()
{
    return CSimBrowser::Current() ? CSimBrowser::Current()->Completions() : 0;
}
SIMWEB_API int SimBrowserLocation(wchar_t* buffer, int cch)
{
    return CopyOut(CSimBrowser::Current() ? CSimBrowser::Current()->Location() : std::wstring(), buffer, cch);
}
SIMWEB_API HWND SimBrowserWindow() { return CSimBrowser::Current() ? CSimBrowser::Current()->Window() : nullptr; }
SIMWEB_API int SimBrowserSinks() { return CSimBrowser::Current() ? CSimBrowser::Current()->Sinks() : 0; }
SIMWEB_API HRESULT SimBrowserFollowLink(const wchar_t* url)
{
    return CSimBrowser::Current() ? CSimBrowser::Current()->StartNavigation(url ? url : L"") : E_UNEXPECTED;
}
SIMWEB_API HRESULT SimBrowserCallExternal(const wchar_t* method, const wchar_t* arg)
{
    return CSimBrowser::Current() ? CSimBrowser::Current()->CallExternal(method, arg) : E_UNEXPECTED;
}
SIMWEB_API HRESULT SimBrowserRightClick(int x, int y)
{
    return CSimBrowser::Current() ? CSimBrowser::Current()->RightClick(POINT{x, y}) : E_UNEXPECTED;
}
SIMWEB_API DWORD SimBrowserHostFlags() { return CSimBrowser::Current() ? CSimBrowser::Current()->HostFlags() : 0; }
SIMWEB_API BOOL SimBrowserHasUIHandler()
{
    return CSimBrowser::Current() && CSimBrowser::Current()->UIHandler() != nullptr;
}
SIMWEB_API IUnknown* SimBrowserTakeUIHandler()
{
    IDocHostUIHandler* handler = CSimBrowser::Current() ? CSimBrowser::Current()->UIHandler() : nullptr;
    // UIHandler() lends its pointer, so the caller's reference is added here; the caller has to
    // release it.
    if (handler)
        handler->AddRef();
    return handler;
}
SIMWEB_API IDispatch* SimBrowserTakeEventSink()
{
    // No AddRef here: FirstSink() already took the reference that the caller releases.
    return CSimBrowser::Current() ? CSimBrowser::Current()->FirstSink() : nullptr;
}
