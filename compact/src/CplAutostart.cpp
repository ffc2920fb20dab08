/*
 * Reads and switches the registry value under kRunKey that starts the program. IsSet looks in the
 * user's hive and then the machine's for a value that names this program, and Toggle deletes or
 * writes the value in the user's hive according to that answer. The key is opened in its 64-bit
 * view throughout, so 32-bit and 64-bit builds meet the same entries.
 */
#include "CplAutostart.h"

namespace
{
// At most this many bytes of a value are read.
const DWORD kValueBytes = 520;

bool ReadValue(HKEY hRoot, LPCWSTR pszName, CString& strValue)
{
    HKEY hKey = NULL;
    if (::RegOpenKeyExW(hRoot, CCplAutostart::kRunKey, 0, KEY_READ | KEY_WOW64_64KEY, &hKey) != ERROR_SUCCESS)
        return false;
    // One character more than the value may fill, so the text always ends.
    wchar_t text[kValueBytes / sizeof(wchar_t) + 1] = {};
    DWORD dwType = 0, cbData = kValueBytes;
    // A value longer than 520 bytes fails with ERROR_MORE_DATA and counts as absent.
    const LONG result = ::RegQueryValueExW(hKey, pszName, NULL, &dwType, reinterpret_cast<BYTE*>(text), &cbData);
    ::RegCloseKey(hKey);
    if (result != ERROR_SUCCESS || dwType != REG_SZ)
        return false;
    strValue = text;
    return true;
}
} // namespace

CString CCplAutostart::QuotedPath(LPCWSTR pszValue)
{
    const CString value(pszValue);
    // For "C:\A\p.exe" -hide the quotes are at 0 and 11, which gives the 10 characters between.
    // Without two quotes the result is empty.
    const int nFirst = value.Find(L'"');
    const int nSecond = nFirst >= 0 ? value.Find(L'"', nFirst + 1) : -1;
    return nSecond > nFirst ? value.Mid(nFirst + 1, nSecond - nFirst - 1) : CString();
}

bool CCplAutostart::IsSet(LPCWSTR pszProgramPath)
{
    for (HKEY hRoot : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        CString value;
        if (ReadValue(hRoot, kValueName, value) && QuotedPath(value).CompareNoCase(pszProgramPath) == 0)
            return true;
    }
    return false;
}

bool CCplAutostart::Toggle(LPCWSTR pszProgramPath, const std::function<bool()>& askReplaceRack)
{
    // The question is asked only when the value is to be set and kRackValueName exists; a refusal
    // leaves both values alone.
    const bool bSet = IsSet(pszProgramPath);
    HKEY hKey = NULL;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey, 0, KEY_READ | KEY_WRITE | KEY_WOW64_64KEY, &hKey) != ERROR_SUCCESS)
        return false;
    bool bChanged = true;
    if (bSet) {
        ::RegDeleteValueW(hKey, kValueName);
    } else if (::RegQueryValueExW(hKey, kRackValueName, NULL, NULL, NULL, NULL) == ERROR_SUCCESS && !askReplaceRack()) {
        bChanged = false;
    } else {
        ::RegDeleteValueW(hKey, kRackValueName);
        CString value;
        // QuotedPath needs these quotes to find the path again.
        value.Format(L"\"%s\" -hide", pszProgramPath);
        ::RegSetValueExW(hKey, kValueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.GetString()),
                         static_cast<DWORD>((value.GetLength() + 1) * sizeof(wchar_t)));
    }
    ::RegCloseKey(hKey);
    return bChanged;
}
