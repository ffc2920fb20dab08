#pragma once
// The fixture of the kit's control tests: a harness dialog on screen with every control and the
// mouse parked away from it.
#include <gtest/gtest.h>

#include <memory>

#include "KitHarnessDlg.h"
#include "KitScreen.h"
#include "KitTestSupport.h"

namespace kittest {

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
