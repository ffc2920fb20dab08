/*
 * Polls conditions and keeps registry values for tests. A CKeptRegValue copies the value's type
 * and bytes when built and writes them back when destroyed, so it must be built before the test's
 * first write and outlive the last one. The static helpers go straight to the registry and know
 * nothing of kept copies.
 */
#pragma once
// Pieces the panel's tests share: a bounded wait for a condition, and a registry value saved
// before a test changes it and put back (or deleted) afterwards.
#include <string>
#include <vector>
#include <windows.h>

template <class Condition>
bool WaitFor(Condition condition, DWORD boundMs = 10000)
{
    const DWORD start = GetTickCount();
    while (!condition()) {
        // The unsigned difference stays right when the tick count wraps. The condition gets a last
        // look after the bound, so one met during the final sleep still counts.
        if (GetTickCount() - start >= boundMs)
            return condition();
        Sleep(5);
    }
    return true;
}

class CKeptRegValue {
public:
    CKeptRegValue(HKEY root, const wchar_t* key, const wchar_t* name) : m_hRoot(root), m_strKey(key), m_strName(name)
    {
        DWORD size = 0;
        // Called without a buffer, this yields the type and size; the second call fetches the
        // bytes.
        m_bExisted = RegGetValueW(root, key, name, RRF_RT_ANY, &m_dwType, nullptr, &size) == ERROR_SUCCESS;
        m_Data.resize(size);
        if (m_bExisted && size)
            RegGetValueW(root, key, name, RRF_RT_ANY, &m_dwType, m_Data.data(), &size);
    }
    ~CKeptRegValue()
    {
        if (m_bExisted)
            RegSetKeyValueW(m_hRoot, m_strKey.c_str(), m_strName.c_str(), m_dwType, m_Data.data(), static_cast<DWORD>(m_Data.size()));
        else
            RegDeleteKeyValueW(m_hRoot, m_strKey.c_str(), m_strName.c_str());
    }
    CKeptRegValue(const CKeptRegValue&) = delete;
    CKeptRegValue& operator=(const CKeptRegValue&) = delete;

    static void WriteDword(HKEY root, const wchar_t* key, const wchar_t* name, DWORD value)
    {
        RegSetKeyValueW(root, key, name, REG_DWORD, &value, sizeof(value));
    }
    static bool ReadDword(HKEY root, const wchar_t* key, const wchar_t* name, DWORD* out)
    {
        DWORD size = sizeof(*out);
        return RegGetValueW(root, key, name, RRF_RT_REG_DWORD, nullptr, out, &size) == ERROR_SUCCESS;
    }
    static void WriteString(HKEY root, const wchar_t* key, const wchar_t* name, const std::wstring& value)
    {
        // The byte count includes the terminator: three characters make (3 + 1) * 2 = 8 bytes.
        RegSetKeyValueW(root, key, name, REG_SZ, value.c_str(), static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    }

private:
    HKEY m_hRoot;
    std::wstring m_strKey, m_strName;
    bool m_bExisted = false;
    DWORD m_dwType = 0;
    std::vector<BYTE> m_Data;
};
