#include "CardWriteMark.h"

#include <cstdint>
#include <cwchar>
#include <cwctype>

namespace {

// The marks of this process; a process writes to one card at a time, a few are room enough.
const int kMaxOwnMarks = 8;
// Writers at once on the whole system, each to its own card.
const int kSlots = 8;
// A critical section rather than a slim reader/writer lock: the shipped build runs on Windows XP,
// which has none, and this file is built into the control panel too, which links no window layer.
struct SOwnLock
{
    CRITICAL_SECTION cs;
    SOwnLock() { InitializeCriticalSection(&cs); }
    ~SOwnLock() { DeleteCriticalSection(&cs); }
    SOwnLock(const SOwnLock&) = delete;
    SOwnLock& operator=(const SOwnLock&) = delete;
} g_ownLock;
wchar_t g_ownMarks[kMaxOwnMarks][CCardWriteMark::NAME_CHARS];

bool IsOwnMark(const wchar_t* name)
{
    EnterCriticalSection(&g_ownLock.cs);
    bool own = false;
    for (const auto& mark : g_ownMarks)
        own = own || wcscmp(mark, name) == 0;
    LeaveCriticalSection(&g_ownLock.cs);
    return own;
}

void SetOwnMark(const wchar_t* name, bool own)
{
    EnterCriticalSection(&g_ownLock.cs);
    for (auto& mark : g_ownMarks) {
        if (own ? mark[0] == 0 : wcscmp(mark, name) == 0) {
            lstrcpynW(mark, own ? name : L"", CCardWriteMark::NAME_CHARS);
            break;
        }
    }
    LeaveCriticalSection(&g_ownLock.cs);
}

}  // namespace

CCardWriteMark::CCardWriteMark() : m_hMutex(nullptr), m_hSlot(nullptr), m_hProgress(nullptr), m_pProgress(nullptr)
{
    m_szName[0] = 0;
}

CCardWriteMark::~CCardWriteMark() { Release(); }

// HID paths may not stand in an object name (backslashes): the name carries a digest of the
// path, case folded as the system compares device paths.
void CCardWriteMark::NameFor(const wchar_t* path, wchar_t (&name)[NAME_CHARS])
{
    uint64_t hash = 14695981039346656037ull;
    for (const wchar_t* p = path; *p; ++p) {
        hash ^= static_cast<uint64_t>(towupper(*p));
        hash *= 1099511628211ull;
    }
    swprintf(name, NAME_CHARS, L"QX47CardFirmwareWrite-%08lX%08lX", static_cast<unsigned long>(hash >> 32),
             static_cast<unsigned long>(hash & 0xFFFFFFFFu));
}

bool CCardWriteMark::Set(const wchar_t* path, DWORD boundMs)
{
    Release();
    if (!path || !path[0])
        return false;
    NameFor(path, m_szName);
    m_hMutex = CreateMutexW(nullptr, FALSE, m_szName);
    const DWORD wait = m_hMutex ? WaitForSingleObject(m_hMutex, boundMs) : WAIT_FAILED;
    if (wait != WAIT_OBJECT_0 && wait != WAIT_ABANDONED) {
        if (m_hMutex)
            CloseHandle(m_hMutex);
        m_hMutex = nullptr;
        m_szName[0] = 0;
        return false;
    }
    SetOwnMark(m_szName, true);
    TakeSlot();
    return true;
}

void CCardWriteMark::SlotName(int slot, wchar_t (&name)[NAME_CHARS])
{
    swprintf(name, NAME_CHARS, L"QX47CardFirmwareWriting-%d", slot);
}

void CCardWriteMark::ProgressName(int slot, wchar_t (&name)[NAME_CHARS])
{
    swprintf(name, NAME_CHARS, L"QX47CardFirmwareProgress-%d", slot);
}

bool CCardWriteMark::IsSlotHeld(int slot)
{
    wchar_t name[NAME_CHARS];
    SlotName(slot, name);
    return IsHeldByOtherThread(name);
}

// Free (or left by a writer that ended) when it can be taken at once.
bool CCardWriteMark::IsHeldByOtherThread(const wchar_t* name)
{
    HANDLE hMutex = OpenMutexW(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE, name);
    if (!hMutex)
        return false;
    const DWORD wait = WaitForSingleObject(hMutex, 0);
    if (wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED)
        ReleaseMutex(hMutex);
    CloseHandle(hMutex);
    return wait == WAIT_TIMEOUT;
}

// Eight writers at once are more than the system ever sees; with every slot taken the card's own
// mark still keeps the programs away, only the shim cannot tell.
void CCardWriteMark::TakeSlot()
{
    for (int slot = 0; slot < kSlots && !m_hSlot; ++slot) {
        wchar_t name[NAME_CHARS];
        SlotName(slot, name);
        HANDLE hSlot = CreateMutexW(nullptr, FALSE, name);
        const DWORD wait = hSlot ? WaitForSingleObject(hSlot, 0) : WAIT_FAILED;
        if (wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED) {
            m_hSlot = hSlot;
            ProgressName(slot, name);
            m_hProgress = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(LONG), name);
            m_pProgress = m_hProgress ? static_cast<volatile LONG*>(MapViewOfFile(m_hProgress, FILE_MAP_WRITE, 0, 0, sizeof(LONG)))
                                      : nullptr;
        } else if (hSlot) {
            CloseHandle(hSlot);
        }
    }
}

void CCardWriteMark::NoteProgress()
{
    if (m_pProgress)
        InterlockedIncrement(m_pProgress);
}

void CCardWriteMark::Release()
{
    if (!m_hMutex)
        return;
    SetOwnMark(m_szName, false);
    if (m_pProgress)
        UnmapViewOfFile(const_cast<LONG*>(m_pProgress));
    if (m_hProgress)
        CloseHandle(m_hProgress);
    m_pProgress = nullptr;
    m_hProgress = nullptr;
    if (m_hSlot) {
        ReleaseMutex(m_hSlot);
        CloseHandle(m_hSlot);
        m_hSlot = nullptr;
    }
    ReleaseMutex(m_hMutex);
    CloseHandle(m_hMutex);
    m_hMutex = nullptr;
    m_szName[0] = 0;
}

bool CCardWriteMark::IsHeldElsewhere(const wchar_t* path)
{
    if (!path || !path[0])
        return false;
    wchar_t name[NAME_CHARS];
    NameFor(path, name);
    return !IsOwnMark(name) && IsHeldByOtherThread(name);
}

bool CCardWriteMark::IsAnyCardMarked()
{
    for (int slot = 0; slot < kSlots; ++slot)
        if (IsSlotHeld(slot))
            return true;
    return false;
}

LONG CCardWriteMark::MarkedProgress()
{
    LONG sum = 0;
    for (int slot = 0; slot < kSlots; ++slot) {
        if (!IsSlotHeld(slot))
            continue;
        wchar_t name[NAME_CHARS];
        ProgressName(slot, name);
        HANDLE hProgress = OpenFileMappingW(FILE_MAP_READ, FALSE, name);
        if (!hProgress)
            continue;
        if (const LONG* count = static_cast<const LONG*>(MapViewOfFile(hProgress, FILE_MAP_READ, 0, 0, sizeof(LONG)))) {
            sum += *reinterpret_cast<const volatile LONG*>(count);
            UnmapViewOfFile(count);
        }
        CloseHandle(hProgress);
    }
    return sum;
}
