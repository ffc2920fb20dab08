// The eight scroll functions as Windows itself implements them, taken from user32's exports: the
// replacements hand unskinned windows to them, and a detached bar gives its values back through
// them. Resolved once on first use and never changed, so any thread may read the table.
#pragma once
#include <windows.h>

struct WindowsScrollApi
{
    typedef int(WINAPI* PFN_SetScrollInfo)(HWND, int, LPCSCROLLINFO, BOOL);
    typedef BOOL(WINAPI* PFN_GetScrollInfo)(HWND, int, LPSCROLLINFO);
    typedef int(WINAPI* PFN_SetScrollPos)(HWND, int, int, BOOL);
    typedef int(WINAPI* PFN_GetScrollPos)(HWND, int);
    typedef BOOL(WINAPI* PFN_SetScrollRange)(HWND, int, int, int, BOOL);
    typedef BOOL(WINAPI* PFN_GetScrollRange)(HWND, int, LPINT, LPINT);
    typedef BOOL(WINAPI* PFN_ShowScrollBar)(HWND, int, BOOL);
    typedef BOOL(WINAPI* PFN_EnableScrollBar)(HWND, UINT, UINT);

    PFN_SetScrollInfo pfnSetScrollInfo;
    PFN_GetScrollInfo pfnGetScrollInfo;
    PFN_SetScrollPos pfnSetScrollPos;
    PFN_GetScrollPos pfnGetScrollPos;
    PFN_SetScrollRange pfnSetScrollRange;
    PFN_GetScrollRange pfnGetScrollRange;
    PFN_ShowScrollBar pfnShowScrollBar;
    PFN_EnableScrollBar pfnEnableScrollBar;
};

class CWindowsScrollApi
{
public:
    // The table; every entry is set (user32 is loaded in every process with windows).
    static const WindowsScrollApi& Get();
    // The names in the order the replacements are installed; index i matches the table's i-th entry.
    static const char* const kNames[8];
};
