/*
 * Finds the HID devices that match one vendor and product ID, keeps their paths in a list and
 * holds at most one of them open. RefreshHidList fills the list, and OpenHidDevice then takes an
 * index into it. The functions that use the list hold its critical section, which one thread may
 * enter again, so they can call each other while holding it.
 */
#include "HidDeviceList.h"

#include <cstring>

#include "CardWriteMark.h"
#include "HidPorts.h"

SHidDeviceList::SHidDeviceList() { InitializeCriticalSection(&lock); }

SHidDeviceList::~SHidDeviceList()
{
    // Closing enters the lock, so it has to come before the lock is deleted.
    CloseHidDevice(*this);
    DeleteCriticalSection(&lock);
}

int FindHidDevices(wchar_t (*paths)[SHidDeviceList::PATH_CHARS], uint16_t vid, uint16_t pid)
{
    return CHidPorts::System().FindPaths(vid, pid, paths, SHidDeviceList::MAX_DEVICES);
}

int RefreshHidList(SHidDeviceList& list)
{
    CCriticalSectionLock hold(list.lock);
    memset(list.szPaths, 0, sizeof(list.szPaths));
    const int found = FindHidDevices(list.szPaths, list.wVid, list.wPid);
    // The cap keeps nCount from reaching past szPaths if the search reports more matches than fit.
    list.nCount = found < SHidDeviceList::MAX_DEVICES ? found : SHidDeviceList::MAX_DEVICES;
    return list.nCount;
}

void OpenHidDevice(int index, SHidDeviceList& list)
{
    CCriticalSectionLock hold(list.lock);
    if (index < 0 || index >= list.nCount)
        return;
    CloseHidDevice(list);
    if (CCardWriteMark::IsHeldElsewhere(list.szPaths[index]))
        return;
    PanelHid::CProtocolQX47* protocol = new PanelHid::CProtocolQX47();
    if (!protocol->Init(list.wVid, list.wPid, list.szPaths[index]) || !protocol->Open()) {
        protocol->Close();
        delete protocol;
        return;
    }
    // Set only after Init and Open both succeed, so a null pProtocol after the call means that
    // nothing was opened.
    list.pProtocol = protocol;
}

void CloseHidDevice(SHidDeviceList& list)
{
    CCriticalSectionLock hold(list.lock);
    if (!list.pProtocol)
        return;
    list.pProtocol->Close();
    delete list.pProtocol;
    list.pProtocol = nullptr;
}

BOOL QueryHidInfo(SHidDeviceList& list, uint8_t* out, int kind)
{
    CCriticalSectionLock hold(list.lock);
    return list.pProtocol ? list.pProtocol->GetInfo(kind, out, 1) : FALSE;
}

bool IsAnyCardMarked(SHidDeviceList& list)
{
    CCriticalSectionLock hold(list.lock);
    RefreshHidList(list);
    for (int i = 0; i < list.nCount; ++i)
        if (CCardWriteMark::IsHeldElsewhere(list.szPaths[i]))
            return true;
    return false;
}

BOOL RegisterHidNotification(HWND hWnd) { return CHidPorts::RegisterNotification(hWnd) ? TRUE : FALSE; }
