#pragma once
// The card as the firmware update sees it: find the attached cards and open the only one, run
// the protocol's actions and information queries on it, close it. The control panel serves it
// from its HID device list, the compact program from its device library.
//
// Threads: one user at a time (the update's workers, one after the other). An open card stays
// the user's alone until Close: no one else may close or replace it meanwhile, and Close is
// called on the thread that opened it.
#include <cstdint>
#include <windows.h>

class IFirmwareDevice {
public:
    enum EOpen { OPEN_OK = 0, OPEN_NO_DEVICE, OPEN_MANY_DEVICES, OPEN_FAILED };

    virtual ~IFirmwareDevice() = default;
    // Closes what is open, finds the cards and opens the only one.
    virtual EOpen OpenSingle() = 0;
    // The protocol's action (0 mode, 1 bulk write, 2 information request); FALSE without a card.
    virtual BOOL DoAction(unsigned kind, uintptr_t arg, int len) = 0;
    // Told after each block of an image the card took: (blocks in all, blocks taken, user).
    typedef void (*PFN_BLOCK_WRITTEN)(int total, int done, void* user);
    // The bulk write (action 1) of one image, telling each block on the writing thread as it
    // goes: an image is some two thousand exchanges, minutes on a slow card. A card that cannot
    // tell its blocks writes the image as the action does.
    virtual BOOL WriteImage(const uint8_t* data, int len, PFN_BLOCK_WRITTEN blockWritten, void* user)
    {
        (void)blockWritten;
        (void)user;
        return DoAction(1, reinterpret_cast<uintptr_t>(data), len);
    }
    // One byte of the information of the given kind; FALSE without a card.
    virtual BOOL GetInfoByte(int kind, uint8_t* out) = 0;
    virtual void Close() = 0;
    // The system-wide mark on the open card (CCardWriteMark): set before an image's first block,
    // kept across the card's restarts, released once the write has ended, on the writing thread.
    // false when the card cannot be marked (another program writes to it). A mark already set
    // is kept. A device that no other program can reach needs none.
    virtual bool SetWriteMark() { return true; }
    // The write moved on (a block, a restart wait, a reconnect): others that wait for the mark
    // see it is not stuck. Writing thread.
    virtual void NoteWriteProgress() {}
    virtual void ReleaseWriteMark() {}
    // How long a mark waits for another program's look at the card (it takes the card's mark for
    // a moment) before the card counts as written by someone else.
    static const DWORD kMarkProbeWaitMs = 2000;
    // Arrival and removal notices of cards go to the window from now on (null: to none). A
    // device whose owner keeps it connected by itself has nothing to register.
    virtual BOOL WatchDeviceChanges(HWND) { return FALSE; }
};
