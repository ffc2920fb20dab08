/*
 * Loads a versioned driver API DLL from the program's folder and drives the first audio device
 * through the object its entry point returns. Open reads the version and install path from the
 * registry through Load, then initialises the API, enumerates devices and opens device 0. A
 * failure on the way runs Close, so a failed Open leaves neither library nor API object behind.
 * The getters and SetMixerGain do nothing, or answer 0, while no API object is held.
 */
#include "DriverLink.h"
#include <ProgramPath.h>

#include <cstring>
#include <cwchar>

namespace {

// "DriverVersion" holds at most 32 bytes, "InstallPath" at most 520.
constexpr DWORD kVersionBytes = 32;
constexpr DWORD kInstallBytes = 520;

}  // namespace

CDriverLink::CDriverLink() : m_hLib(nullptr), m_pApi(nullptr), m_bDeviceOpen(0) { m_szInstallPath[0] = 0; }

CDriverLink::~CDriverLink() { Close(); }

int CDriverLink::ReadSetupValue(const wchar_t* key, const wchar_t* name, wchar_t* out, DWORD maxBytes)
{
    HKEY hKey = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key, 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return 0;
    // Registry strings may lack a terminator, so out must have room for one wchar_t beyond
    // maxBytes: 32 bytes need 17 characters. A longer value makes the query fail.
    memset(out, 0, maxBytes + sizeof(wchar_t));
    DWORD bytes = maxBytes;
    const LONG rc = RegQueryValueExW(hKey, name, nullptr, nullptr, reinterpret_cast<BYTE*>(out), &bytes);
    RegCloseKey(hKey);
    return rc == ERROR_SUCCESS && out[0] != 0;
}

// The version becomes part of a file name in the program's folder; a value that would lead out of
// that folder is not taken.
int CDriverLink::IsPlainFilePart(const wchar_t* text)
{
    return text[0] && !wcspbrk(text, L"\\/:") && !wcsstr(text, L"..");
}

int CDriverLink::Load(const wchar_t* setupKey)
{
    wchar_t version[kVersionBytes / sizeof(wchar_t) + 1];
    if (!ReadSetupValue(setupKey, L"DriverVersion", version, kVersionBytes) || !IsPlainFilePart(version))
        return 0;
    if (!ReadSetupValue(setupKey, L"InstallPath", m_szInstallPath, kInstallBytes))
        return 0;
    const CString strFolder = GetProgramFolder();
    if (strFolder.IsEmpty())
        return 0;
    wchar_t file[MAX_PATH];
    // A path that does not fit MAX_PATH gives a negative result and ends the load; version "1.2"
    // names audiodrvapi_1.2.dll.
    if (swprintf(file, MAX_PATH, L"%ls\\audiodrvapi_%ls.dll", (LPCWSTR)strFolder, version) < 0)
        return 0;
    m_hLib = LoadLibraryW(file);
    if (!m_hLib)
        return 0;
    auto entry = reinterpret_cast<PFN_VEK_GET_DRIVER_API_OBJ>(
        reinterpret_cast<void*>(GetProcAddress(m_hLib, kVekDriverApiEntry)));
    m_pApi = entry ? entry() : nullptr;
    return m_pApi != nullptr;
}

int CDriverLink::Open(const wchar_t* setupKey, const wchar_t* apiFile, int* deviceCount)
{
    if (deviceCount)
        *deviceCount = 0;
    // A second Open without Close fails and keeps the existing link, though the caller's count is
    // already zeroed.
    if (m_hLib)
        return 0;
    if (!Load(setupKey)) {
        Close();
        return 0;
    }
    wchar_t apiPath[MAX_PATH + 32];
    swprintf(apiPath, MAX_PATH + 32, L"%ls\\%ls", m_szInstallPath, apiFile);
    int count = 0;
    const bool ok = m_pApi->Init(nullptr, apiPath) && m_pApi->EnumDevices() &&
                    (count = m_pApi->HasDevice()) > 0 && m_pApi->OpenDevice(0);
    if (!ok) {
        // m_bDeviceOpen is still 0 here, so Close releases the API without calling CloseDevice.
        Close();
        return 0;
    }
    m_bDeviceOpen = 1;
    if (deviceCount)
        *deviceCount = count;
    return 1;
}

void CDriverLink::Close()
{
    if (m_pApi) {
        if (m_bDeviceOpen)
            m_pApi->CloseDevice();
        // The object's code lives in the library, so it is released before FreeLibrary unloads
        // that.
        m_pApi->Release();
    }
    m_pApi = nullptr;
    m_bDeviceOpen = 0;
    if (m_hLib)
        FreeLibrary(m_hLib);
    m_hLib = nullptr;
}

int CDriverLink::IsDeviceOpen() const { return m_pApi && m_pApi->IsDeviceOpen() ? 1 : 0; }

uint32_t CDriverLink::GetSampleRate() const { return m_pApi ? m_pApi->GetSampleRate() : 0; }

void CDriverLink::SetMixerGain(uint8_t p, uint8_t q, uint8_t r, uint8_t s, uint32_t gain)
{
    const SCrossPoint point = {p, q, r, s};
    if (m_pApi)
        m_pApi->SetCrossPointGain(&point, gain);
}
