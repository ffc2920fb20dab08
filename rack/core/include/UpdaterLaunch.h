#pragma once
// Starts the outside updater: "upgrade.exe" and its address file "upgrade.dat" are copied from
// a folder into the temporary folder and the copy is started there; the program does not wait
// for it. Only a copy made by this call is started, never a file someone left there.
//
// UI thread. The temporary folder is looked up once per process.
#include <QxMfc.h>

class CUpdaterLaunch
{
public:
    enum Result
    {
        MISSING,        // the folder holds no "upgrade.exe"
        NOT_COPIED,     // the temporary copy could not be made anew
        START_FAILED,
        STARTED,
    };

    static const wchar_t kUpdaterFile[];   // "upgrade.exe"
    static const wchar_t kAddressFile[];   // "upgrade.dat"

    // The temporary folder, ending in a backslash.
    static const CString& GetTempFolder();
    // Where the updater's copy is made and started from.
    static CString TempUpdaterPath() { return GetTempFolder() + kUpdaterFile; }
    static Result Run(const CString& strSourceFolder, LPCWSTR pszArguments);
};
