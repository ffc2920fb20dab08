#pragma once
// The screen as the kit's window tests see and drive it: where the test windows sit, the real
// mouse moved and pressed through SendInput as a user would, and pixels read off the screen.
#include "QxMfc.h"

#include "uitest/UiTest.h"

namespace kittest {

// Where the test windows sit on the 1280 x 1024 test screen (the lower right, away from the
// centred and top-left windows of other tests running beside them), and a point outside them.
const int kHarnessX = 700;
const int kHarnessY = 630;
const POINT kAway = {1275, 1015};

// Moves the pointer and waits (pumping messages) until it is there.
void MoveMouseTo(POINT ptScreen);
// Moves the pointer without waiting: for a modal loop (a menu) that must get the move itself.
void SendMouseMove(POINT ptScreen);
void MoveMouseTo(CWnd& wnd, CPoint ptClient);
void PressLeft();
void ReleaseLeft();

// The screen's pixel at a client point of the window (the window is repainted first).
COLORREF ScreenPixel(CWnd& wnd, CPoint ptClient);
// Whether any pixel of the window's client rectangle part has exactly this colour.
bool HasInk(CWnd& wnd, const CRect& rcClient, COLORREF color);

} // namespace kittest
