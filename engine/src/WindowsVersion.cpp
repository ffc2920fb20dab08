/*
 * Maps the version GetVersionExW reports to a small code, with 0 for failures and unlisted
 * versions.
 */
#include "WindowsVersion.h"
#include <windows.h>

int GetWindowsVersionCode()
{
    OSVERSIONINFOW info = {};
    // GetVersionExW needs the structure's size filled in and fails otherwise.
    info.dwOSVersionInfoSize = sizeof(info);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    if (!GetVersionExW(&info))
        return 0;
#pragma GCC diagnostic pop
    if (info.dwMajorVersion == 6 && info.dwMinorVersion == 1)
        return 3;
    if (info.dwMajorVersion == 6 && (info.dwMinorVersion == 2 || info.dwMinorVersion == 3))
        return 4;
    if (info.dwMajorVersion == 5 && info.dwMinorVersion == 1)
        return 1;
    return 0;
}
