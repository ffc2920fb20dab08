#pragma once
// Starting the compact program with Windows: the value "QX47CplSimplified" of the user's Run key,
// "\"<program path>\" -hide". It counts as set when the text between the value's first pair of
// double quotes is this program's path (the machine's Run key is looked at too). The full rack
// cannot start with Windows at the same time: setting it asks before the rack's value goes.
//
// Any thread; it holds no state.
#include <QxMfc.h>

#include <functional>

class CCplAutostart
{
public:
    static constexpr const wchar_t* kRunKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
    static constexpr const wchar_t* kValueName = L"QX47CplSimplified";
    static constexpr const wchar_t* kRackValueName = L"Veltaphon";

    static bool IsSet(LPCWSTR pszProgramPath);
    // Not set: when the rack's value exists and askReplaceRack answers false nothing changes;
    // else the rack's value goes and ours is written. Set: our user value is deleted. False when
    // the user's Run key cannot be opened or the user declined.
    static bool Toggle(LPCWSTR pszProgramPath, const std::function<bool()>& askReplaceRack);
    // The text between the first pair of double quotes; empty without such a pair.
    static CString QuotedPath(LPCWSTR pszValue);
};
