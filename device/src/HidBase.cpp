#include "HidBase.h"

#include <cstring>
#include <initializer_list>
#include <windows.h>
#include <dbt.h>
// The HID headers of the toolchain declare their functions without C linkage.
extern "C" {
#include <hidsdi.h>
}
#include <setupapi.h>

#include "HidSimPaths.h"

namespace {

// How long a write may take before the next one gives up on it and cancels it.
constexpr DWORD kWriteDrainMs = 1000;

HDEVNOTIFY g_hDevNotify = nullptr;

}  // namespace

CHidBase::CHidBase()
    : m_hWrite(INVALID_HANDLE_VALUE), m_hRead(INVALID_HANDLE_VALUE), m_nInLen(0), m_nOutLen(0), m_bOpen(0),
      m_bWritePending(false)
{
    m_szPath[0] = 0;
    memset(m_ReadBuf, 0, sizeof(m_ReadBuf));
    memset(m_WriteBuf, 0, sizeof(m_WriteBuf));
    memset(&m_ovWrite, 0, sizeof(m_ovWrite));
    memset(&m_ovRead, 0, sizeof(m_ovRead));
    InitializeCriticalSection(&m_csWrite);
}

CHidBase::~CHidBase()
{
    Close();
    DeleteCriticalSection(&m_csWrite);
}

HANDLE CHidBase::OpenShared(const wchar_t* path, DWORD access)
{
    return CreateFileW(path, access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                       FILE_FLAG_OVERLAPPED, nullptr);
}

bool CHidBase::QueryLengths(HANDLE h, const wchar_t* path, int* inLen, int* outLen)
{
    if (CHidSimPaths::Lookup(path, inLen, outLen, nullptr, nullptr))
        return true;
    PHIDP_PREPARSED_DATA data = nullptr;
    if (!HidD_GetPreparsedData(h, &data))
        return false;
    HIDP_CAPS caps;
    const bool ok = HidP_GetCaps(data, &caps) == HIDP_STATUS_SUCCESS;
    HidD_FreePreparsedData(data);
    if (ok) {
        *inLen = caps.InputReportByteLength;
        *outLen = caps.OutputReportByteLength;
    }
    return ok;
}

bool CHidBase::QueryIds(HANDLE h, const wchar_t* path, uint16_t* vid, uint16_t* pid)
{
    if (CHidSimPaths::Lookup(path, nullptr, nullptr, vid, pid))
        return true;
    HIDD_ATTRIBUTES attr;
    attr.Size = sizeof(attr);
    if (!HidD_GetAttributes(h, &attr))
        return false;
    *vid = attr.VendorID;
    *pid = attr.ProductID;
    return true;
}

int CHidBase::Open(const wchar_t* path)
{
    if (!path || m_hWrite != INVALID_HANDLE_VALUE || m_hRead != INVALID_HANDLE_VALUE)
        return 0;
    HANDLE probe = OpenShared(path, GENERIC_READ | GENERIC_WRITE);
    if (probe == INVALID_HANDLE_VALUE)
        return 0;
    int inLen = 0, outLen = 0;
    const bool caps = QueryLengths(probe, path, &inLen, &outLen);
    CloseHandle(probe);
    if (!caps || inLen < 1 || inLen > BUF_LEN || outLen < 1 || outLen > BUF_LEN)
        return 0;
    m_nInLen = inLen;
    m_nOutLen = outLen;
    return OpenHandles(path) ? 1 : 0;
}

bool CHidBase::OpenHandles(const wchar_t* path)
{
    memset(&m_ovWrite, 0, sizeof(m_ovWrite));
    memset(&m_ovRead, 0, sizeof(m_ovRead));
    m_ovWrite.hEvent = CreateEventW(nullptr, TRUE, TRUE, nullptr);
    m_ovRead.hEvent = CreateEventW(nullptr, TRUE, TRUE, nullptr);
    if (m_ovWrite.hEvent && m_ovRead.hEvent) {
        m_hWrite = OpenShared(path, GENERIC_WRITE);
        if (m_hWrite != INVALID_HANDLE_VALUE)
            m_hRead = OpenShared(path, GENERIC_READ);
    }
    if (m_hRead == INVALID_HANDLE_VALUE) {
        Close();
        return false;
    }
    lstrcpynW(m_szPath, path, PATH_CHARS);
    m_bWritePending = false;
    m_bOpen = 1;
    return true;
}

void CHidBase::Close()
{
    EnterCriticalSection(&m_csWrite);
    if (m_bWritePending)
        FinishWrite(0);  // cancels the write still in flight and waits for it
    if (m_hWrite != INVALID_HANDLE_VALUE)
        CloseHandle(m_hWrite);
    m_hWrite = INVALID_HANDLE_VALUE;
    LeaveCriticalSection(&m_csWrite);
    // The reader thread has left Read before the protocol closes its device, so no read is
    // pending here.
    if (m_hRead != INVALID_HANDLE_VALUE)
        CloseHandle(m_hRead);
    m_hRead = INVALID_HANDLE_VALUE;
    for (OVERLAPPED* ov : {&m_ovWrite, &m_ovRead}) {
        if (ov->hEvent)
            CloseHandle(ov->hEvent);
        ov->hEvent = nullptr;
    }
    m_bOpen = 0;
}

uint8_t* CHidBase::Read()
{
    if (m_hRead == INVALID_HANDLE_VALUE)
        return nullptr;
    ResetEvent(m_ovRead.hEvent);
    memset(m_ReadBuf, 0, sizeof(m_ReadBuf));
    DWORD got = 0;
    if (!ReadFile(m_hRead, m_ReadBuf, m_nInLen, nullptr, &m_ovRead) && GetLastError() != ERROR_IO_PENDING)
        return nullptr;
    // Completion sets the event; CancelRead ends the wait by cancelling the read itself, so the
    // read never outlives this call.
    if (!GetOverlappedResult(m_hRead, &m_ovRead, &got, TRUE) || got < 2)
        return nullptr;
    return m_ReadBuf + 1;
}

void CHidBase::CancelRead()
{
    if (m_hRead != INVALID_HANDLE_VALUE)
        CancelIoEx(m_hRead, &m_ovRead);
}

bool CHidBase::FinishWrite(DWORD waitMs)
{
    DWORD done = 0;
    if (WaitForSingleObject(m_ovWrite.hEvent, waitMs) != WAIT_OBJECT_0)
        CancelIoEx(m_hWrite, &m_ovWrite);
    const bool ok = GetOverlappedResult(m_hWrite, &m_ovWrite, &done, TRUE) != 0;
    m_bWritePending = false;
    return ok;
}

int CHidBase::Write(const uint8_t* payload, int n)
{
    if (!payload || n <= 0)
        return 0;
    EnterCriticalSection(&m_csWrite);
    int result = 0;
    if (m_hWrite != INVALID_HANDLE_VALUE && n <= m_nOutLen - 1) {
        if (m_bWritePending)
            FinishWrite(kWriteDrainMs);
        ResetEvent(m_ovWrite.hEvent);
        memset(m_WriteBuf, 0, sizeof(m_WriteBuf));
        memcpy(m_WriteBuf + 1, payload, n);
        if (WriteFile(m_hWrite, m_WriteBuf, m_nOutLen, nullptr, &m_ovWrite)) {
            result = 1;
            m_bWritePending = true;  // completed, but its result is still to be collected
        } else if (GetLastError() == ERROR_IO_PENDING) {
            result = 1;
            m_bWritePending = true;
        }
    }
    LeaveCriticalSection(&m_csWrite);
    return result;
}

int CHidBase::FindPaths(uint16_t vid, uint16_t pid, wchar_t (*paths)[PATH_CHARS])
{
    GUID hidGuid;
    HidD_GetHidGuid(&hidGuid);
    int count = 0;
    HDEVINFO set = SetupDiGetClassDevsW(&hidGuid, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    if (set != INVALID_HANDLE_VALUE) {
        SP_DEVICE_INTERFACE_DATA itf;
        itf.cbSize = sizeof(itf);
        for (DWORD i = 0; SetupDiEnumDeviceInterfaces(set, nullptr, &hidGuid, i, &itf); ++i) {
            union {
                SP_DEVICE_INTERFACE_DETAIL_DATA_W detail;
                BYTE room[sizeof(DWORD) + PATH_CHARS * 2 * sizeof(wchar_t)];
            } buf;
            buf.detail.cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
            if (!SetupDiGetDeviceInterfaceDetailW(set, &itf, &buf.detail, sizeof(buf), nullptr, nullptr))
                continue;
            HANDLE h = OpenShared(buf.detail.DevicePath, GENERIC_READ | GENERIC_WRITE);
            if (h == INVALID_HANDLE_VALUE)
                continue;
            uint16_t v = 0, p = 0;
            const bool match = QueryIds(h, buf.detail.DevicePath, &v, &p) && v == vid && p == pid;
            CloseHandle(h);
            if (!match)
                continue;
            if (paths && count < MAX_PATHS)
                lstrcpynW(paths[count], buf.detail.DevicePath, PATH_CHARS);
            ++count;
        }
        SetupDiDestroyDeviceInfoList(set);
    }
    return count + CHidSimPaths::Append(vid, pid, paths, count < MAX_PATHS ? count : MAX_PATHS, MAX_PATHS);
}

int CHidBase::RegisterNotification(HWND hWnd)
{
    int removed = 1;
    if (g_hDevNotify) {
        removed = UnregisterDeviceNotification(g_hDevNotify) ? 1 : 0;
        g_hDevNotify = nullptr;
    }
    CHidSimPaths::SetNotifyWindow(nullptr);
    if (!IsWindow(hWnd))
        return hWnd ? 0 : removed;
    DEV_BROADCAST_DEVICEINTERFACE_W filter;
    memset(&filter, 0, sizeof(filter));
    filter.dbcc_size = sizeof(filter);
    filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    HidD_GetHidGuid(&filter.dbcc_classguid);
    g_hDevNotify = RegisterDeviceNotificationW(hWnd, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
    CHidSimPaths::SetNotifyWindow(hWnd);
    return g_hDevNotify ? 1 : 0;
}
