// What Windows XP lacks, as the layer and the thread library meet it there: the program runs with
// the test switch QX47_TEST_OLD_WINDOWS (tests/CMakeLists.txt), so every look-up of a function
// that came after XP fails and the stand-ins run: bounded waits across a wrap-around of
// GetTickCount, the window map's lock as a critical section under windows made on many threads,
// thread-exit slots freed by the layer, the settings section's key tree deleted without
// RegDeleteTreeW, and the ordinal string comparison of our own.
#include <gtest/gtest.h>
#include "QxMfc.h"
#include "AfxTestSwitches.h"
#include "ThreadExitSlot.h"
#include "testsupport/WaitFor.h"

#include <LateBound.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
// GetTickCount is this far before its wrap-around when a wait starts.
constexpr DWORD kBeforeWrapMs = 1000;

double SecondsSince(LARGE_INTEGER start)
{
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return double(now.QuadPart - start.QuadPart) / double(frequency.QuadPart);
}

LARGE_INTEGER Now()
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now;
}

// Holds a critical section on its own thread until told to let go.
class CSectionHolder
{
public:
    explicit CSectionHolder(CCriticalSection& section)
        : m_thread([this, &section] {
              section.Lock();
              m_bTaken = true;
              WaitForSingleObject(m_release, 60000);
              section.Unlock();
          })
    {
        EXPECT_TRUE(WaitFor([this] { return m_bTaken.load(); }));
    }
    ~CSectionHolder()
    {
        m_release.SetEvent();
        m_thread.join();
    }
    void Release() { m_release.SetEvent(); }

private:
    CEvent m_release{FALSE, TRUE};
    std::atomic<bool> m_bTaken{false};
    std::thread m_thread;
};

std::atomic<int> g_nFreedOnEndingThread{0};
std::atomic<int> g_nFreed{0};

VOID WINAPI CountFree(void* pValue)
{
    // Freed on the thread whose value it was.
    if (reinterpret_cast<UINT_PTR>(pValue) == GetCurrentThreadId())
        ++g_nFreedOnEndingThread;
    ++g_nFreed;
}

class CSettingsApp : public CWinApp
{
public:
    CSettingsApp() : CWinApp(L"LateBoundFallback") {}
};

const wchar_t kSectionKey[] = L"Software\\QX47 Tests\\LateBoundFallback\\Section";

DWORD CountOf(HKEY hRoot, LPCWSTR pszKey, bool bSubkeys)
{
    HKEY hKey = NULL;
    if (RegOpenKeyExW(hRoot, pszKey, 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return MAXDWORD;
    DWORD nKeys = 0, nValues = 0;
    RegQueryInfoKeyW(hKey, NULL, NULL, NULL, &nKeys, NULL, NULL, &nValues, NULL, NULL, NULL, NULL);
    RegCloseKey(hKey);
    return bSubkeys ? nKeys : nValues;
}

void SetValue(LPCWSTR pszKey, LPCWSTR pszName)
{
    HKEY hKey = NULL;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, pszKey, 0, NULL, 0, KEY_WRITE, NULL, &hKey, NULL));
    const DWORD dwValue = 1;
    RegSetValueExW(hKey, pszName, 0, REG_DWORD, (const BYTE*)&dwValue, sizeof(dwValue));
    RegCloseKey(hKey);
}
} // namespace

TEST(LateBoundFallback, TheSwitchMakesTheSystemLookLikeWindowsXp)
{
    EXPECT_TRUE(CLateBound::Find(L"kernel32.dll", "GetTickCount64") == NULL);
    EXPECT_TRUE(CLateBound::Find(L"kernel32.dll", "AcquireSRWLockShared") == NULL);
    EXPECT_NE(nullptr, GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetTickCount64")) << "Wine has it all the same";
}

// A wait bounded by GetTickCount64 keeps its bound when GetTickCount wraps around during it: a
// critical section's timed lock (the layer's stand-in) and the thread library's timed wait (its
// import of GetTickCount64 is the suite's own). A stand-in without the carry would wait about
// 49 days, or return at once.
TEST(LateBoundFallback, BoundedWaitsKeepTheirBoundAcrossATickCountWrap)
{
    CCriticalSection section;
    {
        CSectionHolder holder(section);
        AfxTestSetTickCount(0xFFFFFFFF - kBeforeWrapMs);
        const LARGE_INTEGER start = Now();
        EXPECT_FALSE(section.Lock(3000)) << "the holder keeps it";
        const double seconds = SecondsSince(start);
        EXPECT_GE(seconds, 2.9);
        EXPECT_LT(seconds, 30.0);
    }
    {
        // Released after the wrap-around: the wait takes it then, within its bound.
        CSectionHolder holder(section);
        AfxTestSetTickCount(0xFFFFFFFF - kBeforeWrapMs);
        CLateBound::TestSetTickCount(0xFFFFFFFF - kBeforeWrapMs);  // this program's count, alike
        std::thread releaser([&] {
            WaitFor([] { return CLateBound::TickCount64() > 0x100000000ull + kBeforeWrapMs; }, 30000);
            holder.Release();
        });
        const LARGE_INTEGER start = Now();
        EXPECT_TRUE(section.Lock(20000));
        EXPECT_LT(SecondsSince(start), 19.0);
        section.Unlock();
        releaser.join();
    }

    // The thread library's timed wait, on a thread of its own so that a wait that lost its bound
    // fails the test instead of hanging it.
    CLateBound::TestSetTickCount(0xFFFFFFFF - kBeforeWrapMs);
    struct Waited
    {
        std::mutex mutex;
        std::condition_variable never;
        std::atomic<double> seconds{-1};
    };
    auto* pWaited = new Waited;  // left behind, with its thread, if the wait never ends
    std::thread waiter([pWaited] {
        const LARGE_INTEGER start = Now();
        std::unique_lock<std::mutex> lock(pWaited->mutex);
        pWaited->never.wait_for(lock, std::chrono::milliseconds(3000));
        pWaited->seconds = SecondsSince(start);
    });
    ASSERT_TRUE(WaitFor([pWaited] { return pWaited->seconds.load() >= 0; }, 30000)) << "the timed wait never ended";
    waiter.join();
    EXPECT_GE(pWaited->seconds.load(), 2.9);
    EXPECT_GT(CLateBound::TickCount64(), 0xFFFFFFFFull) << "the count went on past the wrap-around";
    delete pWaited;
}

// The window map's lock is a critical section here: windows made, found and destroyed on many
// threads at once each stay their own object's, and every one leaves the map.
TEST(LateBoundFallback, WindowsOfManyThreadsKeepTheirObjectsInTheMap)
{
    INT_PTR nBefore = 0;
    AfxGetWindowMapCounts(&nBefore, NULL);
    constexpr int kThreads = 6;
    constexpr int kWindows = 40;
    std::atomic<int> nMismatches{0};
    std::atomic<int> nMade{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([&] {
            std::vector<CWnd*> windows;
            for (int i = 0; i < kWindows; ++i)
            {
                CWnd* pWnd = new CWnd;
                if (!pWnd->CreateEx(0, AfxRegisterWndClass(0), L"", 0, 0, 0, 10, 10, HWND_MESSAGE, NULL))
                {
                    delete pWnd;
                    continue;
                }
                ++nMade;
                windows.push_back(pWnd);
                for (CWnd* pSeen : windows)
                    if (CWnd::FromHandlePermanent(pSeen->m_hWnd) != pSeen)
                        ++nMismatches;
            }
            for (CWnd* pWnd : windows)
            {
                const HWND hWnd = pWnd->m_hWnd;
                pWnd->DestroyWindow();
                if (CWnd::FromHandlePermanent(hWnd) != NULL)
                    ++nMismatches;
                delete pWnd;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(kThreads * kWindows, nMade.load());
    EXPECT_EQ(0, nMismatches.load());
    INT_PTR nAfter = 0;
    AfxGetWindowMapCounts(&nAfter, NULL);
    EXPECT_EQ(nBefore, nAfter);
}

// Without fiber-local slots, a thread-exit slot's value is freed by the layer when its thread
// ends, on that thread, and a thread that set none frees nothing.
TEST(LateBoundFallback, ThreadExitSlotValuesAreFreedWhenTheirThreadEnds)
{
    static CThreadExitSlot slot(CountFree);
    g_nFreed = 0;
    g_nFreedOnEndingThread = 0;
    std::thread setter([] { slot.SetValue(reinterpret_cast<void*>(static_cast<UINT_PTR>(GetCurrentThreadId()))); });
    setter.join();
    std::thread idle([] { EXPECT_EQ(nullptr, slot.GetValue()); });
    idle.join();
    EXPECT_TRUE(WaitFor([] { return g_nFreed.load() == 1; }));
    EXPECT_EQ(1, g_nFreedOnEndingThread.load());
    slot.SetValue(&slot);
    EXPECT_EQ(&slot, slot.GetValue()) << "each thread has its own value";
    slot.SetValue(NULL);
}

// Deleting a settings section without RegDeleteTreeW: its values and its whole tree of subkeys go,
// the section's key stays.
TEST(LateBoundFallback, ASettingsSectionIsDeletedWithItsKeyTree)
{
    CSettingsApp app;
    app.SetRegistryKey(L"QX47 Tests");
    ASSERT_TRUE(app.WriteProfileString(L"Section", L"Name", L"value"));
    ASSERT_TRUE(app.WriteProfileInt(L"Section", L"Count", 3));
    const std::wstring strDeep = std::wstring(kSectionKey) + L"\\Pane\\Deeper";
    SetValue(strDeep.c_str(), L"Inner");
    SetValue((std::wstring(kSectionKey) + L"\\Other").c_str(), L"Other");
    ASSERT_EQ(2u, CountOf(HKEY_CURRENT_USER, kSectionKey, true));

    EXPECT_TRUE(app.WriteProfileString(L"Section", NULL, NULL));
    EXPECT_EQ(0u, CountOf(HKEY_CURRENT_USER, kSectionKey, true)) << "no subkey left";
    EXPECT_EQ(0u, CountOf(HKEY_CURRENT_USER, kSectionKey, false)) << "no value left";
    EXPECT_TRUE(app.GetProfileString(L"Section", L"Name").IsEmpty());
    EXPECT_EQ(7u, app.GetProfileInt(L"Section", L"Count", 7));
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\QX47 Tests\\LateBoundFallback");
}

// The ordinal comparison of our own answers as the system's CompareStringOrdinal does.
TEST(LateBoundFallback, TheOwnOrdinalComparisonAnswersAsTheSystems)
{
    struct Case
    {
        const wchar_t* a;
        const wchar_t* b;
        BOOL bIgnoreCase;
    };
    const Case cases[] = {
        {L"Mixer", L"mixer", TRUE},   {L"Mixer", L"mixer", FALSE},   {L"abc", L"abd", TRUE},
        {L"ab", L"abc", TRUE},        {L"abc", L"ab", FALSE},        {L"", L"", TRUE},
        {L"配置一", L"配置一", TRUE}, {L"配置一", L"配置二", TRUE},  {L"ΣΑΣ", L"σας", TRUE},
        {L"straße", L"STRASSE", TRUE}, {L"a_b", L"A[B", TRUE},       {L"Zeta", L"alpha", TRUE},
        {L"ÄÖÜ", L"äöü", TRUE},       {L"ÄÖÜ", L"äöü", FALSE},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        EXPECT_EQ(CompareStringOrdinal(c.a, -1, c.b, -1, c.bIgnoreCase),
                  CLateBound::CompareOrdinal(c.a, -1, c.b, -1, c.bIgnoreCase));
    }
    EXPECT_EQ(CSTR_EQUAL, CLateBound::CompareOrdinal(L"MIXER-two", 5, L"mixer", -1, TRUE)) << "a length stops it";
    EXPECT_EQ(0, CLateBound::CompareOrdinal(NULL, -1, L"a", -1, TRUE));
}
