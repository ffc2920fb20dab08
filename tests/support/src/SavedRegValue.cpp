/*
 * Takes a snapshot of one registry value in the constructor and lets the destructor write it back
 * through the same static helpers the tests use. Type and bytes are kept raw, so a value of any
 * type is restored unchanged.
 */
#include "testsupport/SavedRegValue.h"

CSavedRegValue::CSavedRegValue(HKEY root, const wchar_t* key, const wchar_t* name, REGSAM view)
    : m_hRoot(root), m_View(view), m_strKey(key), m_strName(name), m_bExisted(false), m_dwType(0)
{
    HKEY h = nullptr;
    // A key that cannot be opened leaves m_bExisted false, so the destructor deletes the value.
    if (RegOpenKeyExW(root, key, 0, KEY_READ | view, &h) != ERROR_SUCCESS)
        return;
    DWORD bytes = 0;
    // The first query gets only the size, the second the data; the last resize trims the buffer to
    // the bytes really returned.
    if (RegQueryValueExW(h, name, nullptr, &m_dwType, nullptr, &bytes) == ERROR_SUCCESS) {
        m_Data.resize(bytes);
        m_bExisted = RegQueryValueExW(h, name, nullptr, &m_dwType, m_Data.data(), &bytes) == ERROR_SUCCESS;
        m_Data.resize(bytes);
    }
    RegCloseKey(h);
}

CSavedRegValue::~CSavedRegValue()
{
    if (m_bExisted)
        Write(m_hRoot, m_strKey.c_str(), m_strName.c_str(), m_View, m_dwType, m_Data.data(),
              static_cast<DWORD>(m_Data.size()));
    else
        Delete(m_hRoot, m_strKey.c_str(), m_strName.c_str(), m_View);
}

// The type filter makes a value that is not a DWORD fail like a missing one.
bool CSavedRegValue::ReadDword(HKEY root, const wchar_t* key, const wchar_t* name, DWORD* out)
{
    DWORD bytes = sizeof(DWORD);
    return RegGetValueW(root, key, name, RRF_RT_REG_DWORD, nullptr, out, &bytes) == ERROR_SUCCESS;
}

void CSavedRegValue::WriteDword(HKEY root, const wchar_t* key, const wchar_t* name, DWORD value)
{
    Write(root, key, name, 0, REG_DWORD, &value, sizeof(value));
}

void CSavedRegValue::WriteString(HKEY root, const wchar_t* key, const wchar_t* name, const wchar_t* value)
{
    // The size counts bytes and includes the terminator: "ab" gives (2 + 1) * 2 = 6.
    Write(root, key, name, 0, REG_SZ, value, static_cast<DWORD>((wcslen(value) + 1) * sizeof(wchar_t)));
}

void CSavedRegValue::Delete(HKEY root, const wchar_t* key, const wchar_t* name, REGSAM view)
{
    HKEY h = nullptr;
    if (RegOpenKeyExW(root, key, 0, KEY_SET_VALUE | view, &h) != ERROR_SUCCESS)
        return;
    RegDeleteValueW(h, name);
    RegCloseKey(h);
}

void CSavedRegValue::Write(HKEY root, const wchar_t* key, const wchar_t* name, REGSAM view, DWORD type,
                           const void* data, DWORD bytes)
{
    HKEY h = nullptr;
    // Creates the key when it is missing, whereas Delete only opens an existing one.
    if (RegCreateKeyExW(root, key, 0, nullptr, 0, KEY_SET_VALUE | view, nullptr, &h, nullptr) != ERROR_SUCCESS)
        return;
    RegSetValueExW(h, name, 0, type, static_cast<const BYTE*>(data), bytes);
    RegCloseKey(h);
}
