#include "SimHidDevice.h"

#include "ProcessHandles.h"

#include <cwchar>
#include <cwctype>
#include <setupapi.h>

#include "SimProcess.h"

namespace {

// The longest device instance ID the system keeps, with its terminator.
constexpr DWORD kDeviceIdChars = 200;
// How long the system's HID class may take to make or take away a device's interface.
constexpr DWORD kInterfaceWaitMs = 30000;

// Interface class of HID devices.
const GUID kHidDeviceClass = {0x4D1E55B2, 0xF16F, 0x11CF, {0x88, 0xCB, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30}};

const wchar_t* LastPart(const wchar_t* id)
{
    const wchar_t* last = wcsrchr(id, L'\\');
    return last ? last + 1 : id;
}

// Device IDs shaped as a USB card's, so the HID interface path reads like a real card's.
std::wstring DeviceId(uint16_t vid, uint16_t pid)
{
    wchar_t id[40];
    swprintf(id, 40, L"ROOT\\VID_%04X&PID_%04X", vid, pid);
    return id;
}

std::wstring InfPath()
{
    wchar_t dir[MAX_PATH] = {};
    GetWindowsDirectoryW(dir, MAX_PATH);
    return std::wstring(dir) + L"\\inf\\" + CSimHidDevice::kInfName;
}

bool HasOurHardwareId(HDEVINFO set, SP_DEVINFO_DATA* dev)
{
    wchar_t ids[256] = {};
    if (!SetupDiGetDeviceRegistryPropertyW(set, dev, SPDRP_HARDWAREID, nullptr, reinterpret_cast<BYTE*>(ids),
                                           sizeof(ids) - sizeof(wchar_t), nullptr))
        return false;
    return _wcsicmp(ids, CSimHidDevice::kHardwareId) == 0;
}

// The simulator's process ID is the instance ID's last part up to its first '&'.
DWORD OwnerOf(const wchar_t* instance)
{
    return wcstoul(LastPart(instance), nullptr, 10);
}

// Whether an instance ID's last part has the shape the simulator gives its devices
// ("<process>&<7 hex digits>&0&<4 digits>", see Plug), which the HID class's device keeps.
bool IsSimShaped(const wchar_t* instance)
{
    const wchar_t* p = LastPart(instance);
    const auto run = [&p](int (*is)(wint_t), int min, int max) {
        int n = 0;
        while (n < max && is(p[n]))
            ++n;
        p += n;
        return n >= min;
    };
    return run(iswdigit, 1, 10) && *p++ == L'&' && run(iswxdigit, 7, 7) && *p++ == L'&' && *p++ == L'0' &&
           *p++ == L'&' && run(iswdigit, 4, 4) && *p == 0;
}

// The HID class's device for a card of a simulator that has ended: its key and its interface's
// stay in the registry after the card's device is gone.
bool IsStaleHidChild(const wchar_t* instance)
{
    const DWORD owner = OwnerOf(instance);
    return _wcsnicmp(instance, L"HID\\", 4) == 0 && IsSimShaped(instance) && owner != 0 && !IsSimProcessAlive(owner);
}

bool RemoveDevice(HDEVINFO set, SP_DEVINFO_DATA* dev)
{
    return SetupDiCallClassInstaller(DIF_REMOVE, set, dev) != FALSE;
}

void RemoveInstance(const std::wstring& instance)
{
    HDEVINFO set = SetupDiCreateDeviceInfoList(nullptr, nullptr);
    if (set == INVALID_HANDLE_VALUE)
        return;
    SP_DEVINFO_DATA dev = {sizeof(dev)};
    if (SetupDiOpenDeviceInfoW(set, instance.c_str(), nullptr, 0, &dev))
        RemoveDevice(set, &dev);
    SetupDiDestroyDeviceInfoList(set);
}

long NextPort()
{
    static LONG s_nPorts = 0;
    return InterlockedIncrement(&s_nPorts);
}

void SetDword(HKEY key, const wchar_t* name, DWORD value)
{
    RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
}

}  // namespace

CSimHidDevice::CSimHidDevice(const wchar_t* pipe, uint16_t vid, uint16_t pid, int reportLen, int card)
    : m_Pipe(pipe), m_wVid(vid), m_wPid(pid), m_nReportLen(reportLen), m_nCard(card),
      m_nPort(NextPort())
{
}

CSimHidDevice::~CSimHidDevice() { Unplug(); }

bool CSimHidDevice::Fail(const wchar_t* step)
{
    wchar_t text[160];
    swprintf(text, 160, L"%ls failed (error %lu)", step, GetLastError());
    m_Error = text;
    return false;
}

bool CSimHidDevice::Plug()
{
    if (IsPlugged())
        return true;
    const std::wstring inf = InfPath();
    if (GetFileAttributesW(inf.c_str()) == INVALID_FILE_ATTRIBUTES) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return Fail((L"finding " + inf).c_str());
    }
    // Shaped like a USB device's instance ID ("<n>&<hash>&0&<port>"), which the HID interface's
    // path carries: the simulator's process ID, a hash of the process and the card, and the
    // device's port. All stay the same over replugs, as they do for a card put back into its
    // port, so the path does too (Unplug has waited for the system to take the earlier device
    // away). Each device has a port of its own: a device of an earlier simulator of this process
    // may still be going, and the HID interface is found by this part of the ID alone.
    const DWORD pid = GetCurrentProcessId();
    wchar_t tail[48];
    swprintf(tail, 48, L"\\%lu&%07x&0&%04ld", pid, static_cast<unsigned>((pid << 8 | m_nCard) & 0xFFFFFFF),
             m_nPort);
    const std::wstring instance = DeviceId(m_wVid, m_wPid) + tail;

    HDEVINFO set = SetupDiCreateDeviceInfoList(nullptr, nullptr);
    if (set == INVALID_HANDLE_VALUE)
        return Fail(L"SetupDiCreateDeviceInfoList");
    SP_DEVINFO_DATA dev = {sizeof(dev)};
    bool ok = SetupDiCreateDeviceInfoW(set, instance.c_str(), &GUID_NULL, nullptr, nullptr, 0, &dev) || Fail(L"SetupDiCreateDeviceInfo");
    if (ok) {
        wchar_t ids[64] = {};
        const size_t n = wcslen(kHardwareId);
        wmemcpy(ids, kHardwareId, n);  // a list: the ID, then an empty one
        ok = SetupDiSetDeviceRegistryPropertyW(set, &dev, SPDRP_HARDWAREID, reinterpret_cast<const BYTE*>(ids),
                                               static_cast<DWORD>((n + 2) * sizeof(wchar_t))) ||
             Fail(L"setting the hardware ID");
    }
    ok = ok && (SetupDiCallClassInstaller(DIF_REGISTERDEVICE, set, &dev) || Fail(L"DIF_REGISTERDEVICE"));
    if (ok) {
        // What the driver reads when the device starts, so written before the installation.
        HKEY key = SetupDiCreateDevRegKeyW(set, &dev, DICS_FLAG_GLOBAL, 0, DIREG_DEV, nullptr, nullptr);
        ok = key != INVALID_HANDLE_VALUE || Fail(L"creating the device key");
        if (ok) {
            RegSetValueExW(key, L"CardPipe", 0, REG_SZ, reinterpret_cast<const BYTE*>(m_Pipe.c_str()),
                           static_cast<DWORD>((m_Pipe.size() + 1) * sizeof(wchar_t)));
            SetDword(key, L"VendorID", m_wVid);
            SetDword(key, L"ProductID", m_wPid);
            SetDword(key, L"InputLength", static_cast<DWORD>(m_nReportLen));
            SetDword(key, L"OutputLength", static_cast<DWORD>(m_nReportLen));
            RegCloseKey(key);
        }
    }
    if (ok) {
        SP_DEVINSTALL_PARAMS_W params = {sizeof(params)};
        ok = SetupDiGetDeviceInstallParamsW(set, &dev, &params) || Fail(L"SetupDiGetDeviceInstallParams");
        if (ok) {
            lstrcpynW(params.DriverPath, inf.c_str(), MAX_PATH);
            params.Flags |= DI_ENUMSINGLEINF;
            ok = SetupDiSetDeviceInstallParamsW(set, &dev, &params) || Fail(L"SetupDiSetDeviceInstallParams");
        }
    }
    ok = ok && (SetupDiBuildDriverInfoList(set, &dev, SPDIT_COMPATDRIVER) || Fail(L"SetupDiBuildDriverInfoList"));
    ok = ok && (SetupDiCallClassInstaller(DIF_SELECTBESTCOMPATDRV, set, &dev) || Fail(L"DIF_SELECTBESTCOMPATDRV"));
    ok = ok && (SetupDiCallClassInstaller(DIF_INSTALLDEVICE, set, &dev) || Fail(L"DIF_INSTALLDEVICE"));
    if (ok)
        m_Instance = instance;
    else
        RemoveDevice(set, &dev);
    SetupDiDestroyDeviceInfoList(set);
    if (ok && !WaitForInterface(true)) {
        SetLastError(ERROR_TIMEOUT);
        Fail(L"waiting for the device's HID interface");
        Unplug();
        return false;
    }
    if (ok && m_ObjectName.empty())
        m_ObjectName = CProcessHandles::ObjectNameOf(m_InterfacePath.c_str());
    return ok;
}

std::wstring CSimHidDevice::FindInterface(std::wstring* child) const
{
    std::wstring found;
    HDEVINFO set = SetupDiGetClassDevsW(&kHidDeviceClass, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    if (set == INVALID_HANDLE_VALUE)
        return found;
    const wchar_t* ours = LastPart(m_Instance.c_str());
    SP_DEVICE_INTERFACE_DATA itf = {sizeof(itf)};
    for (DWORD i = 0; found.empty() && SetupDiEnumDeviceInterfaces(set, nullptr, &kHidDeviceClass, i, &itf); ++i) {
        union {
            SP_DEVICE_INTERFACE_DETAIL_DATA_W detail;
            BYTE room[sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W) + MAX_PATH * sizeof(wchar_t)];
        } buf = {};
        buf.detail.cbSize = sizeof(buf.detail);
        SP_DEVINFO_DATA dev = {sizeof(dev)};
        wchar_t instance[kDeviceIdChars] = {};
        if (SetupDiGetDeviceInterfaceDetailW(set, &itf, &buf.detail, sizeof(buf), nullptr, &dev) &&
            SetupDiGetDeviceInstanceIdW(set, &dev, instance, kDeviceIdChars, nullptr) &&
            _wcsicmp(LastPart(instance), ours) == 0) {
            found = buf.detail.DevicePath;
            *child = instance;
        }
    }
    SetupDiDestroyDeviceInfoList(set);
    return found;
}

bool CSimHidDevice::WaitForInterface(bool present)
{
    const DWORD start = GetTickCount();
    for (;;) {
        std::wstring child;
        const std::wstring path = FindInterface(&child);
        if (!path.empty()) {
            m_InterfacePath = path;
            m_ChildInstance = child;
        }
        if (path.empty() != present)
            return true;
        if (GetTickCount() - start > kInterfaceWaitMs)
            return false;
        Sleep(20);
    }
}

int CSimHidDevice::CountHandlesInProcess() const
{
    return m_ObjectName.empty() ? -1 : CProcessHandles::CountOpenOn(m_ObjectName);
}

void CSimHidDevice::Unplug()
{
    if (!IsPlugged())
        return;
    RemoveInstance(m_Instance);
    // The HID class leaves its device's key and interface behind, as Windows does for a device
    // that may come back. The simulator's never do (each plug is a device of its own), and the
    // system opens every interface of the class it lists for its raw input whenever a new device
    // sends its first report, so they would slow each new card's first answer more and more.
    if (WaitForInterface(false) && !m_ChildInstance.empty())
        RemoveInstance(m_ChildInstance);
    m_ChildInstance.clear();
    m_Instance.clear();
}

void CSimHidDevice::RemoveStale()
{
    HDEVINFO set = SetupDiGetClassDevsW(nullptr, L"ROOT", nullptr, DIGCF_ALLCLASSES);
    if (set == INVALID_HANDLE_VALUE)
        return;
    SP_DEVINFO_DATA dev = {sizeof(dev)};
    for (DWORD i = 0; SetupDiEnumDeviceInfo(set, i, &dev); ++i) {
        wchar_t instance[kDeviceIdChars] = {};
        if (!HasOurHardwareId(set, &dev) || !SetupDiGetDeviceInstanceIdW(set, &dev, instance, kDeviceIdChars, nullptr))
            continue;
        if (!IsSimProcessAlive(OwnerOf(instance)))
            RemoveDevice(set, &dev);
    }
    SetupDiDestroyDeviceInfoList(set);
    RemoveStaleHidChildren();
}

// The interfaces go first, one by one: removing a device also searches every interface class
// for its interfaces, which is quick only once the stale ones are gone.
void CSimHidDevice::RemoveStaleHidChildren()
{
    HDEVINFO set = SetupDiGetClassDevsW(&kHidDeviceClass, nullptr, nullptr, DIGCF_DEVICEINTERFACE);
    if (set == INVALID_HANDLE_VALUE)
        return;
    SP_DEVICE_INTERFACE_DATA itf = {sizeof(itf)};
    for (DWORD i = 0; SetupDiEnumDeviceInterfaces(set, nullptr, &kHidDeviceClass, i, &itf); ++i) {
        SP_DEVINFO_DATA dev = {sizeof(dev)};
        wchar_t instance[kDeviceIdChars] = {};
        if (SetupDiGetDeviceInterfaceDetailW(set, &itf, nullptr, 0, nullptr, &dev) ||
            GetLastError() == ERROR_INSUFFICIENT_BUFFER)
            if (SetupDiGetDeviceInstanceIdW(set, &dev, instance, kDeviceIdChars, nullptr) && IsStaleHidChild(instance))
                SetupDiRemoveDeviceInterface(set, &itf);
    }
    SP_DEVINFO_DATA dev = {sizeof(dev)};
    for (DWORD i = 0; SetupDiEnumDeviceInfo(set, i, &dev); ++i) {
        wchar_t instance[kDeviceIdChars] = {};
        if (SetupDiGetDeviceInstanceIdW(set, &dev, instance, kDeviceIdChars, nullptr) && IsStaleHidChild(instance))
            RemoveDevice(set, &dev);
    }
    SetupDiDestroyDeviceInfoList(set);
}
