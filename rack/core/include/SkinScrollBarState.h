// The state block of a window whose standard scroll bars are drawn by the skin: while attached, the
// window's scroll information lives here and not in Windows. Allocated zero-filled from the local
// heap on attach and freed on detach; used on the window's own (UI) thread only, without locks.
#pragma once
#include <windows.h>
#include <cstddef>

// The window property that points at the block; a window has a skinned bar exactly while it has it.
#define SKIN_SCROLLBAR_PROP L"SkinScrollBar"

// Disable bits: two ESB_ values side by side, the horizontal bar's in bits 0-1, the vertical's in 2-3.
#define SSB_HORZ_DISABLE_SHIFT 0
#define SSB_VERT_DISABLE_SHIFT 2

// Part codes along a bar; a part of the vertical bar carries SSB_PART_VERT besides.
enum
{
    SSB_PART_NONE = 0,
    SSB_PART_FIRST_ARROW = 1,    // up or left
    SSB_PART_SECOND_ARROW = 2,   // down or right
    SSB_PART_THUMB = 3,
    SSB_PART_TRACK_BEFORE = 4,   // between the first arrow and the thumb
    SSB_PART_TRACK_AFTER = 5,    // between the thumb and the second arrow
    SSB_PART_VERT = 0x10,
    SSB_PART_MASK = 0x0F
};

// The looks of a part: the column of its tile in the scroll skin bitmap.
enum
{
    SSB_LOOK_NORMAL = 0,
    SSB_LOOK_HOVER = 1,
    SSB_LOOK_PRESSED = 2,
    SSB_LOOK_DISABLED = 3
};

// Every field is 32 bits wide in the 32-bit program (handles and the window procedure widen on x64).
struct SkinScrollBarState
{
    HWND hWnd;
    DWORD dwDisableBits;
    DWORD dwStyleBits;          // WS_HSCROLL | WS_VSCROLL as last set here
    SCROLLINFO siHorz;
    SCROLLINFO siVert;
    WNDPROC pfnPrevWndProc;
    BOOL bLeftScrollBar;        // WS_EX_LEFTSCROLLBAR: the vertical bar is on the left
    BOOL bInOwnStyleChange;     // the style is being changed here; its WM_STYLECHANGED is ours
    BOOL bTrackingLeave;        // TrackMouseEvent armed for the non-client area
    BOOL bButtonHeld;
    BOOL bRichEdit;             // rich edits are told SB_THUMBPOSITION while the thumb is dragged
    UINT nPressedPart;
    int nTrackPos;
    int nDragOffset;            // cursor minus thumb start when the thumb was pressed
    DWORD dwRepeatCmd;          // scroll code in the high word, WM_HSCROLL or WM_VSCROLL in the low
    UINT nHotPart;
    HBITMAP hBitmap;            // never set: drawing uses hScrollDC
    HDC hScrollDC;              // the shared 192 x 36 scroll skin bitmap; not owned
};

#if !defined(_WIN64)
static_assert(sizeof(SkinScrollBarState) == 120, "the block is 30 fields of 32 bits");
static_assert(offsetof(SkinScrollBarState, siHorz) == 12 && offsetof(SkinScrollBarState, pfnPrevWndProc) == 68,
              "field order of the block");
#endif
static_assert(sizeof(SCROLLINFO) == 28, "SCROLLINFO is seven 32-bit fields on both targets");
