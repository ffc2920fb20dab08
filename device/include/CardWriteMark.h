#pragma once
// The mark that every program on the system sees on one card while firmware goes to it: a named
// mutex per card (its HID path, case ignored), held by the thread that writes from before the
// image's first block until the card's last restart has been checked. The control panel, the rack
// and the compact program look for it before they talk to a card over HID and leave a marked
// card alone until it is gone. The process that set a mark is not kept out by it: it connects
// the card again after each restart. A process that ends takes its marks with it (the system
// abandons the mutex), so a crashed writer never locks a card out.
//
// Besides its card's mark a writer holds one of a few shared slots, so a program that knows no
// card path (the shim that ends programs) sees that some card is being written, also while that
// card restarts and is gone from the system for a moment. With its slot the writer counts its
// progress (each block of an image, each restart and reconnect), so the shim can tell a long write
// from a writer that has stopped moving.
//
// Threads: Set, NoteProgress and Release on the writing thread (the mutexes are that thread's);
// IsHeldElsewhere, IsAnyCardMarked and MarkedProgress on any thread. The marks this process holds are kept in one list per module that compiles this
// source, so a program asks the same module that set its marks.
#include <windows.h>

#include "DorvaneExport.h"

class DORVANE_API CCardWriteMark {
public:
    enum { NAME_CHARS = 48 };

    CCardWriteMark();
    ~CCardWriteMark();
    CCardWriteMark(const CCardWriteMark&) = delete;
    CCardWriteMark& operator=(const CCardWriteMark&) = delete;

    // Marks the card at path (an earlier mark of this object goes first); waits at most boundMs
    // for another program's mark on it to go. false when the card could not be marked.
    bool Set(const wchar_t* path, DWORD boundMs);
    void Release();
    bool IsSet() const { return m_hMutex != nullptr; }
    // The write moved on (a block sent, a restart waited for, the card found again).
    void NoteProgress();

    // Whether a process other than this one marks the card at path now.
    static bool IsHeldElsewhere(const wchar_t* path);
    // Whether a thread other than the caller marks any card now.
    static bool IsAnyCardMarked();
    // A count that changes whenever a writer of a marked card notes progress.
    static LONG MarkedProgress();

private:
    static void NameFor(const wchar_t* path, wchar_t (&name)[NAME_CHARS]);

    static void SlotName(int slot, wchar_t (&name)[NAME_CHARS]);
    static void ProgressName(int slot, wchar_t (&name)[NAME_CHARS]);
    // Whether another thread holds the slot, or the named mutex, now.
    static bool IsSlotHeld(int slot);
    static bool IsHeldByOtherThread(const wchar_t* name);
    void TakeSlot();

    HANDLE m_hMutex;     // owned by the thread that set the mark
    HANDLE m_hSlot;      // the shared slot held with it, when one was free
    HANDLE m_hProgress;  // the slot's progress count, shared memory
    volatile LONG* m_pProgress;
    wchar_t m_szName[NAME_CHARS];
};
