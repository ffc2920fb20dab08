// The DLL's COM entry points and its registration as an ASIO driver.
//
// DllRegisterServer writes, for this DLL wherever it lies:
//   HKLM "SOFTWARE\Classes\CLSID\{class id}"              default = the driver name
//   HKLM "SOFTWARE\Classes\CLSID\{class id}\InprocServer32" default = this DLL's path,
//                                                          "ThreadingModel" = "Apartment"
//   HKLM "SOFTWARE\ASIO\QX47 ASIO Driver"                 "clsid" = class id text, "description"
// Registering again overwrites the same values, so the call is idempotent.
#include <windows.h>
#include <olectl.h>

#include <cstring>
#include <string>

#include "SimAsioConfig.h"
#include "SimAsioFactory.h"

using namespace qx47sim;

long SimAsioLiveObjects();

namespace {

HMODULE g_module = nullptr;
CSimAsioFactory g_factory;


LSTATUS SetText(const std::wstring& key, const wchar_t* value, const std::wstring& text)
{
    HKEY h = nullptr;
    LSTATUS rc = RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE,
                                 nullptr, &h, nullptr);
    if (rc != ERROR_SUCCESS)
        return rc;
    rc = RegSetValueExW(h, value, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                        static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(h);
    return rc;
}

std::wstring ModulePath()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(g_module, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0)
            return {};
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

std::wstring Widen(const char* text)
{
    return std::wstring(text, text + std::strlen(text));
}

const std::wstring kClassKey = std::wstring(L"SOFTWARE\\Classes\\CLSID\\") + kSimAsioClsidText;
const std::wstring kDriverKey = L"SOFTWARE\\ASIO\\" + Widen(kSimAsioDriverName);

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
    if (!object)
        return E_POINTER;
    *object = nullptr;
    // The other cards' driver ids too, for tests that register the simulation in their place.
    if (!IsEqualCLSID(clsid, kSimAsioClsid) && !IsEqualCLSID(clsid, kMakersAsioClsid) &&
        !IsEqualCLSID(clsid, kType11AsioClsid))
        return CLASS_E_CLASSNOTAVAILABLE;
    return g_factory.QueryInterface(riid, object);
}

extern "C" HRESULT STDAPICALLTYPE DllCanUnloadNow()
{
    return SimAsioLiveObjects() == 0 && CSimAsioFactory::Locks() == 0 ? S_OK : S_FALSE;
}

extern "C" HRESULT STDAPICALLTYPE DllRegisterServer()
{
    const std::wstring path = ModulePath();
    const std::wstring name = Widen(kSimAsioDriverName);
    const std::wstring server = kClassKey + L"\\InprocServer32";
    const bool ok = !path.empty() && SetText(kClassKey, nullptr, name) == ERROR_SUCCESS &&
                    SetText(server, nullptr, path) == ERROR_SUCCESS &&
                    SetText(server, L"ThreadingModel", L"Apartment") == ERROR_SUCCESS &&
                    SetText(kDriverKey, L"clsid", kSimAsioClsidText) == ERROR_SUCCESS &&
                    SetText(kDriverKey, L"description", name) == ERROR_SUCCESS;
    return ok ? S_OK : SELFREG_E_CLASS;
}

extern "C" HRESULT STDAPICALLTYPE DllUnregisterServer()
{
    const LSTATUS a = RegDeleteTreeW(HKEY_LOCAL_MACHINE, kClassKey.c_str());
    const LSTATUS b = RegDeleteTreeW(HKEY_LOCAL_MACHINE, kDriverKey.c_str());
    const auto gone = [](LSTATUS rc) { return rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND; };
    return gone(a) && gone(b) ? S_OK : SELFREG_E_CLASS;
}
