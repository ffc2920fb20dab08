/*
 * Copies the updater and its data file from a source folder to the temp folder and starts the copy
 * there, reporting how far it got as a Result.
 */
#include "UpdaterLaunch.h"

#include <shellapi.h>

const wchar_t CUpdaterLaunch::kUpdaterFile[] = L"upgrade.exe";
const wchar_t CUpdaterLaunch::kAddressFile[] = L"upgrade.dat";

const CString& CUpdaterLaunch::GetTempFolder()
{
    static CString s_strTemp;
    if (s_strTemp.IsEmpty()) {
        wchar_t szTemp[MAX_PATH + 1] = L"";
        ::GetTempPathW(MAX_PATH + 1, szTemp);
        s_strTemp = szTemp;
    }
    return s_strTemp;
}

CUpdaterLaunch::Result CUpdaterLaunch::Run(const CString& strSourceFolder, LPCWSTR pszArguments)
{
    const CString strTargetExe = TempUpdaterPath();
    // GetTempPathW ends its path with a backslash, so the file name is appended directly, unlike
    // the source folder below.
    const CString strTargetDat = GetTempFolder() + kAddressFile;
    ::DeleteFileW(strTargetExe);
    ::DeleteFileW(strTargetDat);
    const CString strSourceExe = strSourceFolder + L"\\" + kUpdaterFile;
    if (::GetFileAttributesW(strSourceExe) == INVALID_FILE_ATTRIBUTES)
        return MISSING;
    // A file that could not be deleted above stays where it is and is not started.
    if (!::CopyFileW(strSourceExe, strTargetExe, TRUE))
        return NOT_COPIED;
    ::CopyFileW(strSourceFolder + L"\\" + kAddressFile, strTargetDat, FALSE);
    const HINSTANCE hResult = ::ShellExecuteW(NULL, L"open", strTargetExe, pszArguments, NULL, SW_SHOWNORMAL);
    // ShellExecuteW returns a number rather than a real handle: values above 32 mean success.
    return reinterpret_cast<INT_PTR>(hResult) > 32 ? STARTED : START_FAILED;
}
