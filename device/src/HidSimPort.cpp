/*
 * Finds simulated cards in the shared table and answers for their paths, while report lengths of
 * other paths are asked of the system's port. Table views last for one call. The object itself
 * keeps the registered window and a section handle, which RegisterNotification sets and replaces
 * together.
 */
#include "HidSimPort.h"

#include <cwchar>

#include "HidPorts.h"
#include "SimCardTable.h"

namespace {

// A slot counts only when its path is terminated within the array, so the callers can pass szPath
// on to string functions.
bool IsPluggedSlot(const SimCardTable::Slot& slot)
{
    return slot.nState == SimCardTable::kSlotPlugged && wmemchr(slot.szPath, 0, SimCardTable::kPathChars) &&
           CHidSimPort::IsSimPath(slot.szPath);
}

}  // namespace

// Covers an object that is destroyed while a window is still registered and the section is
// therefore still held.
CHidSimPort::~CHidSimPort()
{
    if (m_hKeptSection)
        CloseHandle(m_hKeptSection);
}

bool CHidSimPort::IsSimPath(const wchar_t* path)
{
    const size_t n = wcslen(SimCardTable::kPathPrefix);
    return path && _wcsnicmp(path, SimCardTable::kPathPrefix, n) == 0;
}

int CHidSimPort::FindPaths(uint16_t vid, uint16_t pid, wchar_t (*paths)[PATH_CHARS], int maxPaths)
{
    SimCardTable::View table(false);
    if (!table)
        return 0;
    int found = 0;
    for (const SimCardTable::Slot& slot : table->Cards) {
        if (!IsPluggedSlot(slot) || slot.wVID != vid || slot.wPID != pid)
            continue;
        // With null paths or a full array the match is still counted: three matches with maxPaths
        // 2 copy two paths and return 3.
        if (paths && found < maxPaths)
            lstrcpynW(paths[found], slot.szPath, PATH_CHARS);
        ++found;
    }
    return found;
}

// For a simulated path the handle is not used: the lengths come from the slot with the same path,
// compared without regard to case. When no slot matches, inLen and outLen stay as they were.
bool CHidSimPort::GetReportLengths(HANDLE h, const wchar_t* path, int* inLen, int* outLen)
{
    // Any other path is a HID interface of the system: its own capabilities tell.
    if (!IsSimPath(path))
        return CHidPorts::System().GetReportLengths(h, path, inLen, outLen);
    SimCardTable::View table(false);
    if (!table)
        return false;
    for (const SimCardTable::Slot& slot : table->Cards) {
        if (!IsPluggedSlot(slot) || lstrcmpiW(slot.szPath, path) != 0)
            continue;
        *inLen = slot.wInLen;
        *outLen = slot.wOutLen;
        return true;
    }
    return false;
}

int CHidSimPort::RegisterNotification(HWND hWnd)
{
    const HWND previous = m_hNotifyWnd;
    // A handle that is no longer a window becomes null here, so it removes the previous
    // registration just as a null hWnd does.
    m_hNotifyWnd = IsWindow(hWnd) ? hWnd : nullptr;
    if (!previous && !m_hNotifyWnd)
        return hWnd ? 0 : 1;  // nothing registered and nothing to register: the table is not touched
    SimCardTable::View table(m_hNotifyWnd != nullptr);
    if (table) {
        // Clearing comes before the search below, so the entry just given up can be taken again by
        // the new window.
        for (uint32_t& w : table->hWindows)
            if (previous && w == HandleToULong(previous))
                w = 0;
        for (uint32_t& w : table->hWindows) {
            if (m_hNotifyWnd && (w == 0 || !IsWindow(static_cast<HWND>(ULongToHandle(w))))) {
                w = HandleToULong(m_hNotifyWnd);
                break;
            }
        }
    }
    if (m_hNotifyWnd && !m_hKeptSection)
        m_hKeptSection = OpenFileMappingW(FILE_MAP_READ, FALSE, SimCardTable::kSectionName);
    if (!m_hNotifyWnd && m_hKeptSection) {
        CloseHandle(m_hKeptSection);
        m_hKeptSection = nullptr;
    }
    // Only a null hWnd was a request to unregister and gives 1; a dead window handle gives 0,
    // although the old registration was dropped too.
    if (!m_hNotifyWnd)
        return hWnd ? 0 : 1;
    return table ? 1 : 0;
}
