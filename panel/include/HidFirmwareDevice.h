#pragma once
// The firmware update's card, served from the control panel's HID device list. From a successful
// OpenSingle to Close the list's lock stays held, so the panel's probes and mode commands on
// other threads wait instead of closing or replacing the protocol object in use; between the
// uses (while the card restarts) the list is free.
//
// Threads: OpenSingle and Close on the same thread (the lock is a critical section).
#include <CardWriteMark.h>

#include "FirmwareDevice.h"
#include "HidDeviceList.h"

class CHidFirmwareDevice : public IFirmwareDevice {
public:
    explicit CHidFirmwareDevice(SHidDeviceList& list) : m_List(list), m_bHeld(false) {}
    ~CHidFirmwareDevice() override { Close(); }

    EOpen OpenSingle() override;
    BOOL DoAction(unsigned kind, uintptr_t arg, int len) override;
    BOOL WriteImage(const uint8_t* data, int len, PFN_BLOCK_WRITTEN blockWritten, void* user) override;
    BOOL GetInfoByte(int kind, uint8_t* out) override;
    void Close() override;
    BOOL WatchDeviceChanges(HWND hWnd) override { return RegisterHidNotification(hWnd); }
    bool SetWriteMark() override;
    void NoteWriteProgress() override { m_mark.NoteProgress(); }
    void ReleaseWriteMark() override { m_mark.Release(); }

private:
    SHidDeviceList& m_List;  // borrowed: the application's list outlives every update
    bool m_bHeld;
    CCardWriteMark m_mark;  // the writing thread's

    CHidFirmwareDevice(const CHidFirmwareDevice&) = delete;
    CHidFirmwareDevice& operator=(const CHidFirmwareDevice&) = delete;
};
