#include "LateBound.h"

#include <atomic>
#include <cstdint>

// No function-local statics here: the thread library's timed waits reach TickCount64 through
// GetTickCount64 (TickImport.cpp), possibly under the loader lock, and a guarded static's
// initialisation takes the thread library's own locks. Every cache is a constant-initialised atomic.
namespace
{
// One function looked up once: 0 not yet, 1 missing, else its address.
class LateProc
{
public:
    constexpr LateProc(LPCWSTR pszModule, LPCSTR pszName) : m_pszModule(pszModule), m_pszName(pszName), m_value(0) {}

    template <class F>
    F Get()
    {
        uintptr_t value = m_value.load(std::memory_order_acquire);
        if (value == 0)
        {
            const FARPROC p = CLateBound::Find(m_pszModule, m_pszName);
            value = p != NULL ? reinterpret_cast<uintptr_t>(p) : 1;
            m_value.store(value, std::memory_order_release);  // two first callers find the same
        }
        return value == 1 ? NULL : reinterpret_cast<F>(value);
    }

private:
    LPCWSTR m_pszModule;
    LPCSTR m_pszName;
    std::atomic<uintptr_t> m_value;
};

typedef ULONGLONG(WINAPI* TickCount64Call)();
typedef VOID(WINAPI* PreciseTimeCall)(LPFILETIME);
typedef BOOL(WINAPI* CancelIoExCall)(HANDLE, LPOVERLAPPED);
typedef int(WINAPI* CompareOrdinalCall)(LPCWCH, int, LPCWCH, int, BOOL);

LateProc g_tickCount64(L"kernel32.dll", "GetTickCount64");
LateProc g_preciseTime(L"kernel32.dll", "GetSystemTimePreciseAsFileTime");
LateProc g_cancelIoEx(L"kernel32.dll", "CancelIoEx");
LateProc g_compareOrdinal(L"kernel32.dll", "CompareStringOrdinal");

// The 64-bit count the fallback last gave (0: none yet). A GetTickCount value that is ahead of
// its low half moves it on, across a wrap-around too; one slightly behind it (read by a thread
// before another thread's newer one was kept) gives the kept value, so the count never goes back.
std::atomic<ULONGLONG> g_ullLastTick(0);

#ifdef QX47_TEST_SWITCHES
std::atomic<DWORD> g_dwTickShift(0);
// 0 not yet read, 1 look-ups as the system answers them, 2 refused as on Windows XP.
std::atomic<int> g_nOldWindows(0);

bool LookUpsRefused()
{
    int state = g_nOldWindows.load(std::memory_order_acquire);
    if (state == 0)
    {
        state = ::GetEnvironmentVariableW(L"QX47_TEST_OLD_WINDOWS", NULL, 0) > 0 ? 2 : 1;
        g_nOldWindows.store(state, std::memory_order_release);
    }
    return state == 2;
}

DWORD RawTickCount() { return ::GetTickCount() + g_dwTickShift.load(std::memory_order_relaxed); }
#else
bool LookUpsRefused() { return false; }
DWORD RawTickCount() { return ::GetTickCount(); }
#endif

ULONGLONG CarriedTickCount()
{
    const DWORD dwNow = RawTickCount();
    ULONGLONG ullLast = g_ullLastTick.load();
    for (;;)
    {
        if (ullLast == 0)
        {
            if (g_ullLastTick.compare_exchange_weak(ullLast, dwNow))
                return dwNow;
            continue;
        }
        const DWORD dwAhead = dwNow - static_cast<DWORD>(ullLast);
        if (dwAhead >= 0x80000000u)
            return ullLast;
        const ULONGLONG ullNext = ullLast + dwAhead;
        if (g_ullLastTick.compare_exchange_weak(ullLast, ullNext))
            return ullNext;
    }
}

// The system's upper case of one code unit, as an ordinal comparison that ignores case uses it
// (not a language's casing).
WCHAR UpperCase(WCHAR ch)
{
    WCHAR upper = ch;
    return ::LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, &ch, 1, &upper, 1) == 1 ? upper : ch;
}

int OwnCompareOrdinal(LPCWSTR pszA, int cchA, LPCWSTR pszB, int cchB, BOOL bIgnoreCase)
{
    if (cchA < 0)
        cchA = ::lstrlenW(pszA);
    if (cchB < 0)
        cchB = ::lstrlenW(pszB);
    const int cchBoth = cchA < cchB ? cchA : cchB;
    for (int i = 0; i < cchBoth; ++i)
    {
        const WCHAR a = bIgnoreCase ? UpperCase(pszA[i]) : pszA[i];
        const WCHAR b = bIgnoreCase ? UpperCase(pszB[i]) : pszB[i];
        if (a != b)
            return a < b ? CSTR_LESS_THAN : CSTR_GREATER_THAN;
    }
    return cchA == cchB ? CSTR_EQUAL : (cchA < cchB ? CSTR_LESS_THAN : CSTR_GREATER_THAN);
}
} // namespace

FARPROC CLateBound::Find(LPCWSTR pszModule, LPCSTR pszName)
{
    if (LookUpsRefused())
        return NULL;
    const HMODULE hModule = ::GetModuleHandleW(pszModule);
    return hModule != NULL ? ::GetProcAddress(hModule, pszName) : NULL;
}

ULONGLONG CLateBound::TickCount64()
{
    const TickCount64Call pCall = g_tickCount64.Get<TickCount64Call>();
    return pCall != NULL ? pCall() : CarriedTickCount();
}

void CLateBound::PreciseSystemTime(FILETIME* pTime)
{
    const PreciseTimeCall pCall = g_preciseTime.Get<PreciseTimeCall>();
    if (pCall != NULL)
        pCall(pTime);
    else
        ::GetSystemTimeAsFileTime(pTime);
}

bool CLateBound::CancelIoEx(HANDLE hFile, OVERLAPPED* pOverlapped)
{
    const CancelIoExCall pCall = g_cancelIoEx.Get<CancelIoExCall>();
    if (pCall == NULL)
        return false;
    pCall(hFile, pOverlapped);
    return true;
}

BOOL CLateBound::CancelOwnIo(HANDLE hFile, OVERLAPPED* pOverlapped)
{
    const CancelIoExCall pCall = g_cancelIoEx.Get<CancelIoExCall>();
    return pCall != NULL ? pCall(hFile, pOverlapped) : ::CancelIo(hFile);
}

int CLateBound::CompareOrdinal(LPCWSTR pszA, int cchA, LPCWSTR pszB, int cchB, BOOL bIgnoreCase)
{
    if (pszA == NULL || pszB == NULL)
    {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const CompareOrdinalCall pCall = g_compareOrdinal.Get<CompareOrdinalCall>();
    return pCall != NULL ? pCall(pszA, cchA, pszB, cchB, bIgnoreCase) : OwnCompareOrdinal(pszA, cchA, pszB, cchB, bIgnoreCase);
}

#ifdef QX47_TEST_SWITCHES
void CLateBound::TestSetTickCount(DWORD dwNow)
{
    g_dwTickShift.store(dwNow - ::GetTickCount());
    g_ullLastTick.store(dwNow);
}
#endif
