#include "RelaunchCommandLine.h"

#include <windows.h>
#include <shellapi.h>

namespace {

bool IsSwitch(const std::wstring& arg, const wchar_t* name)
{
    return lstrcmpiW(arg.c_str(), name) == 0;
}

bool IsBlank(wchar_t c)
{
    return c == L' ' || c == L'\t';
}

} // namespace

bool CRelaunchCommandLine::Parse(const wchar_t* commandLine)
{
    m_strTail = TailOf(commandLine);
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(commandLine, &argc);
    if (argv == nullptr)
        return false;
    Scan(std::vector<std::wstring>(argv, argv + argc));
    LocalFree(argv);
    return true;
}

void CRelaunchCommandLine::Scan(const std::vector<std::wstring>& args)
{
    for (size_t i = 1; i + 1 < args.size(); ++i) {
        if (IsSwitch(args[i], L"-exit")) {
            m_bExit = true;
            m_strClass = args[++i];
        } else if (IsSwitch(args[i], L"-name")) {
            m_bName = true;
            m_strName = args[++i];
        }
    }
}

// The program name ends at the closing quote when it starts with one, otherwise at the first blank;
// the blanks after it are not part of the arguments. This is the rule the C runtime applies to the
// command line it hands to WinMain.
std::wstring CRelaunchCommandLine::TailOf(const wchar_t* commandLine)
{
    const wchar_t* p = commandLine;
    if (p == nullptr)
        return {};
    if (*p == L'"') {
        ++p;
        while (*p != 0 && *p != L'"')
            ++p;
        if (*p == L'"')
            ++p;
    } else {
        while (*p != 0 && !IsBlank(*p))
            ++p;
    }
    while (IsBlank(*p))
        ++p;
    return p;
}
