#pragma once
// The control panel's list of plugged cards and its one open protocol object. A use opens the
// card, runs one operation and closes it again; nothing stays open between uses.
//
// Threads: the UI thread (probes, mode commands) and a firmware upgrade worker share one list.
// Every function below takes the list's lock; a caller that opens, uses and closes the card holds
// a CCriticalSectionLock on `lock` for the whole use, so no other thread closes or replaces the
// protocol object under it. The lock is recursive: the functions may be called while it is held.
// The UI thread never waits for it (a firmware write holds it for a whole bulk write): it takes it
// only with CCriticalSectionLock::TRY and leaves the card alone while Owns() is false.
#include <cstdint>
#include <windows.h>

#include <CriticalSectionLock.h>

#include "CardConstants.h"
#include "PanelProtocolQX47.h"

struct SHidDeviceList {
    enum { MAX_DEVICES = 10, PATH_CHARS = 260 };

    SHidDeviceList();
    ~SHidDeviceList();
    SHidDeviceList(const SHidDeviceList&) = delete;
    SHidDeviceList& operator=(const SHidDeviceList&) = delete;

    int32_t nCount = 0;
    wchar_t szPaths[MAX_DEVICES][PATH_CHARS] = {};
    PanelHid::CProtocolQX47* pProtocol = nullptr;
    uint16_t wVid = CardConstants::kQx47Vid;
    uint16_t wPid = CardConstants::kQx47Pid;
    CRITICAL_SECTION lock;
};

// Paths of the plugged cards with this VID and PID: copies at most ten (paths may be null) and
// returns how many match, which may exceed ten.
int FindHidDevices(wchar_t (*paths)[SHidDeviceList::PATH_CHARS], uint16_t vid = CardConstants::kQx47Vid,
                   uint16_t pid = CardConstants::kQx47Pid);
// Fills the list with the cards of its VID and PID; the count, at most ten.
int RefreshHidList(SHidDeviceList& list);
// Opens the card at index (refused when index is not below nCount) with a new protocol object;
// pProtocol stays null when the card cannot be opened, or when another program marks it for a
// firmware write (CCardWriteMark): that card hears nothing from the panel until the mark is gone.
void OpenHidDevice(int index, SHidDeviceList& list);
void CloseHidDevice(SHidDeviceList& list);
// Refreshes the list; whether another program marks one of its cards for a firmware write.
bool IsAnyCardMarked(SHidDeviceList& list);
// GetInfo of one byte of the given kind from the open card; FALSE without one.
BOOL QueryHidInfo(SHidDeviceList& list, uint8_t* out, int kind);
// Registers the window for HID arrival and removal notices, replacing the process's previous
// registration; null only takes the previous one away.
BOOL RegisterHidNotification(HWND hWnd);
