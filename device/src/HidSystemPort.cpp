/*
 * Finds the system's HID devices by VID and PID, reads their report lengths and registers a window
 * for their arrival and removal notices. FindPaths opens each listed interface briefly to ask its
 * IDs and closes it again, whereas GetReportLengths works on a handle the caller already holds.
 * The notification handle is the only state used between calls.
 */
#include "HidSystemPort.h"

#include <windows.h>
#include <dbt.h>
// The HID headers of the toolchain declare their functions without C linkage.
extern "C" {
#include <hidsdi.h>
}
#include <setupapi.h>

namespace {

// Enumeration only reads attributes, so it asks for no read or write access: a device that
// another program holds open exclusively is still listed.
HANDLE OpenForAttributes(const wchar_t* path)
{
    return CreateFileW(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
}

}  // namespace

bool CHidSystemPort::GetIds(HANDLE h, uint16_t* vid, uint16_t* pid)
{
    HIDD_ATTRIBUTES attr;
    // The structure's size has to be filled in before the call, which uses it to check the
    // caller's layout.
    attr.Size = sizeof(attr);
    if (!HidD_GetAttributes(h, &attr))
        return false;
    *vid = attr.VendorID;
    *pid = attr.ProductID;
    return true;
}

int CHidSystemPort::FindPaths(uint16_t vid, uint16_t pid, wchar_t (*paths)[PATH_CHARS], int maxPaths)
{
    GUID hidGuid;
    HidD_GetHidGuid(&hidGuid);
    HDEVINFO set = SetupDiGetClassDevsW(&hidGuid, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    if (set == INVALID_HANDLE_VALUE)
        return 0;
    int count = 0;
    SP_DEVICE_INTERFACE_DATA itf;
    itf.cbSize = sizeof(itf);
    // The loop ends when the enumeration has no interface at index i. An interface that cannot be
    // read or opened is skipped, so one bad device does not end the search.
    for (DWORD i = 0; SetupDiEnumDeviceInterfaces(set, nullptr, &hidGuid, i, &itf); ++i) {
        // The detail structure ends in a path of variable length, so the union gives it room for
        // PATH_CHARS * 2 wide characters after the size field.
        union {
            SP_DEVICE_INTERFACE_DETAIL_DATA_W detail;
            BYTE room[sizeof(DWORD) + PATH_CHARS * 2 * sizeof(wchar_t)];
        } buf;
        // This is the size of the fixed structure, not of the whole buffer, which is passed
        // separately in the call below.
        buf.detail.cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
        if (!SetupDiGetDeviceInterfaceDetailW(set, &itf, &buf.detail, sizeof(buf), nullptr, nullptr))
            continue;
        HANDLE h = OpenForAttributes(buf.detail.DevicePath);
        if (h == INVALID_HANDLE_VALUE)
            continue;
        uint16_t v = 0, p = 0;
        const bool match = GetIds(h, &v, &p) && v == vid && p == pid;
        CloseHandle(h);
        if (!match)
            continue;
        if (paths && count < maxPaths)
            lstrcpynW(paths[count], buf.detail.DevicePath, PATH_CHARS);
        ++count;
    }
    SetupDiDestroyDeviceInfoList(set);
    return count;
}

bool CHidSystemPort::GetReportLengths(HANDLE h, const wchar_t*, int* inLen, int* outLen)
{
    PHIDP_PREPARSED_DATA data = nullptr;
    if (!HidD_GetPreparsedData(h, &data))
        return false;
    HIDP_CAPS caps;
    const bool ok = HidP_GetCaps(data, &caps) == HIDP_STATUS_SUCCESS;
    // Freed whether or not the capabilities could be read; caps is a separate copy and stays valid
    // afterwards.
    HidD_FreePreparsedData(data);
    if (ok) {
        *inLen = caps.InputReportByteLength;
        *outLen = caps.OutputReportByteLength;
    }
    return ok;
}

int CHidSystemPort::RegisterNotification(HWND hWnd)
{
    // Starts at 1 so that unregistering with nothing registered counts as success.
    int removed = 1;
    if (m_hDevNotify) {
        removed = UnregisterDeviceNotification(m_hDevNotify) ? 1 : 0;
        m_hDevNotify = nullptr;
    }
    // The old registration is already gone at this point. A null hWnd returns how its removal
    // went, a dead window handle returns 0.
    if (!IsWindow(hWnd))
        return hWnd ? 0 : removed;
    DEV_BROADCAST_DEVICEINTERFACE_W filter;
    memset(&filter, 0, sizeof(filter));
    filter.dbcc_size = sizeof(filter);
    filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    // The class GUID limits the notices to HID interfaces.
    HidD_GetHidGuid(&filter.dbcc_classguid);
    m_hDevNotify = RegisterDeviceNotificationW(hWnd, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
    return m_hDevNotify ? 1 : 0;
}
