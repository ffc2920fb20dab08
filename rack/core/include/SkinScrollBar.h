// Front door of the skinned scroll bar: a window's standard scroll bars (WS_HSCROLL, WS_VSCROLL)
// drawn 12 pixels thick from the skin's scroll bitmap, and the process-wide replacements of the
// eight Windows scroll functions that keep the window's own code (a tree view calling
// SetScrollInfo on itself) working with the bar's state.
//
//   InstallSkinScrollHooks();                 // once, at start, before any window is skinned
//   InitSkinScrollBar(hTree, hScrollDC);      // the UI framework's 192 x 36 scroll memory DC
//   ...                                       // detached again on WM_NCDESTROY or by:
//   UninitSkinScrollBar(hTree);
//   RemoveSkinScrollHooks();                  // once, at exit
//
// All of it runs on the UI thread that owns the windows. The scroll DC stays the caller's.
#pragma once
#include <windows.h>

// Attaches a skinned bar: 1 attached; 0 when hWnd is no window (last error 6), already has a bar,
// no block could be allocated, or hScrollDC is NULL (last error 6).
BOOL InitSkinScrollBar(HWND hWnd, HDC hScrollDC);
// Detaches it and hands its scroll information back to Windows: 1 detached, 0 without a bar.
BOOL UninitSkinScrollBar(HWND hWnd);

// Routes every call of SetScrollInfo, GetScrollInfo, SetScrollPos, GetScrollPos, SetScrollRange,
// GetScrollRange, ShowScrollBar and EnableScrollBar in the process through the replacements.
// FALSE when they are installed already or could not be.
BOOL InstallSkinScrollHooks();
// Puts the Windows functions back; FALSE when nothing was installed.
BOOL RemoveSkinScrollHooks();
