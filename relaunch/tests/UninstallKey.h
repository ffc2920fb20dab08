#pragma once

#include <windows.h>

#include <string>
#include <vector>

// The product's uninstall key in one registry view (KEY_WOW64_32KEY or KEY_WOW64_64KEY), as a test
// sets it up. The destructor puts the key back as it found it: removed when it did not exist,
// otherwise with its "StrovaneFile" value restored.
class CUninstallKey
{
public:
    static const wchar_t kPath[];
    static const wchar_t kValue[];

    explicit CUninstallKey(REGSAM view);
    ~CUninstallKey();
    CUninstallKey(const CUninstallKey&) = delete;
    CUninstallKey& operator=(const CUninstallKey&) = delete;

    bool Existed() const { return m_bExisted; }
    bool Remove();
    bool CreateEmpty();
    bool SetValue(DWORD type, const void* data, DWORD bytes);
    bool SetPath(const std::wstring& path);

private:
    REGSAM m_view;
    bool m_bExisted = false;
    bool m_bHadValue = false;
    DWORD m_type = 0;
    std::vector<BYTE> m_data;
};
