#pragma once

#include <string>
#include <vector>

// What the shim was asked to do, taken from its own command line. "-exit" and "-name" count only
// when a value follows them; every other argument is left for the control panel.
class CRelaunchCommandLine
{
public:
    // Splits the raw command line as Windows does and scans it. False when it cannot be split;
    // the tail is kept either way, so the panel can still be started.
    bool Parse(const wchar_t* commandLine);

    // Scans already split arguments; args[0] is the program name and is skipped.
    void Scan(const std::vector<std::wstring>& args);

    // Everything after the program name, exactly as the caller wrote it.
    static std::wstring TailOf(const wchar_t* commandLine);

    bool HasExit() const { return m_bExit; }
    bool HasName() const { return m_bName; }
    const std::wstring& ClassName() const { return m_strClass; }
    const std::wstring& ProcessName() const { return m_strName; }
    const std::wstring& Tail() const { return m_strTail; }

private:
    bool m_bExit = false;
    bool m_bName = false;
    std::wstring m_strClass;
    std::wstring m_strName;
    std::wstring m_strTail;
};
