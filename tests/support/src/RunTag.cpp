/*
 * Builds the tag once, on the first call, from the process id and the performance counter; later
 * calls return the same string.
 */
#include "testsupport/RunTag.h"

#include <windows.h>

#include <cwchar>

namespace testsupport {

const std::wstring& RunTag()
{
    static const std::wstring s_tag = [] {
        LARGE_INTEGER now = {};
        ::QueryPerformanceCounter(&now);
        wchar_t text[48];
        swprintf(text, 48, L"%lu-%llx", ::GetCurrentProcessId(), static_cast<unsigned long long>(now.QuadPart));
        return std::wstring(text);
    }();
    return s_tag;
}

} // namespace testsupport
