#pragma once
// The crash reporter the programs call: they name themselves, give a support address and the
// report flags, and install its exception filter. An exception that nothing handles then leaves
// a minidump "<app name>-<yyyymmdd-hhmmss>-<process id>.dmp" in the report folder (by default
// "%TEMP%\<app name>"), and the process ends with the exception's code rather than starting a
// debugger.
//
// One reporter per process (QxCrashReport.dll). Call the setters from the start-up thread before
// other threads run; the filter runs on whichever thread crashed and only reads what they set.
#include <windows.h>

#ifdef QXCRASHREPORT_EXPORTS
#define QXCRASHREPORT_API __declspec(dllexport)
#else
#define QXCRASHREPORT_API __declspec(dllimport)
#endif

// Report flags: what the minidump holds besides the threads' stacks and the module list.
enum CrashReportFlag : DWORD
{
    CRASHREPORT_DATA_SEGMENTS = 0x01,      // the modules' global data
    CRASHREPORT_HANDLES = 0x02,            // the process's open handles
    CRASHREPORT_THREAD_INFO = 0x04,        // the threads' times and start addresses
    CRASHREPORT_UNLOADED_MODULES = 0x20,   // modules unloaded before the crash
};

extern "C" {
QXCRASHREPORT_API void WINAPI CrashReportSetAppName(const wchar_t* pszAppName);
QXCRASHREPORT_API void WINAPI CrashReportSetSupportAddress(const wchar_t* pszAddress);
QXCRASHREPORT_API void WINAPI CrashReportSetFlags(DWORD dwFlags);
// The folder that takes the reports (created when the first one is written); null: the default.
QXCRASHREPORT_API void WINAPI CrashReportSetReportFolder(const wchar_t* pszFolder);
// Installs the process's unhandled-exception filter (the one before it comes back on removal).
QXCRASHREPORT_API void WINAPI CrashReportInstallFilter();
QXCRASHREPORT_API void WINAPI CrashReportRemoveFilter();

// What the reporter holds, for the program's own checks.
QXCRASHREPORT_API const wchar_t* WINAPI CrashReportGetAppName();
QXCRASHREPORT_API const wchar_t* WINAPI CrashReportGetSupportAddress();
QXCRASHREPORT_API DWORD WINAPI CrashReportGetFlags();
QXCRASHREPORT_API BOOL WINAPI CrashReportIsFilterInstalled();
// Writes a report of the exception now (the filter's work); TRUE when the file was written, and
// its path copied into pszPath (nChars wide) when that is not null.
QXCRASHREPORT_API BOOL WINAPI CrashReportWrite(EXCEPTION_POINTERS* pException, wchar_t* pszPath, DWORD nChars);
}
