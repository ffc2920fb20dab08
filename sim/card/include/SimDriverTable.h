#pragma once
// How the simulated driver interface library ("audiodrvapi_sim.dll", sim/drvapi) reaches the card
// simulator: a named shared section per simulator process, "Local\QX47SimDriver.<pid>". The
// simulator writes the driver's device count (its plugged cards), the sample rate and the test
// switches; the driver library, loaded into whichever process talks to the card, writes what that
// process holds of the driver (its own entry, as a driver keeps it per handle), the log of its
// calls and the card mixer's cross-point gains, which the simulator's owner reads back.
//
// Which simulator a driver library serves: the one in its own process when there is one (the
// in-process simulator of a test), else the owner of the first plugged card in the simulator's
// announcement table (SimCardTable.h), i.e. the QX47CardSim program.
#include <cstdint>
#include <cwchar>
#include <windows.h>

#include "SharedSectionView.h"
#include "SimProcess.h"

namespace SimDriverTable {

inline constexpr uint32_t kMagic = 0x44374751;  // "QG7D"
inline constexpr uint32_t kVersion = 4;
inline constexpr int kMaxOps = 256;
inline constexpr int kMaxGainCalls = 1024;
inline constexpr int kPoints = 256;  // p 0..1, q 0..7, r 0..1, s 0..7
inline constexpr int kMaxDevices = 16;
inline constexpr int kMaxRates = 8;
inline constexpr int kMaxNotes = 16;
inline constexpr int kNoteBytes = 64;
inline constexpr int kMaxHolders = 8;  // processes holding the driver at once

// Test switches: the matching driver call fails (a refused cross-point write is still logged, and
// the cross-point keeps its gain).
enum : uint32_t { kFailInit = 1, kFailEnumerate = 2, kFailOpen = 4, kFailSetUsbBuffer = 8, kFailSetAsioBuffer = 16,
                  kFailRegisterPnp = 32, kFailSetNotifyEvent = 64, kFailSetGain = 128, kFailDeviceProps = 256 };

// Codes of the driver calls in the log: the operation's slot in the driver object.
enum : uint8_t { kOpInit = 2, kOpRelease = 3, kOpRegisterPnp = 4, kOpUnregisterPnp = 5, kOpEnumerate = 6, kOpCount = 7,
                 kOpOpen = 8, kOpIsOpen = 9, kOpClose = 10, kOpIsPresent = 11, kOpDriverInfo = 12, kOpGetUsbBuffer = 13,
                 kOpSetUsbBuffer = 14, kOpGetAsioBuffer = 15, kOpSetAsioBuffer = 16, kOpMinAsioBuffer = 17,
                 kOpSetNotifyEvent = 18, kOpReadNotification = 19, kOpSampleRate = 24, kOpDeviceProps = 26,
                 kOpGetGain = 27, kOpSetGain = 28 };

struct GainCall {
    uint8_t p, q, r, s;
    uint32_t nGain;
};
static_assert(sizeof(GainCall) == 8);

// The smallest advisable ASIO buffer at one sample rate.
struct MinAsio {
    uint32_t nRate;
    uint32_t nSamples;
};

// One pending driver notification.
struct Note {
    int32_t nType;
    int32_t nLength;
    uint8_t Data[kNoteBytes];
};

// What one process holds of the driver. Kept apart per process, as a driver keeps it per handle:
// one program closing the device, unregistering its window or clearing its event as it ends
// leaves another program's alone.
struct Holder {
    uint32_t nPid;         // 0 = free entry
    uint32_t bDeviceOpen;
    uint32_t nOpenIndex;
    uint32_t hPnpWnd;      // HWND value, 0 = none
    uint32_t nPnpMessage;
    uint32_t nPnpStamp;    // when registered, in the table's order of registrations
    int32_t nNotifyMask;
    uint32_t hEvent;       // HANDLE value in process nPid, 0 = none
    uint32_t nEventStamp;
};
static_assert(sizeof(Holder) == 36);

struct Table {
    uint32_t nMagic;
    uint32_t nVersion;
    // written by the simulator
    uint32_t nDevices;
    uint32_t nSampleRate;
    uint32_t nFailMask;
    uint32_t DriverInfo[4];                // major, minor, sub, build flags
    uint32_t DeviceIds[3];                 // vendor id, product id, revision (BCD)
    wchar_t szSerial[128];
    wchar_t szManufacturer[128];
    wchar_t szProduct[128];
    uint32_t UsbBufferMs[kMaxDevices];     // per device; the driver's setter writes them too
    uint32_t AsioBuffer[kMaxDevices];
    MinAsio MinAsioAt[kMaxRates];          // rate 0 = free entry
    uint32_t nNotesQueued;                 // notifications queued so far; note k is Notes[k % kMaxNotes]
    Note Notes[kMaxNotes];
    // written by the driver library
    uint32_t nNotesTaken;                  // one reader count, whichever process reads
    uint32_t nStamps;                      // registrations so far (windows and events)
    Holder Holders[kMaxHolders];
    uint32_t nOps;        // calls so far; call k is Ops[k % kMaxOps]
    uint32_t nGainCalls;  // cross-point calls so far; call k is GainCalls[k % kMaxGainCalls]
    uint8_t Ops[kMaxOps];
    GainCall GainCalls[kMaxGainCalls];
    uint32_t Gains[kPoints];  // current gain of each cross-point
    wchar_t szApiPath[260];   // the API library path of the last DrvInit
    // written by the simulator: the mixer's resolution (a written gain is kept rounded down to a
    // multiple of it; 0 keeps it exact) and a cross-point that keeps its gain whatever is written
    // (its index + 1; 0 none)
    uint32_t nGainStep;
    uint32_t nStuckPoint;
};
static_assert(sizeof(Table) == 20 + 16 + 12 + 3 * 256 + 2 * 4 * kMaxDevices + 8 * kMaxRates + 4 + 72 * kMaxNotes + 2 * 4 +
                                   36 * kMaxHolders + 2 * 4 + 256 + 8 * 1024 + 4 * 256 + 520 + 8);

inline int PointIndex(uint8_t p, uint8_t q, uint8_t r, uint8_t s)
{
    return p < 2 && q < 8 && r < 2 && s < 8 ? (p * 8 + q) * 16 + r * 8 + s : -1;
}

inline bool Holds(const Holder& h) { return h.bDeviceOpen || h.hPnpWnd || h.hEvent; }

// An entry counts while its process runs: a process that ended lost its handles with it.
inline bool IsLive(const Holder& h) { return h.nPid != 0 && IsSimProcessAlive(h.nPid); }

// The entry of process `pid`, or nullptr when it holds nothing.
inline Holder* HolderOf(Table& table, uint32_t pid)
{
    for (Holder& h : table.Holders)
        if (h.nPid == pid)
            return &h;
    return nullptr;
}

// The entry of process `pid`, taking a free one (or one whose process ended) on first use;
// nullptr when every entry is held by a running process.
inline Holder* TakeHolder(Table& table, uint32_t pid)
{
    if (Holder* mine = HolderOf(table, pid))
        return mine;
    for (Holder& h : table.Holders) {
        if (h.nPid == 0 || !IsSimProcessAlive(h.nPid)) {
            h = Holder{};
            h.nPid = pid;
            return &h;
        }
    }
    return nullptr;
}

// Frees an entry once its process let go of everything.
inline void FreeIfEmpty(Holder& h)
{
    if (!Holds(h))
        h = Holder{};
}

inline void SectionName(uint32_t pid, wchar_t* out, size_t chars) { swprintf(out, chars, L"Local\\QX47SimDriver.%lu", static_cast<unsigned long>(pid)); }
inline void MutexName(uint32_t pid, wchar_t* out, size_t chars) { swprintf(out, chars, L"Local\\QX47SimDriverLock.%lu", static_cast<unsigned long>(pid)); }

// Maps one simulator's section for one use, under its mutex. `create` makes it (the simulator);
// otherwise a missing section gives an empty view.
class View : public SharedSectionView<Table> {
public:
    View(uint32_t pid, bool create) : SharedSectionView<Table>(Name(MutexName, pid).text, Name(SectionName, pid).text, create, kMagic, kVersion) {}

private:
    struct Name {
        Name(void (*make)(uint32_t, wchar_t*, size_t), uint32_t pid) { make(pid, text, 64); }
        wchar_t text[64];
    };
};

}  // namespace SimDriverTable
