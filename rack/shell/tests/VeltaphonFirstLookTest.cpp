// Veltaphon.exe as a new user meets it on the first evening, with the real mouse and keyboard: a
// click on the caption's menu button within the hover time puts no tip over the menu it opens, and
// the VST view, shown by its key with a card connected, holds the ASIO output node whole, named
// after the simulated driver, at the margin from the view's right edge.
#include <CardSim.h>
#include <gtest/gtest.h>
#include <uitest/UiTest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "RackProcess.h"
#include "RackUserHand.h"
#include "RackNewUser.h"

namespace {

using rackprocess::CNewUser;
using rackprocess::CRackProcess;
using rackprocess::kFrameClass;
using rackprocess::kStartBoundMs;
using namespace rackhand;

const UINT kRackModeQuestion = WM_USER + 110;   // the control panel's: 1 VST, 0 KX, -1 no card
const int kVstViewId = 43470;
// The caption's buttons from the right: close (39), maximise, minimise, skin and menu (28 each),
// 20 high.
const int kMenuButtonRight = 39 + 28 + 28 + 28;
const int kMenuButtonWidth = 28;
const int kButtonHeight = 20;
// The ASIO nodes stand this far from the view's edges.
const int kNodeMargin = 50;
// Ten times the hover time: a tip that comes at all comes well within it.
const DWORD kTipWatchMs = 3000;

// A new user of the program (its settings in a folder of the test's), the card's mode value put
// back at the end, and the program started.
class CNewUserRack
{
public:
    CNewUserRack() : m_User(L"VeltaphonFirstLook", false) {}

    bool Start()
    {
        m_pRack.reset(new CRackProcess(std::wstring()));
        if (!m_pRack->Started() ||
            !uitest::WaitFor([&] { return (m_hFrame = m_pRack->FindWindowOfClass(kFrameClass)) != NULL; }, kStartBoundMs))
            return false;
        SetForegroundWindow(m_hFrame);
        m_pHand.reset(new CUserHand(m_hFrame));
        return true;
    }
    bool End()
    {
        PostMessageW(m_hFrame, WM_CLOSE, 0, 0);
        return m_pRack->WaitForEnd();
    }

    // A shown window of the program with the class (the menu "#32768", a tip "tooltips_class32").
    HWND Shown(const wchar_t* pszClass) const { return m_pRack->FindWindowOfClass(pszClass); }

    std::unique_ptr<CRackProcess> m_pRack;
    std::unique_ptr<CUserHand> m_pHand;
    HWND m_hFrame = NULL;

private:
    CNewUser m_User;
};

// The pointer moved onto the point, pressed and released there in one stroke, as a quick hand
// clicks: all three reach the program before any rest of the pointer can end.
bool QuickClick(POINT pt)
{
    INPUT inputs[3] = {};
    const DWORD dwFlags[3] = {MOUSEEVENTF_MOVE, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP};
    for (int i = 0; i < 3; ++i) {
        inputs[i].type = INPUT_MOUSE;
        inputs[i].mi.dx = MulDiv(pt.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
        inputs[i].mi.dy = MulDiv(pt.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
        inputs[i].mi.dwFlags = dwFlags[i] | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    }
    return SendInput(3, inputs, sizeof(INPUT)) == 3;
}

} // namespace

// The pointer comes to the menu button from elsewhere on the caption and clicks at once: the menu
// opens while the pointer's rest over the button is still counting, and stays open well past the
// hover time. No tip stands over it.
TEST(VeltaphonFirstLookTest, AClickOnTheMenuButtonWithinTheHoverTimePutsNoTipOverTheMenu)
{
    CNewUserRack rack;
    ASSERT_TRUE(rack.Start());
    RECT rcClient = {};
    GetClientRect(rack.m_hFrame, &rcClient);
    const POINT ptButton = ScreenOf(rack.m_hFrame, {rcClient.right - kMenuButtonRight - kMenuButtonWidth / 2, kButtonHeight / 2});
    const POINT ptCaption = ScreenOf(rack.m_hFrame, {rcClient.right / 3, kButtonHeight / 2});
    // The pointer rests on the caption first, past the hover time, so its next move starts a rest
    // of its own.
    ASSERT_TRUE(rack.m_pHand->MoveTo(ptCaption));
    const DWORD dwRest = GetTickCount();
    while (GetTickCount() - dwRest < 1000)
        WaitForSingleObject(rack.m_pRack->Handle(), 50);

    ASSERT_TRUE(QuickClick(ptButton));
    HWND hMenu = NULL;
    ASSERT_TRUE(uitest::WaitFor([&] { return (hMenu = rack.Shown(L"#32768")) != NULL; }, kStartBoundMs)) << "no menu opened";
    const DWORD dwOpen = GetTickCount();
    bool bTip = false;
    while (!bTip && GetTickCount() - dwOpen < kTipWatchMs) {
        bTip = rack.Shown(L"tooltips_class32") != NULL;
        WaitForSingleObject(rack.m_pRack->Handle(), 20);
    }
    EXPECT_FALSE(bTip) << "a tip shows over the open menu";
    EXPECT_TRUE(uitest::SavePicture(uitest::CaptureAsShown(hMenu), L"Veltaphon-menu-no-tip"));
    ASSERT_TRUE(uitest::SendKey(VK_ESCAPE));
    EXPECT_TRUE(uitest::WaitFor([&] { return rack.Shown(L"#32768") == NULL; }, kStartBoundMs)) << "the menu stays";
    EXPECT_TRUE(rack.End());
}

// The card connects at the start and the driver makes the two ASIO nodes; the VST view, shown by
// its key, holds the output node whole, as wide as the input node (both carry the driver's name),
// the margin away from its right edge.
TEST(VeltaphonFirstLookTest, TheVstViewHoldsTheAsioOutputNodeWholeAtItsMargin)
{
    CCardSim sim;
    ASSERT_GE(sim.AddCard(), 0);
    CNewUserRack rack;
    ASSERT_TRUE(rack.Start());
    DWORD_PTR nSide = (DWORD_PTR)-1;
    ASSERT_TRUE(uitest::WaitFor([&] {
        return SendMessageTimeoutW(rack.m_hFrame, kRackModeQuestion, 1, 0, SMTO_NORMAL, kStartBoundMs, &nSide) &&
               (LRESULT)nSide != -1;
    }, kStartBoundMs)) << "the card never connected";
    ASSERT_TRUE(rack.m_pHand->Chord(VK_CONTROL, '4'));
    HWND hView = NULL;
    ASSERT_TRUE(uitest::WaitFor([&] {
        hView = ChildWithId(rack.m_hFrame, kVstViewId);
        return hView && IsWindowVisible(hView);
    }, kStartBoundMs)) << "the VST view did not show";
    std::vector<SBox> boxes;
    ASSERT_TRUE(LaidOut(hView, 2, boxes)) << Describe(boxes) << ViewState(hView);
    std::sort(boxes.begin(), boxes.end(), [](const SBox& a, const SBox& b) { return a.topLeft.x < b.topLeft.x; });
    const SBox& in = boxes[0];
    const SBox& out = boxes[1];
    RECT rcView = {};
    GetClientRect(hView, &rcView);
    EXPECT_EQ(in.nWidth, out.nWidth) << "the output node is cut by the view's edge: " << Describe(boxes) << ViewState(hView);
    const int nGap = rcView.right - (out.topLeft.x + out.nWidth);
    EXPECT_NEAR(kNodeMargin, nGap, 3) << Describe(boxes) << ViewState(hView);
    EXPECT_NEAR(kNodeMargin, in.topLeft.x, 3) << "the input node's margin";
    EXPECT_TRUE(uitest::SaveScreenshot(hView, L"Veltaphon-vstview-asio-out"));
    EXPECT_TRUE(rack.End());
}
