/*
 * Puts a fresh harness dialog on screen for each test and takes it down afterwards, pumping the
 * pending messages both times.
 */
#include "KitWindowFixture.h"

#include <sstream>

namespace kittest {

void KitWindowTest::SetUp()
{
    MoveMouseTo(kAway);
    m_dlg.reset(new CKitHarnessDlg);
    ASSERT_TRUE(m_dlg->CreateAt(kHarnessX, kHarnessY));
    ASSERT_TRUE(uitest::WaitFor([&] { return ::IsWindowVisible(m_dlg->m_hWnd) != FALSE; }));
    uitest::PumpPending();
}

void KitWindowTest::TearDown()
{
    // gtest runs this even when an ASSERT stopped SetUp, so the dialog or its window may not
    // exist.
    if (m_dlg && m_dlg->m_hWnd)
        m_dlg->DestroyWindow();
    m_dlg.reset();
    uitest::PumpPending();
}

::testing::AssertionResult KitWindowTest::ShowsColor(CWnd& wnd, CPoint ptClient, COLORREF color)
{
    COLORREF last = CLR_INVALID;
    // The lambda keeps the latest pixel read, which the failure text then reports.
    if (uitest::WaitFor([&] { return (last = ScreenPixel(wnd, ptClient)) == color; }))
        return ::testing::AssertionSuccess();
    std::ostringstream os;
    os << std::hex << "pixel (" << std::dec << ptClient.x << "," << ptClient.y << ") is 0x" << std::hex << last
       << ", not 0x" << color;
    return ::testing::AssertionFailure() << os.str();
}

} // namespace kittest
