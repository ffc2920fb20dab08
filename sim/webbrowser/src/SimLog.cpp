/*
 * Appends lines, each ended by a newline, to one string for the module.
 */
#include "SimLog.h"

namespace {
std::wstring& Text()
{
    static std::wstring text;
    return text;
}
}  // namespace

void SimLogAdd(const std::wstring& line) { Text() += line + L"\n"; }
const std::wstring& SimLogText() { return Text(); }
void SimLogClear() { Text().clear(); }
