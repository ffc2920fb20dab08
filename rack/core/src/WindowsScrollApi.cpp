/*
 * Looks up eight scroll bar functions of user32.dll by name, once, and hands out the same table of
 * pointers from then on.
 */
#include "WindowsScrollApi.h"

const char* const CWindowsScrollApi::kNames[8] = {"SetScrollInfo",  "GetScrollInfo",  "SetScrollPos",  "GetScrollPos",
                                                  "SetScrollRange", "GetScrollRange", "ShowScrollBar", "EnableScrollBar"};

namespace
{
WindowsScrollApi Resolve()
{
    // The struct is filled as an array, so its members must stand in the order of kNames; this
    // check covers only the size.
    static_assert(sizeof(WindowsScrollApi) == 8 * sizeof(FARPROC), "one entry per name");
    WindowsScrollApi api = {};
    HMODULE hUser32 = ::GetModuleHandleW(L"user32.dll");
    FARPROC* pEntries = reinterpret_cast<FARPROC*>(&api);
    for (int i = 0; i < 8; i++)
        pEntries[i] = ::GetProcAddress(hUser32, CWindowsScrollApi::kNames[i]);
    return api;
}
} // namespace

const WindowsScrollApi& CWindowsScrollApi::Get()
{
    // A function-local static: initialised once, thread-safely, before the first replacement runs.
    static const WindowsScrollApi s_api = Resolve();
    return s_api;
}
