// A plug-in window's box up while the user tries to take its effect away in the rack's main window,
// and takes it away once the box is answered. In either view two effects are placed with the real
// mouse and their windows opened by double clicks; one window shows the question before its
// snapshot is deleted. Under it the main window and the other plug-in window are disabled: the
// user's click on the canvas and keys (select all and Delete, Ctrl+Z, Ctrl+N) take nothing away,
// nor does a click on the other window's close button, and a second start's hand-over waits. Once
// the box is answered, the keys take the effects away, or the hand-over that waited replaces the
// project. The program runs on a heap that poisons every block it frees: a command that read a
// window or an effect after it went would end the program. It must live on, with the windows and
// the effects gone.
//
// On the simulated card, with a KX window's box up: a link drawn on the canvas goes nowhere and the
// window's close button stays dead until the box is answered; then the link goes to the card and
// the transfer's end leaves every window enabled.
#include <CardSim.h>
#include <gtest/gtest.h>
#include <uitest/UiTest.h>

#include <string>
#include <vector>

#include "RackPluginWindows.h"

namespace {

using rackprocess::CRackProcess;
using namespace rackhand;

const wchar_t kUser[] = L"VeltaphonPluginWindow";
const wchar_t kVstPlugin[] = L"QxTestGainEditor.dll";

enum class ETaker { Delete, Undo, New, HandOver };
struct STaker
{
    ETaker what;
    const char* pszName;
    const wchar_t* pszShot;   // in the picture's name
};
const STaker kTakers[] = {{ETaker::Delete, "delete", L"delete"},
                          {ETaker::Undo, "undo", L"undo"},
                          {ETaker::New, "new", L"new"},
                          {ETaker::HandOver, "hand-over", L"handover"}};

} // namespace

TEST(VeltaphonPluginWindowTest, APluginWindowsBoxHoldsOffWhatWouldTakeItsEffectAway)
{
    // The taker's keys typed into the main window (each placement is one step to undo).
    auto typeTaker = [](CPluginWindowRig& rig, ETaker taker) {
        if (taker == ETaker::Delete)
            return rig.m_pHand->Chord(VK_CONTROL, 'A') && rig.m_pHand->Key(VK_DELETE);
        if (taker == ETaker::Undo)
            return rig.m_pHand->Chord(VK_CONTROL, 'Z') && rig.m_pHand->Chord(VK_CONTROL, 'Z');
        return rig.m_pHand->Chord(VK_CONTROL, 'N');
    };
    // One program per case; a case that fails stops there and the next one runs.
    auto runCase = [&](const SSide& side, ETaker taker, const wchar_t* pszShot) {
        const std::wstring strShot = std::wstring(L"Veltaphon-pluginwindow-") + (side.bVst ? L"vst-" : L"kx-");
        CPluginWindowRig rig(kUser, kVstPlugin);
        ASSERT_EQ(1u, rig.VstPluginsPlaced());
        ASSERT_TRUE(rig.Start(side, strShot + pszShot)) << rig.Failure();
        std::vector<SBox> boxes;
        const wchar_t* pszEffect = rig.Entry(side);
        ASSERT_TRUE(rig.PlaceEffects({pszEffect, pszEffect}, boxes)) << "step: two effects dropped from the pane; "
                                                          << Describe(boxes) << ViewState(rig.m_hView);
        const HWND hAsking = rig.OpenWindow(boxes[0], 0, pszEffect);
        ASSERT_TRUE(hAsking != NULL) << "step: the first effect's window opened by a double click";
        const HWND hOther = rig.OpenWindow(boxes[1], 1, pszEffect);
        ASSERT_TRUE(hOther != NULL) << "step: the second effect's window opened by a double click";
        ASSERT_TRUE(rig.StoreSnapshot(hAsking)) << "step: a snapshot stored in the first window";
        const HWND hQuestion = rig.MenuBox(hAsking, kDeleteEntry);
        ASSERT_TRUE(hQuestion != NULL) << "step: the question before the snapshot is deleted";

        // Under the box: every other window of the program disabled, what the user does there
        // taken by none of them, a hand-over held.
        EXPECT_FALSE(IsWindowEnabled(rig.m_hFrame)) << "the main window is disabled under the box";
        EXPECT_FALSE(IsWindowEnabled(hOther)) << "the other plug-in window is disabled under the box";
        ASSERT_TRUE(rig.m_pHand->Click(ClientPoint(hOther, 14, 10))) << "step: a click on the other window's close button";
        if (taker == ETaker::HandOver) {
            const std::wstring project = rig.ProjectWithMissingPlugin(side);
            ASSERT_FALSE(project.empty());
            CRackProcess second(L"\"" + project + L"\"");
            ASSERT_TRUE(second.Started() && second.WaitForEnd()) << "step: a second start handed its project over";
        } else {
            RECT rcView = {};
            GetClientRect(rig.m_hView, &rcView);
            ASSERT_TRUE(rig.m_pHand->Click(ScreenOf(rig.m_hView, POINT{rcView.right - 60, rcView.bottom - 60})) &&
                        typeTaker(rig, taker)) << "step: a click on the canvas and the keys under the box";
        }
        ASSERT_TRUE(rig.m_pHand->Answers() && !rig.m_pRack->HasEnded()) << "step: under the box; the program ended (exit code "
                                                                        << std::hex << rig.m_pRack->ExitCode() << ")";
        EXPECT_TRUE(IsWindow(hAsking) && IsWindow(hOther) && IsWindowVisible(hQuestion))
            << "a window or the box went under the box";
        EXPECT_EQ(NULL, ShownWindow(*rig.m_pRack, kDialogClass, NULL, rig.m_Known))
            << "a question of the main window came up under the box";
        EXPECT_TRUE(uitest::SaveScreenshot(hQuestion, (strShot + pszShot + L"-question").c_str()));

        // Answered (the snapshot kept), the box gives the windows back: the keys take the effects
        // away now, the hand-over that waited asks about the project and replaces it.
        ASSERT_TRUE(CGuardedRack::Answer(hQuestion, IDNO) && uitest::WaitFor([&] { return !IsWindow(hQuestion); }, kStartBoundMs))
            << "step: the question answered No";
        ASSERT_TRUE(uitest::WaitFor([&] { return IsWindowEnabled(rig.m_hFrame) && IsWindowEnabled(hOther); }, kStartBoundMs))
            << "step: the windows enabled after the box";
        if (taker != ETaker::HandOver) {
            ASSERT_TRUE(rig.Forward(rig.m_hFrame)) << "step: the main window brought forward";
            // Undone until both placements went (a click on a box may be one more step).
            for (int i = 0; i < (taker == ETaker::Undo ? 3 : 1) && !rig.AllGone({hAsking, hOther}) && !rig.m_pRack->HasEnded(); ++i)
                ASSERT_TRUE(typeTaker(rig, taker)) << "step: the keys after the box";
        }
        if (taker == ETaker::New || taker == ETaker::HandOver) {
            const HWND hAsk = rig.WaitForNewBox();
            ASSERT_TRUE(hAsk != NULL && !rig.m_pRack->HasEnded()) << "step: the question whether to save the project";
            rig.m_Known.push_back(hAsk);
            ASSERT_TRUE(CGuardedRack::ClickNo(hAsk)) << "step: the answer No";
        }
        if (taker == ETaker::HandOver) {
            // The read names the plug-in it did not find, once the graph is replaced.
            const HWND hMissing = rig.WaitForNewBox();
            ASSERT_TRUE(hMissing != NULL && !rig.m_pRack->HasEnded()) << "step: the handed-over project read";
            PostMessageW(hMissing, WM_CLOSE, 0, 0);
        }
        const bool bGone = uitest::WaitFor([&] { return rig.AllGone({hAsking, hOther}) || rig.m_pRack->HasEnded(); }, kStartBoundMs);
        std::vector<SBox> seen;
        const bool bAlive = rig.AliveWithBoxes(2 * rig.m_Before.size(), seen);
        if (!rig.m_pRack->HasEnded())
            uitest::SaveScreenshot(rig.m_hFrame, (strShot + pszShot).c_str());
        ASSERT_FALSE(rig.m_pRack->HasEnded()) << "step: the effects taken away; the program ended (exit code "
                                              << std::hex << rig.m_pRack->ExitCode() << ")";
        EXPECT_TRUE(bGone) << "the plug-in windows closed with the effects";
        EXPECT_TRUE(bAlive) << Describe(seen) << ViewState(rig.m_hView);
    };
    for (const SSide* pSide : {&kKx, &kVst})
        for (const STaker& taker : kTakers) {
            SCOPED_TRACE(testing::Message() << pSide->pszName << " view, then " << taker.pszName);
            runCase(*pSide, taker.what, taker.pszShot);
        }
}

TEST(VeltaphonPluginWindowTest, AKxWindowWhoseBoxIsUpHoldsTheCanvasAndItsCloseUntilItIsAnswered)
{
    // The stand-ins of the card's own plug-ins make a program: a microphone linked to the output.
    CPlacedFiles standIns(L"KXStandIns", L"*.hdp", L"KXPlugin");
    ASSERT_EQ(5u, standIns.Count()) << "the stand-ins placed in KXPlugin";
    CCardSim sim;
    const int card = sim.AddCard(SimCardConfig());
    ASSERT_GE(card, 0) << rackprocess::Narrow(sim.GetAddError());
    CPluginWindowRig rig(kUser, kVstPlugin);
    ASSERT_TRUE(rig.Start(kKx, L"Veltaphon-pluginwindow-kx-transfer-end")) << rig.Failure();
    ASSERT_TRUE(uitest::WaitFor([&] { return sim.GetStatus(card).nSessions > 0; }, kStartBoundMs))
        << "step: the program talks to the card";
    std::vector<SBox> boxes;
    ASSERT_TRUE(rig.PlaceEffects({L"Dampfel", L"Dampfel", L"MicStandIn275", L"kxlt"}, boxes))
        << "step: Dampfel twice, the microphone and the output dropped from the pane; " << Describe(boxes)
        << ViewState(rig.m_hView);
    const HWND hBusy = rig.OpenWindow(boxes[0], 0, L"Dampfel");
    ASSERT_TRUE(hBusy != NULL) << "step: the first Dampfel's window opened";
    const HWND hIdle = rig.OpenWindow(boxes[1], 1, L"Dampfel");
    ASSERT_TRUE(hIdle != NULL) << "step: the second Dampfel's window opened";
    const HWND hName = rig.MenuBox(hBusy, kStoreEntry);
    ASSERT_TRUE(hName != NULL) << "step: the name box of a new snapshot in the first window";

    // Under the box the microphone's link to the output drawn on the canvas and a click on the
    // window's close button: the main window and the other plug-in window are disabled, nothing
    // goes to the card, the window stays.
    EXPECT_FALSE(IsWindowEnabled(rig.m_hFrame)) << "the main window is disabled under the box";
    EXPECT_FALSE(IsWindowEnabled(hIdle)) << "the other plug-in window is disabled under the box";
    const auto sent = [&] {
        const SimDspMemory now = sim.GetDspMemory(card);
        return now.nFullHeaders + now.nPartialHeaders;
    };
    const int nBefore = sent();
    const POINT ptFrom = ScreenOf(rig.m_hView, boxes[2].OutPin(0)), ptTo = ScreenOf(rig.m_hView, boxes[3].InPin(0));
    ASSERT_TRUE(rig.m_pHand->Drag(ptFrom, ptTo)) << "step: the link drawn under the box";
    ASSERT_TRUE(rig.m_pHand->Click(ClientPoint(hBusy, 14, 10))) << "step: a click on the window's close button";
    ASSERT_TRUE(rig.m_pHand->Answers() && !rig.m_pRack->HasEnded()) << "step: under the box; the program ended (exit code "
                                                                    << std::hex << rig.m_pRack->ExitCode() << ")";
    EXPECT_EQ(nBefore, sent()) << "the canvas took the link under the box";
    EXPECT_TRUE(IsWindow(hBusy) && IsWindow(hName)) << "the window closed under its name box";
    EXPECT_FALSE(IsWindowEnabled(hIdle)) << "the other plug-in window was enabled under the box";

    // Answered, the box gives the windows back: the link drawn now goes to the card, a transfer
    // that disables the plug-in windows and at its end enables them again, and the window closes as
    // ever.
    ASSERT_TRUE(CGuardedRack::Answer(hName, IDCANCEL)) << "step: the name box cancelled";
    ASSERT_TRUE(uitest::WaitFor([&] {
        return (!IsWindow(hName) && IsWindowEnabled(hBusy) && IsWindowEnabled(hIdle) && IsWindowEnabled(rig.m_hFrame)) ||
               rig.m_pRack->HasEnded();
    }, kStartBoundMs)) << "step: the windows enabled after the box";
    ASSERT_TRUE(rig.m_pHand->Drag(ptFrom, ptTo)) << "step: the link drawn after the box";
    ASSERT_TRUE(uitest::WaitFor([&] { return sent() > nBefore; }, kStartBoundMs)) << "step: the program sent to the card";
    ASSERT_TRUE(uitest::WaitFor([&] { return (IsWindowEnabled(hBusy) && IsWindowEnabled(hIdle)) || rig.m_pRack->HasEnded(); },
                                kStartBoundMs)) << "step: the transfer's end";
    EXPECT_TRUE(uitest::SaveScreenshot(hBusy, L"Veltaphon-pluginwindow-kx-transfer-end"));
    ASSERT_TRUE(rig.m_pHand->Click(ClientPoint(hBusy, 14, 10))) << "step: a click on the window's close button";
    EXPECT_TRUE(uitest::WaitFor([&] { return !IsWindow(hBusy) || rig.m_pRack->HasEnded(); }, kStartBoundMs));
    std::vector<SBox> seen;
    EXPECT_TRUE(rig.AliveWithBoxes(2 * (rig.m_Before.size() + boxes.size()), seen)) << Describe(seen);
}
