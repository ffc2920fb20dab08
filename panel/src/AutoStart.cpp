#include "AutoStart.h"

#include <algorithm>

namespace {
// The value is read into this many bytes at most.
const DWORD kValueBytes = 520;
}

CString CAutoStart::PathOf(const CString& strValue)
{
    CString path = strValue;
    const int nLast = path.ReverseFind(L'"');
    if (nLast > 1)
        path = path.Left(nLast);
    const int nFirst = path.Find(L'"');
    return nFirst >= 0 ? path.Mid(nFirst + 1) : path;
}

CString CAutoStart::ValueFor(LPCTSTR pszModulePath)
{
    CString value;
    value.Format(L"\"%s\" -hide", pszModulePath);
    return value;
}

bool CAutoStart::NamesModule(HKEY hRoot, LPCTSTR pszModulePath)
{
    HKEY hKey = NULL;
    if (::RegOpenKeyExW(hRoot, kRunKey, 0, KEY_READ | KEY_WOW64_64KEY, &hKey) != ERROR_SUCCESS)
        return false;
    // Read as text whatever its type. One character more than the value may fill, so the text
    // always ends, also when the value was stored without its terminator.
    wchar_t text[kValueBytes / sizeof(wchar_t) + 1] = {};
    DWORD cbData = kValueBytes;
    const LONG result = ::RegQueryValueExW(hKey, kValueName, NULL, NULL, reinterpret_cast<BYTE*>(text), &cbData);
    ::RegCloseKey(hKey);
    if (result != ERROR_SUCCESS)
        return false;
    text[std::min<DWORD>(cbData, kValueBytes) / sizeof(wchar_t)] = L'\0';
    return PathOf(text).CompareNoCase(pszModulePath) == 0;
}

bool CAutoStart::IsOn(LPCTSTR pszModulePath)
{
    return NamesModule(HKEY_CURRENT_USER, pszModulePath) || NamesModule(HKEY_LOCAL_MACHINE, pszModulePath);
}

bool CAutoStart::Toggle(LPCTSTR pszModulePath)
{
    HKEY hKey = NULL;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey, 0, KEY_WRITE | KEY_READ | KEY_WOW64_64KEY, &hKey) != ERROR_SUCCESS)
        return false;
    if (IsOn(pszModulePath)) {
        ::RegDeleteValueW(hKey, kValueName);
    } else {
        const CString value = ValueFor(pszModulePath);
        // With its terminating NUL, as a string value is read back.
        const DWORD cbData = static_cast<DWORD>((value.GetLength() + 1) * sizeof(wchar_t));
        ::RegSetValueExW(hKey, kValueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.GetString()), cbData);
    }
    ::RegCloseKey(hKey);
    return true;
}
