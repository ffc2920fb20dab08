/*
 * Turns starting with Windows on and off through text values under the Run registry key, and tells
 * whether an entry names a given program. Reading covers the user's key and the machine's, while
 * writing and deleting touch the user's key alone. An entry counts as enabled only when its text
 * is the path passed in, so one that names a copy in another folder does not. The compact entry is
 * a separate value that is only tested for and deleted here.
 */
#include "CStartWithWindows.h"
#include <ProgramPath.h>

namespace
{
const wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const wchar_t kRackValue[] = L"Veltaphon";
const wchar_t kCompactValue[] = L"QX47CplSimplified";
const DWORD kMaxValueBytes = 520;

// Reads a Run value of at most 520 bytes as text, whatever its type (the extra unit keeps a value
// that fills the buffer terminated); empty when it is missing or longer.
CString ReadRunValue(HKEY hRoot, LPCWSTR pszName)
{
    HKEY hKey = NULL;
    if (RegOpenKeyExW(hRoot, kRunKey, 0, KEY_READ | KEY_WOW64_64KEY, &hKey) != ERROR_SUCCESS)
        return CString();
    wchar_t szValue[kMaxValueBytes / sizeof(wchar_t) + 1] = {};
    DWORD nBytes = kMaxValueBytes;
    LONG nResult = RegQueryValueExW(hKey, pszName, NULL, NULL, (BYTE*)szValue, &nBytes);
    RegCloseKey(hKey);
    if (nResult != ERROR_SUCCESS)
        return CString();
    return CString(szValue);
}

bool HasRunValue(LPCWSTR pszName)
{
    HKEY hKey = NULL;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey, 0, KEY_READ | KEY_WOW64_64KEY, &hKey) != ERROR_SUCCESS)
        return false;
    // With no buffers passed this asks only whether the value exists, so its type, length and text
    // do not matter.
    LONG nResult = RegQueryValueExW(hKey, pszName, NULL, NULL, NULL, NULL);
    RegCloseKey(hKey);
    return nResult == ERROR_SUCCESS;
}

void DeleteRunValue(LPCWSTR pszName)
{
    HKEY hKey = NULL;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey, 0, KEY_SET_VALUE | KEY_WOW64_64KEY, &hKey) != ERROR_SUCCESS)
        return;
    RegDeleteValueW(hKey, pszName);
    RegCloseKey(hKey);
}
}

// Compares the quoted part of a Run value with the path, ignoring case. The value "C:\R.exe" -x is
// cut at its last quote and then after its first, which leaves C:\R.exe. Without quotes the whole
// text has to match, arguments included.
bool CStartWithWindows::NamesProgram(LPCWSTR pszValue, LPCWSTR pszProgramPath)
{
    CString strText(pszValue);
    const int nLastQuote = strText.ReverseFind(L'"');
    // A last quote at index 0 or 1 is taken for an opening one; cutting there would leave no path
    // to compare.
    if (nLastQuote >= 2)
        strText = strText.Left(nLastQuote);
    const int nFirstQuote = strText.Find(L'"');
    if (nFirstQuote >= 0)
        strText = strText.Mid(nFirstQuote + 1);
    return strText.CompareNoCase(pszProgramPath) == 0;
}

bool CStartWithWindows::IsEnabled(LPCWSTR pszProgramPath)
{
    const HKEY roots[] = {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE};
    for (HKEY hRoot : roots)
    {
        CString strValue = ReadRunValue(hRoot, kRackValue);
        if (!strValue.IsEmpty() && NamesProgram(strValue, pszProgramPath))
            return true;
    }
    return false;
}

bool CStartWithWindows::Enable(LPCWSTR pszProgramPath)
{
    HKEY hKey = NULL;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kRunKey, 0, NULL, 0, KEY_SET_VALUE | KEY_WOW64_64KEY, NULL, &hKey,
                        NULL) != ERROR_SUCCESS)
        return false;
    CString strQuoted;
    strQuoted.Format(L"\"%s\"", pszProgramPath);
    // RegSetValueExW wants bytes with the terminator counted: C:\R.exe is 8 characters, 10 with
    // its quotes, so (10 + 1) * 2 = 22.
    const DWORD nBytes = (DWORD)((strQuoted.GetLength() + 1) * sizeof(wchar_t));
    LONG nResult = RegSetValueExW(hKey, kRackValue, 0, REG_SZ, (const BYTE*)(LPCWSTR)strQuoted, nBytes);
    RegCloseKey(hKey);
    return nResult == ERROR_SUCCESS;
}

// Removes the user's value only; IsEnabled still returns true if the machine's key names the
// program.
void CStartWithWindows::Disable()
{
    DeleteRunValue(kRackValue);
}

bool CStartWithWindows::HasCompactEntry()
{
    return HasRunValue(kCompactValue);
}

void CStartWithWindows::DeleteCompactEntry()
{
    DeleteRunValue(kCompactValue);
}

CString CStartWithWindows::GetProgramPath()
{
    return GetProgramFile();
}
