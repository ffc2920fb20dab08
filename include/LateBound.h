#pragma once
// System calls that Windows versions after XP brought, for binaries that must also start on XP.
//
// The loader resolves every function a binary imports before its first line runs, and a function
// the system's DLLs lack stops the program there. So a call that only later systems have is looked
// up when it is first needed, and where the system lacks it, a way that works on XP takes its
// place. Every program and library of the suite links this (platform/latebound); each module keeps
// its own look-ups and its own tick count carry.
//
// Threads: every member may be called from any thread; a look-up is made once and kept.
#include <windows.h>

class CLateBound
{
public:
    // The named function of a system DLL already loaded into the process (kernel32.dll always is;
    // a DLL the caller imports from is), or NULL where this system lacks it.
    static FARPROC Find(LPCWSTR pszModule, LPCSTR pszName);

    // Milliseconds since the system started, never wrapping: GetTickCount64 where the system has
    // it (Vista), otherwise GetTickCount carried past each wrap-around (every 49.7 days). The
    // carry sees a wrap as long as the module asks at least once in 24 days.
    static ULONGLONG TickCount64();

    // The current time: GetSystemTimePreciseAsFileTime where the system has it (Windows 8),
    // otherwise GetSystemTimeAsFileTime (the last clock tick, some milliseconds coarser).
    static void PreciseSystemTime(FILETIME* pTime);

    // Cancels one overlapped operation on hFile, issued by any thread: true when the system has
    // CancelIoEx (Vista) and it was asked; false where the system lacks it, and the caller has to
    // cancel otherwise (CancelIo on the issuing thread, or closing the handle).
    static bool CancelIoEx(HANDLE hFile, OVERLAPPED* pOverlapped);
    // Cancels an operation that the calling thread issued on hFile: CancelIoEx, or where the
    // system lacks it CancelIo, which cancels every operation of this thread on the handle.
    static BOOL CancelOwnIo(HANDLE hFile, OVERLAPPED* pOverlapped);

    // Compares two strings code unit by code unit (lengths below 0: up to the terminator), with
    // bIgnoreCase by the system's upper-case table and not by any language's rules:
    // CompareStringOrdinal where the system has it (Vista), otherwise the same comparison of our
    // own. CSTR_LESS_THAN, CSTR_EQUAL or CSTR_GREATER_THAN; 0 for a null string.
    static int CompareOrdinal(LPCWSTR pszA, int cchA, LPCWSTR pszB, int cchB, BOOL bIgnoreCase);

    // Test switches, built only into a build with the tests (never into the shipped one):
    // - the environment variable QX47_TEST_OLD_WINDOWS, set when the process starts, makes every
    //   look-up of every module fail as on Windows XP, so the fallbacks run;
    // - TestSetTickCount makes this module's GetTickCount fallback read dwNow from now on (and go
    //   on counting from there), so that a wrap-around comes when a test wants it.
    static void TestSetTickCount(DWORD dwNow);
};
