/*
 * Saves whether the uninstall key exists and what its one value holds, lets a test change both,
 * and restores them on destruction. The constructor takes the snapshot; m_bExisted and m_bHadValue
 * then decide whether the destructor removes the key, rewrites the value or deletes it. Every
 * registry call passes m_view, so all of them reach the same view.
 */
#include "UninstallKey.h"

const wchar_t CUninstallKey::kPath[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Mirvok QX47";
const wchar_t CUninstallKey::kValue[] = L"StrovaneFile";

CUninstallKey::CUninstallKey(REGSAM view) : m_view(view)
{
    HKEY hKey = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kPath, 0, KEY_QUERY_VALUE | m_view, &hKey) != ERROR_SUCCESS)
        return;
    m_bExisted = true;
    DWORD bytes = 0;
    // The first query, without a buffer, yields the type and size; the second fills the buffer
    // sized from it.
    if (RegQueryValueExW(hKey, kValue, nullptr, &m_type, nullptr, &bytes) == ERROR_SUCCESS) {
        m_data.resize(bytes);
        m_bHadValue = RegQueryValueExW(hKey, kValue, nullptr, &m_type, m_data.data(), &bytes) == ERROR_SUCCESS;
    }
    RegCloseKey(hKey);
}

CUninstallKey::~CUninstallKey()
{
    if (!m_bExisted) {
        Remove();
        return;
    }
    HKEY hKey = nullptr;
    // Creates rather than opens, since the test may have removed the key; an existing key is
    // simply opened.
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kPath, 0, nullptr, 0, KEY_SET_VALUE | m_view, nullptr, &hKey, nullptr)
        != ERROR_SUCCESS)
        return;
    if (m_bHadValue)
        RegSetValueExW(hKey, kValue, 0, m_type, m_data.data(), static_cast<DWORD>(m_data.size()));
    else
        RegDeleteValueW(hKey, kValue);
    RegCloseKey(hKey);
}

bool CUninstallKey::Remove()
{
    // A key that is already missing counts as removed. The deletion fails if the key has subkeys.
    const LONG result = RegDeleteKeyExW(HKEY_LOCAL_MACHINE, kPath, m_view, 0);
    return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND;
}

bool CUninstallKey::CreateEmpty()
{
    if (!Remove())
        return false;
    HKEY hKey = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kPath, 0, nullptr, 0, KEY_SET_VALUE | m_view, nullptr, &hKey, nullptr)
        != ERROR_SUCCESS)
        return false;
    RegCloseKey(hKey);
    return true;
}

bool CUninstallKey::SetValue(DWORD type, const void* data, DWORD bytes)
{
    HKEY hKey = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kPath, 0, nullptr, 0, KEY_SET_VALUE | m_view, nullptr, &hKey, nullptr)
        != ERROR_SUCCESS)
        return false;
    const bool ok = RegSetValueExW(hKey, kValue, 0, type, static_cast<const BYTE*>(data), bytes) == ERROR_SUCCESS;
    RegCloseKey(hKey);
    return ok;
}

bool CUninstallKey::SetPath(const std::wstring& path)
{
    // The size counts the terminating null: "C:\a.exe" has 8 characters and is stored as 18 bytes.
    return SetValue(REG_SZ, path.c_str(), static_cast<DWORD>((path.size() + 1) * sizeof(wchar_t)));
}
