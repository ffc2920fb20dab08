#pragma once
// The record the UI manager hands to controls (DoEvent) and to the window's notify sink (Notify).
// Eleven fields; on the 32-bit build each is 32 bits wide, on x86_64 the pointer-sized ones
// widen (wParam and lParam carry pointers in several window events).
#include <QxMfc.h>

class CUIControl;

// Event numbers. 0 to 9 go from the manager to one control; the others go to the notify sink.
enum UIEventType
{
    UIEVENT_MOUSEMOVE = 0,
    UIEVENT_MOUSELEAVE = 1,
    UIEVENT_MOUSEENTER = 2,
    UIEVENT_MOUSEHOVER = 3,
    UIEVENT_BUTTONDOWN = 4,
    UIEVENT_BUTTONUP = 5,
    UIEVENT_DBLCLICK = 6,
    UIEVENT_SIZE = 9,
    UIEVENT_CLICK = 12,
    UIEVENT_INITCONTROL = 15,
    UIEVENT_TABCHANGED = 16,
    UIEVENT_KILLFOCUS = 17,
    UIEVENT_COMMAND = 18,
    UIEVENT_INITDIALOG = 20,
    UIEVENT_PRETRANSLATE = 21,
    UIEVENT_CLOSE = 22,
    UIEVENT_DESTROY = 23,
    UIEVENT_POSTNCDESTROY = 25,
    UIEVENT_ACTIVATE = 26,
    UIEVENT_CTLCOLOR = 27,
    UIEVENT_TIMER = 28,
    UIEVENT_MOVE = 29,
};

// Mouse-state bits of a control.
enum UIMouseState
{
    UISTATE_NORMAL = 1,
    UISTATE_HOVER = 2,
    UISTATE_PRESSED = 4,
};

struct tagUIEvent
{
    int Type;
    CUIControl* pSender;
    UINT_PTR wParam;
    LONG_PTR lParam;
    int x;              // cursor in client coordinates (mouse events)
    int y;
    UINT nKeyState;     // MK_ flags of button events
    int nReserved;      // read by nobody
    DWORD dwTimestamp;  // GetTickCount at mouse and size events
    HWND hWndChild;     // colour request (27): the child window
    HBRUSH hBrush;      // colour request (27): the brush
};

#ifndef _WIN64
static_assert(sizeof(tagUIEvent) == 44, "eleven 32-bit fields");
#endif
