#pragma once
// The fixture of the kit's window tests: a harness dialog on screen with every control, the
// mouse parked away from it, and helpers that read what is on the screen and move the real
// mouse (SendInput) as a user would.
#include <gtest/gtest.h>

#include <memory>

#include "KitHarnessDlg.h"
#include "KitTestSupport.h"
#include "uitest/UiTest.h"

namespace kittest {

// Where the harness sits on the 1280 x 1024 test screen (the lower right, away from the centred
// and top-left windows of other tests running beside it), and a point outside it.
const int kHarnessX = 700;
const int kHarnessY = 630;
const POINT kAway = {1275, 1015};

void MoveMouseTo(POINT ptScreen);
void MoveMouseTo(CWnd& wnd, CPoint ptClient);
void PressLeft();
void ReleaseLeft();

// The screen's pixel at a client point of the window (the window is repainted first).
COLORREF ScreenPixel(CWnd& wnd, CPoint ptClient);
// Whether any pixel of the window's client rectangle part has exactly this colour.
bool HasInk(CWnd& wnd, const CRect& rcClient, COLORREF color);

class KitWindowTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Waits (pumping messages) until the screen shows the colour at the window's client point.
    ::testing::AssertionResult ShowsColor(CWnd& wnd, CPoint ptClient, COLORREF color);

    std::unique_ptr<CKitHarnessDlg> m_dlg;
};

} // namespace kittest
