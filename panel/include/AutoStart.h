#pragma once
// Starting the panel with Windows: the value "QX47 Control Panel" of the user's (and, read only,
// the machine's) Run key, "\"<program path>\" -hide". It counts as on when the path between its
// quotes is this program's.
//
// Any thread; it holds no state.
#include "QxMfc.h"

class CAutoStart
{
public:
    static constexpr const wchar_t* kRunKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
    static constexpr const wchar_t* kValueName = L"QX47 Control Panel";

    // The user's or the machine's value names this program.
    static bool IsOn(LPCTSTR pszModulePath);
    // Writes the user's value when autostart is off, deletes it when on (a machine value stays);
    // false when the user's Run key cannot be opened.
    static bool Toggle(LPCTSTR pszModulePath);
    // The program path a Run value names: the text between its first and its last double quote.
    static CString PathOf(const CString& strValue);
    // The value that starts the program hidden.
    static CString ValueFor(LPCTSTR pszModulePath);

private:
    static bool NamesModule(HKEY hRoot, LPCTSTR pszModulePath);
};
