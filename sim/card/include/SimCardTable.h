#pragma once
// The table through which card simulators announce the cards they serve, in a named
// shared-memory section of the user's session; the simulators write it. The simulated driver
// interface library finds the simulator that serves a plugged card by it. Programs reach the
// cards through the system's HID stack (SimHidDevice.h), never through this table.
#include <cstdint>
#include <windows.h>

#include "SharedSectionView.h"

namespace SimCardTable {

inline constexpr wchar_t kSectionName[] = L"Local\\QX47CardSimTable";
inline constexpr wchar_t kMutexName[] = L"Local\\QX47CardSimTableLock";
inline constexpr wchar_t kPathPrefix[] = L"\\\\.\\pipe\\QX47SimCard#";
inline constexpr uint32_t kMagic = 0x53374751;  // "QG7S"
inline constexpr uint32_t kVersion = 2;
inline constexpr int kMaxCards = 16;
inline constexpr int kPathChars = 160;

enum : uint32_t { kSlotFree = 0, kSlotPlugged = 1, kSlotUnplugged = 2 };

struct Slot {
    uint32_t nState;   // kSlotFree / kSlotPlugged / kSlotUnplugged
    uint16_t wVID;
    uint16_t wPID;
    uint16_t wInLen;   // report lengths including the report ID byte
    uint16_t wOutLen;
    uint32_t nOwnerPid;  // process that serves the card
    wchar_t szPath[kPathChars];
};
static_assert(sizeof(Slot) == 336);

struct Table {
    uint32_t nMagic;
    uint32_t nVersion;
    Slot Cards[kMaxCards];
};
static_assert(sizeof(Table) == 8 + 16 * 336);

// Maps the section for the lifetime of one use, under the table's mutex. `create` makes the
// section when it does not exist yet (a simulator, or a process that registers a window);
// otherwise a missing section gives an empty view.
class View : public SharedSectionView<Table> {
public:
    explicit View(bool create) : SharedSectionView<Table>(kMutexName, kSectionName, create, kMagic, kVersion) {}
};

}  // namespace SimCardTable
