/*
 * Keeps the program's crash settings in fixed global buffers and writes minidumps of the running
 * process. An unhandled exception reaches UnhandledFilter, which calls the same CrashReportWrite
 * that a program can call directly. That function finds the folder, builds a file name and writes
 * the dump. Nothing locks the settings, so they have to be in place before the filter is
 * installed.
 */
#include "CrashReport.h"

#include <dbghelp.h>
#include <stdio.h>
#include <wchar.h>

namespace {

// Set before any thread can crash (see the header), read by the filter.
wchar_t g_szAppName[64] = L"Program";
wchar_t g_szSupport[128] = L"";
// Empty selects a folder named after the program inside the temporary folder.
wchar_t g_szFolder[MAX_PATH] = L"";
DWORD g_dwFlags = 0;
LPTOP_LEVEL_EXCEPTION_FILTER g_pfnPrevious = NULL;
BOOL g_bInstalled = FALSE;

// Cuts text that is too long and still terminates it, so a 64-character buffer keeps at most 63;
// NULL becomes an empty string.
void CopyText(wchar_t* pszTarget, size_t nChars, const wchar_t* pszSource)
{
    lstrcpynW(pszTarget, pszSource ? pszSource : L"", int(nChars));
}

MINIDUMP_TYPE DumpType(DWORD dwFlags)
{
    int type = MiniDumpNormal;
    if (dwFlags & CRASHREPORT_DATA_SEGMENTS)
        type |= MiniDumpWithDataSegs;
    if (dwFlags & CRASHREPORT_HANDLES)
        type |= MiniDumpWithHandleData;
    if (dwFlags & CRASHREPORT_THREAD_INFO)
        type |= MiniDumpWithThreadInfo;
    if (dwFlags & CRASHREPORT_UNLOADED_MODULES)
        type |= MiniDumpWithUnloadedModules;
    return MINIDUMP_TYPE(type);
}

// The report folder, created when missing; false when there is none to write into.
bool PrepareFolder(wchar_t* pszFolder, DWORD nChars)
{
    if (g_szFolder[0]) {
        CopyText(pszFolder, nChars, g_szFolder);
    } else {
        wchar_t szTemp[MAX_PATH] = L"";
        const DWORD n = GetTempPathW(MAX_PATH, szTemp);
        // A result of MAX_PATH or more is the size that would have been needed, not a path.
        if (n == 0 || n >= MAX_PATH)
            return false;
        // The temporary path already ends in a backslash: "C:\Temp\" and "Program" give
        // "C:\Temp\Program".
        _snwprintf(pszFolder, nChars, L"%s%s", szTemp, g_szAppName);
        // _snwprintf leaves the terminator out when the text fills the buffer.
        pszFolder[nChars - 1] = L'\0';
    }
    // Creates only the last folder of the path, so its parents must exist.
    return CreateDirectoryW(pszFolder, NULL) || GetLastError() == ERROR_ALREADY_EXISTS;
}

LONG WINAPI UnhandledFilter(EXCEPTION_POINTERS* pException)
{
    CrashReportWrite(pException, NULL, 0);
    // Reported: the process ends here with the exception's code. The filter before ours (the
    // C run-time's) would only pass the crash on to a debugger.
    return EXCEPTION_EXECUTE_HANDLER;
}

} // namespace

void WINAPI CrashReportSetAppName(const wchar_t* pszAppName)
{
    // The name becomes part of file and folder names, so NULL and empty both fall back to the
    // default.
    CopyText(g_szAppName, _countof(g_szAppName), pszAppName && *pszAppName ? pszAppName : L"Program");
}

void WINAPI CrashReportSetSupportAddress(const wchar_t* pszAddress)
{
    CopyText(g_szSupport, _countof(g_szSupport), pszAddress);
}

void WINAPI CrashReportSetFlags(DWORD dwFlags)
{
    g_dwFlags = dwFlags;
}

void WINAPI CrashReportSetReportFolder(const wchar_t* pszFolder)
{
    CopyText(g_szFolder, _countof(g_szFolder), pszFolder);
}

void WINAPI CrashReportInstallFilter()
{
    // A second SetUnhandledExceptionFilter would return our own filter as the previous one, and
    // removing it would then put ours back.
    if (g_bInstalled)
        return;
    g_pfnPrevious = SetUnhandledExceptionFilter(UnhandledFilter);
    g_bInstalled = TRUE;
}

void WINAPI CrashReportRemoveFilter()
{
    if (!g_bInstalled)
        return;
    SetUnhandledExceptionFilter(g_pfnPrevious);
    g_pfnPrevious = NULL;
    g_bInstalled = FALSE;
}

const wchar_t* WINAPI CrashReportGetAppName()
{
    // Points at the live buffer, so a later CrashReportSetAppName changes the text behind it.
    return g_szAppName;
}

const wchar_t* WINAPI CrashReportGetSupportAddress()
{
    return g_szSupport;
}

DWORD WINAPI CrashReportGetFlags()
{
    return g_dwFlags;
}

BOOL WINAPI CrashReportIsFilterInstalled()
{
    return g_bInstalled;
}

BOOL WINAPI CrashReportWrite(EXCEPTION_POINTERS* pException, wchar_t* pszPath, DWORD nChars)
{
    wchar_t szFolder[MAX_PATH];
    if (!PrepareFolder(szFolder, MAX_PATH))
        return FALSE;
    SYSTEMTIME now;
    GetLocalTime(&now);
    wchar_t szFile[MAX_PATH];
    // Fields are zero-padded so that names sort by time: 9:05:07 gives "090507".
    _snwprintf(szFile, MAX_PATH, L"%s\\%s-%04u%02u%02u-%02u%02u%02u-%lu.dmp", szFolder, g_szAppName, now.wYear,
               now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond, GetCurrentProcessId());
    szFile[MAX_PATH - 1] = L'\0';

    HANDLE hFile = CreateFileW(szFile, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return FALSE;
    // The record belongs to the calling thread, which holds for the filter because it runs on the
    // thread that crashed.
    MINIDUMP_EXCEPTION_INFORMATION info = {GetCurrentThreadId(), pException, FALSE};
    const BOOL bWritten = MiniDumpWriteDump(GetCurrentProcess(), GetCurrentProcessId(), hFile, DumpType(g_dwFlags),
                                            pException ? &info : NULL, NULL, NULL);
    // Opened without sharing, so the file must be closed before DeleteFileW can remove a partial
    // dump.
    CloseHandle(hFile);
    if (!bWritten) {
        DeleteFileW(szFile);
        return FALSE;
    }
    if (pszPath && nChars)
        CopyText(pszPath, nChars, szFile);
    return TRUE;
}
