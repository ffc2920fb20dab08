/*
 * Reads and updates the shared card table on behalf of a device search and open. Append, Lookup
 * and SetNotifyWindow each open their own view of the table for the length of the call. Between
 * calls only the registered window and the kept section handle remain, as file globals without a
 * lock.
 */
#include "HidSimPaths.h"

#include <cwchar>

#include "SimCardTable.h"

namespace {

using TableView = SimCardTable::View;

// The search for a terminating zero comes before lstrcmpiW, which would otherwise run past the end
// of szPath on an unterminated slot.
bool SlotHasPath(const SimCardTable::Slot& slot, const wchar_t* path)
{
    return slot.nState == SimCardTable::kSlotPlugged && CHidSimPaths::IsSimPath(slot.szPath) &&
           wmemchr(slot.szPath, 0, SimCardTable::kPathChars) && lstrcmpiW(slot.szPath, path) == 0;
}

// The section stays open while this process has a window registered, so that a simulator that
// starts later still finds the window.
HANDLE g_hKeptSection = nullptr;
HWND g_hNotifyWnd = nullptr;

}  // namespace

bool CHidSimPaths::IsSimPath(const wchar_t* path)
{
    const size_t n = wcslen(SimCardTable::kPathPrefix);
    return path && _wcsnicmp(path, SimCardTable::kPathPrefix, n) == 0;
}

int CHidSimPaths::Append(uint16_t vid, uint16_t pid, wchar_t (*paths)[260], int filled, int maxPaths)
{
    TableView table(false);
    if (!table)
        return 0;
    int found = 0;
    for (const SimCardTable::Slot& slot : table->Cards) {
        if (slot.nState != SimCardTable::kSlotPlugged || slot.wVID != vid || slot.wPID != pid)
            continue;
        if (!IsSimPath(slot.szPath) || !wmemchr(slot.szPath, 0, SimCardTable::kPathChars))
            continue;
        // Earlier entries stay untouched: with filled 2 and maxPaths 3, the first match goes to
        // paths[2], a second one is only counted, and the result is 2.
        if (paths && filled + found < maxPaths)
            lstrcpynW(paths[filled + found], slot.szPath, 260);
        ++found;
    }
    return found;
}

bool CHidSimPaths::Lookup(const wchar_t* path, int* inLen, int* outLen, uint16_t* vid, uint16_t* pid)
{
    if (!IsSimPath(path))
        return false;
    TableView table(false);
    if (!table)
        return false;
    for (const SimCardTable::Slot& slot : table->Cards) {
        if (!SlotHasPath(slot, path))
            continue;
        // The outputs are written only on a match, and a null pointer skips that value.
        if (inLen)
            *inLen = slot.wInLen;
        if (outLen)
            *outLen = slot.wOutLen;
        if (vid)
            *vid = slot.wVID;
        if (pid)
            *pid = slot.wPID;
        return true;
    }
    return false;
}

void CHidSimPaths::SetNotifyWindow(HWND hWnd)
{
    TableView table(hWnd != nullptr);
    if (table) {
        // The old entry is cleared first, so that registering again does not leave this process
        // with two entries.
        for (uint32_t& w : table->hWindows)
            if (g_hNotifyWnd && w == HandleToULong(g_hNotifyWnd))
                w = 0;
        // Takes the first entry that is empty or names a window that no longer exists, then stops,
        // so that the window is entered once.
        for (uint32_t& w : table->hWindows) {
            if (hWnd && (w == 0 || !IsWindow(static_cast<HWND>(ULongToHandle(w))))) {
                w = HandleToULong(hWnd);
                break;
            }
        }
    }
    g_hNotifyWnd = hWnd;
    // Opened once: changing from one window to another keeps the same handle, and only a null
    // window closes it.
    if (hWnd && !g_hKeptSection)
        g_hKeptSection = OpenFileMappingW(FILE_MAP_READ, FALSE, SimCardTable::kSectionName);
    if (!hWnd && g_hKeptSection) {
        CloseHandle(g_hKeptSection);
        g_hKeptSection = nullptr;
    }
}
