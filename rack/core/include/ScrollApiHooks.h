// The eight replacements of the Windows scroll functions and their installation for the whole
// process. Each replacement looks for the window's skinned-bar block first; a window without one
// goes to the Windows function with the same arguments, and the caller sees its result and last
// error unchanged. With a block, the call reads or changes the block and paints the bar.
//
// Installed once by the program at start (before any window is skinned) and removed at exit;
// both on the UI thread. The installation record is process-wide and owned by this class.
#pragma once
#include <windows.h>

class CScrollApiHooks
{
public:
    static BOOL Install();
    static BOOL Remove();
    static BOOL IsInstalled();
    // Catches modules loaded since the installation (a window's module is loaded by the time
    // the window is skinned, so attaching calls this).
    static void CatchNewModules();

    static int WINAPI SetScrollInfo(HWND hWnd, int nBar, LPCSCROLLINFO psi, BOOL bRedraw);
    static BOOL WINAPI GetScrollInfo(HWND hWnd, int nBar, LPSCROLLINFO psi);
    static int WINAPI SetScrollPos(HWND hWnd, int nBar, int nPos, BOOL bRedraw);
    static int WINAPI GetScrollPos(HWND hWnd, int nBar);
    static BOOL WINAPI SetScrollRange(HWND hWnd, int nBar, int nMinPos, int nMaxPos, BOOL bRedraw);
    static BOOL WINAPI GetScrollRange(HWND hWnd, int nBar, LPINT pnMinPos, LPINT pnMaxPos);
    static BOOL WINAPI ShowScrollBar(HWND hWnd, int nBar, BOOL bShow);
    static BOOL WINAPI EnableScrollBar(HWND hWnd, UINT nBar, UINT nArrows);
};
