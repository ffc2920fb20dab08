#pragma once
// A registry value saved at construction and put back (or deleted, when there was none) at
// destruction, so a test that writes machine-wide values leaves them as it found them; and the
// few plain reads and writes such tests make.
#include <string>
#include <vector>
#include <windows.h>

class CSavedRegValue {
public:
    // view: 0 for the process's own registry view, or KEY_WOW64_32KEY / KEY_WOW64_64KEY.
    CSavedRegValue(HKEY root, const wchar_t* key, const wchar_t* name, REGSAM view = 0);
    ~CSavedRegValue();
    CSavedRegValue(const CSavedRegValue&) = delete;
    CSavedRegValue& operator=(const CSavedRegValue&) = delete;

    static bool ReadDword(HKEY root, const wchar_t* key, const wchar_t* name, DWORD* out);
    static void WriteDword(HKEY root, const wchar_t* key, const wchar_t* name, DWORD value);
    static void WriteString(HKEY root, const wchar_t* key, const wchar_t* name, const wchar_t* value);
    static void Delete(HKEY root, const wchar_t* key, const wchar_t* name, REGSAM view = 0);
    // A value of any type, as the bytes given (a value another program may have written).
    static void Write(HKEY root, const wchar_t* key, const wchar_t* name, REGSAM view, DWORD type,
                      const void* data, DWORD bytes);

private:

    HKEY m_hRoot;
    REGSAM m_View;
    std::wstring m_strKey, m_strName;
    bool m_bExisted;
    DWORD m_dwType;
    std::vector<BYTE> m_Data;
};
