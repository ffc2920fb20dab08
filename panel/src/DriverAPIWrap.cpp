#include "DriverAPIWrap.h"
#include <ProgramPath.h>

#include <cstring>
#include <cwchar>

namespace {

constexpr wchar_t kRackMutex[] = L"D5394B0D-BE51-0AC0-B456-82E0727B2C08";
constexpr wchar_t kRackWindowClass[] = L"00D52D1506C11402CE1D";

// A value of at most `bytes`, read as text whatever its type (an installer may have written it
// as another); `out` holds one unit more, so a value that fills the bytes still ends.
bool QueryText(HKEY key, const wchar_t* name, wchar_t* out, DWORD bytes)
{
    DWORD size = bytes;
    memset(out, 0, bytes + sizeof(wchar_t));
    return RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(out), &size) == ERROR_SUCCESS;
}

// The folder of the running program, with its trailing backslash.
std::wstring ProgramFolder()
{
    const CString folder = GetProgramFolder();
    return folder.IsEmpty() ? std::wstring() : std::wstring(static_cast<LPCWSTR>(folder)) + L"\\";
}

std::wstring Format(const wchar_t* format, unsigned a, unsigned b)
{
    wchar_t text[32];
    swprintf(text, 32, format, a, b);
    return text;
}

}  // namespace

CDriverAPIWrap::CDriverAPIWrap() : m_pApi(nullptr), m_hModule(nullptr) {}

CDriverAPIWrap::~CDriverAPIWrap() { Release(); }

bool CDriverAPIWrap::ReadSetup(VersionText& version, PathText& installPath) const
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSetupKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return false;
    const bool ok = QueryText(key, L"DriverVersion", version, sizeof(version) - sizeof(wchar_t)) &&
                    QueryText(key, L"InstallPath", installPath, sizeof(installPath) - sizeof(wchar_t));
    RegCloseKey(key);
    return ok;
}

// The version names a file in the program folder and nothing else.
bool CDriverAPIWrap::IsPlainVersion(const wchar_t* version)
{
    return !wcspbrk(version, L"\\/:") && !wcsstr(version, L"..");
}

BOOL CDriverAPIWrap::Init()
{
    if (m_hModule)
        return m_pApi != nullptr;
    VersionText version;
    PathText installPath;
    if (!ReadSetup(version, installPath) || !IsPlainVersion(version))
        return FALSE;
    const std::wstring library = ProgramFolder() + L"audiodrvapi_" + version + L".dll";
    m_hModule = LoadLibraryW(library.c_str());
    if (!m_hModule)
        return FALSE;
    const auto entry = reinterpret_cast<PFN_VEK_GET_DRIVER_API_OBJ>(GetProcAddress(m_hModule, kVekDriverApiEntry));
    IDriverApi* api = entry ? entry() : nullptr;
    if (!api)
        return FALSE;
    const std::wstring apiPath = std::wstring(installPath) + L"\\" + kApiFile;
    if (!api->Init(kInterfaceGuid, apiPath.c_str())) {
        api->Release();
        return FALSE;
    }
    m_pApi = api;
    return TRUE;
}

void CDriverAPIWrap::Release()
{
    if (m_pApi) {
        m_pApi->SetNotifyEvent(0, nullptr);
        m_pApi->UnregisterPnpMessage();
        m_pApi->CloseDevice();
        m_pApi->Release();
        m_pApi = nullptr;
    }
    if (m_hModule)
        FreeLibrary(m_hModule);
    m_hModule = nullptr;
}

BOOL CDriverAPIWrap::RegisterPnpMessage(HWND hWnd) { return m_pApi && m_pApi->RegisterPnpMessage(0, 0, hWnd, WM_DRIVER_PNP); }
BOOL CDriverAPIWrap::EnumDevices() { return m_pApi && m_pApi->EnumDevices(); }
BOOL CDriverAPIWrap::HasDevice() { return m_pApi && m_pApi->HasDevice(); }
BOOL CDriverAPIWrap::OpenDevice() { return m_pApi && m_pApi->OpenDevice(0); }
BOOL CDriverAPIWrap::IsDeviceOpen() { return m_pApi && m_pApi->IsDeviceOpen(); }
BOOL CDriverAPIWrap::IsOpenDevicePresent() { return m_pApi && m_pApi->IsOpenDevicePresent(); }
int CDriverAPIWrap::GetUsbBufferMs() { return m_pApi ? m_pApi->GetUsbBufferMs() : 0; }
BOOL CDriverAPIWrap::SetUsbBufferMs(int ms) { return m_pApi && m_pApi->SetUsbBufferMs(ms); }
int CDriverAPIWrap::GetAsioBufferSize() { return m_pApi ? m_pApi->GetAsioBufferSize() : 0; }
BOOL CDriverAPIWrap::SetAsioBufferSize(int samples) { return m_pApi && m_pApi->SetAsioBufferSize(samples); }
int CDriverAPIWrap::GetMinAsioBufferSize(uint32_t rate) { return m_pApi ? m_pApi->GetMinAsioBufferSize(rate) : 0; }
BOOL CDriverAPIWrap::SetNotifyEvent(int mask, HANDLE hEvent) { return m_pApi && m_pApi->SetNotifyEvent(mask, hEvent); }
uint32_t CDriverAPIWrap::GetSampleRate() { return m_pApi ? m_pApi->GetSampleRate() : 0; }
uint32_t CDriverAPIWrap::GetCrossPointGain(const SCrossPoint* point) { return m_pApi && point ? m_pApi->GetCrossPointGain(point) : 0; }

void CDriverAPIWrap::CloseDevice()
{
    if (m_pApi)
        m_pApi->CloseDevice();
}

BOOL CDriverAPIWrap::ReadNotification(int* type, uint8_t (&data)[64], int* length)
{
    if (!m_pApi || !type || !length)
        return FALSE;
    *length = 0;
    return m_pApi->ReadNotification(type, data, sizeof(data), length);
}

uint32_t CDriverAPIWrap::GainOfPercent(BYTE percent)
{
    const uint64_t scaled = static_cast<uint64_t>(static_cast<uint32_t>(percent) << 24);
    return static_cast<uint32_t>((scaled + 50) / 100);
}

int CDriverAPIWrap::PercentOfGain(uint32_t gain) { return static_cast<int>(gain * 100.0 / 16777216.0 + 0.5); }

void CDriverAPIWrap::SetCrossPointGain(BYTE percent, const SCrossPoint* point)
{
    if (m_pApi && point)
        m_pApi->SetCrossPointGain(point, GainOfPercent(percent));
}

void CDriverAPIWrap::GetDeviceText(std::wstring (&out)[5])
{
    SDriverDeviceProps props = {};
    if (!m_pApi || !m_pApi->GetDeviceProperties(&props))
        return;
    props.szManufacturer[127] = props.szProduct[127] = props.szSerial[127] = 0;
    out[0] = props.szManufacturer;
    out[1] = props.szProduct;
    out[2] = Format(L"0x%04x/0x%04x", props.nVendorId, props.nProductId);
    out[3] = Format(L"%d.%x", props.nRevision >> 8, props.nRevision & 0xFF);
    out[4] = props.szSerial;
}

void CDriverAPIWrap::GetDriverText(std::wstring (&out)[2])
{
    SDriverInfo info = {};
    if (!m_pApi || !m_pApi->GetDriverInfo(&info))
        return;
    wchar_t text[48];
    swprintf(text, 48, L"%d.%d.%d", info.nMajor, info.nMinor, info.nSub);
    out[0] = text;
    static const struct {
        uint32_t nFlags;
        const wchar_t* pszText;
    } kBuilds[] = {{0, L"Release Build"}, {1, L"Debug Build"}, {2, L"Evaluation Version"}, {4, L"Lite Version"}};
    for (const auto& build : kBuilds)
        if (build.nFlags == info.nBuildFlags)
            out[1] = build.pszText;
}

HWND FindRunningRack()
{
    HANDLE mutex = OpenMutexW(MUTEX_ALL_ACCESS, FALSE, kRackMutex);
    if (!mutex)
        return nullptr;
    CloseHandle(mutex);
    return FindWindowW(kRackWindowClass, nullptr);
}

HANDLE TakeRackMutex() { return CreateMutexW(nullptr, TRUE, kRackMutex); }
