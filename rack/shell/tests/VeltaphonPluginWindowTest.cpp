// A plug-in window's box left open while the rack's main window, which the box leaves live, takes
// the window's effect away. In either view two effects are placed with the real mouse and their
// windows opened by double clicks; one window shows the question before its snapshot is deleted,
// the other the name box of a new snapshot; then the boxes go from the canvas (select all,
// Delete), their placements are undone by Ctrl+Z, a new project is started by Ctrl+N, or a second
// start hands a project over. The program runs on a heap that poisons every block it frees: a
// command that read its window or its effect after its box ended with them would end the program.
// It must live on, with the windows, their boxes and the effects gone.
//
// On the simulated card: the end of a transfer enables the KX windows again, but not one whose box
// is still up, whose close button stays dead under its command until the box is answered.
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

TEST(VeltaphonPluginWindowTest, BoxesLeftOpenWhileTheEffectIsTakenAwayTouchNoFreedMemory)
{
    // One program per case; a case that fails stops there and the next one runs.
    auto runCase = [](const SSide& side, ETaker taker, const wchar_t* pszShot) {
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
        const HWND hNaming = rig.OpenWindow(boxes[1], 1, pszEffect);
        ASSERT_TRUE(hNaming != NULL) << "step: the second effect's window opened by a double click";
        ASSERT_TRUE(rig.StoreSnapshot(hAsking)) << "step: a snapshot stored in the first window";
        const HWND hQuestion = rig.MenuBox(hAsking, kDeleteEntry);
        ASSERT_TRUE(hQuestion != NULL) << "step: the question before the snapshot is deleted";
        const HWND hName = rig.MenuBox(hNaming, kStoreEntry);
        ASSERT_TRUE(hName != NULL) << "step: the name box of a new snapshot";
        if (taker == ETaker::Delete)
            EXPECT_TRUE(uitest::SaveScreenshot(hQuestion, (strShot + L"delete-question").c_str()));

        // What the user does next in the main window, the boxes still up.
        ASSERT_TRUE(rig.Forward(rig.m_hFrame)) << "step: the main window brought forward";
        const std::vector<HWND> windows = {hAsking, hNaming, hQuestion, hName};
        if (taker == ETaker::Delete) {
            ASSERT_TRUE(rig.m_pHand->Chord(VK_CONTROL, 'A') && rig.m_pHand->Key(VK_DELETE)) << "step: select all, Delete";
        } else if (taker == ETaker::Undo) {
            // Each placement is one step (a click on a box may be one more): undone until both went.
            for (int i = 0; i < 6 && !rig.AllGone({hAsking, hNaming}) && !rig.m_pRack->HasEnded(); ++i)
                ASSERT_TRUE(rig.m_pHand->Chord(VK_CONTROL, 'Z')) << "step: Ctrl+Z " << i + 1;
        } else if (taker == ETaker::New) {
            ASSERT_TRUE(rig.m_pHand->Chord(VK_CONTROL, 'N')) << "step: Ctrl+N";
            const HWND hAsk = rig.WaitForNewBox();
            ASSERT_TRUE(hAsk != NULL && !rig.m_pRack->HasEnded()) << "step: the question whether to save the project";
            ASSERT_TRUE(CGuardedRack::ClickNo(hAsk)) << "step: the answer No";
        } else {
            const std::wstring project = rig.ProjectWithMissingPlugin(side);
            ASSERT_FALSE(project.empty());
            CRackProcess second(L"\"" + project + L"\"");
            ASSERT_TRUE(second.Started()) << "step: the second start";
            const HWND hAsk = rig.WaitForNewBox();
            ASSERT_TRUE(hAsk != NULL && !rig.m_pRack->HasEnded()) << "step: the question whether to save the project";
            rig.m_Known.push_back(hAsk);
            ASSERT_TRUE(CGuardedRack::ClickNo(hAsk)) << "step: the answer No";
            // The read names the plug-in it did not find, once the graph is replaced.
            const HWND hMissing = rig.WaitForNewBox();
            ASSERT_TRUE(hMissing != NULL && !rig.m_pRack->HasEnded()) << "step: the handed-over project read";
            PostMessageW(hMissing, WM_CLOSE, 0, 0);
            ASSERT_TRUE(second.WaitForEnd()) << "step: the second start ended";
        }
        const bool bGone = uitest::WaitFor([&] { return rig.AllGone(windows) || rig.m_pRack->HasEnded(); }, kStartBoundMs);
        std::vector<SBox> seen;
        const bool bAlive = rig.AliveWithBoxes(2 * rig.m_Before.size(), seen);
        if (!rig.m_pRack->HasEnded())
            uitest::SaveScreenshot(rig.m_hFrame, (strShot + pszShot).c_str());
        ASSERT_FALSE(rig.m_pRack->HasEnded()) << "step: the effects taken away; the program ended (exit code "
                                              << std::hex << rig.m_pRack->ExitCode() << ")";
        EXPECT_TRUE(bGone) << "the plug-in windows and their boxes closed with the effects";
        EXPECT_TRUE(bAlive) << Describe(seen) << ViewState(rig.m_hView);
    };
    for (const SSide* pSide : {&kKx, &kVst})
        for (const STaker& taker : kTakers) {
            SCOPED_TRACE(testing::Message() << pSide->pszName << " view, then " << taker.pszName);
            runCase(*pSide, taker.what, taker.pszShot);
        }
}

TEST(VeltaphonPluginWindowTest, AKxWindowWhoseBoxIsUpAtATransfersEndCannotBeClosedUnderIt)
{
    // The stand-ins of the card's own plug-ins make a program: a microphone linked to the output.
    CPlacedFiles standIns(L"KXStandIns", L"*.hdp", L"KXPlugin");
    ASSERT_EQ(5u, standIns.Count()) << "the stand-ins placed in KXPlugin";
    CCardSim sim;
    const int card = sim.AddCard(SimCardConfig());
    ASSERT_GE(card, 0);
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

    // The microphone linked to the output on the canvas: the program goes to the card, a transfer
    // that disables the plug-in windows and at its end enables them again.
    const SimDspMemory before = sim.GetDspMemory(card);
    ASSERT_TRUE(rig.m_pHand->Drag(ScreenOf(rig.m_hView, boxes[2].OutPin(0)), ScreenOf(rig.m_hView, boxes[3].InPin(0))))
        << "step: the link drawn";
    ASSERT_TRUE(uitest::WaitFor([&] {
        const SimDspMemory now = sim.GetDspMemory(card);
        return now.nFullHeaders + now.nPartialHeaders > before.nFullHeaders + before.nPartialHeaders;
    }, kStartBoundMs)) << "step: the program sent to the card";
    // The window without a box, disabled since the transfer began, is enabled with the others by the
    // transfer's end.
    ASSERT_TRUE(uitest::WaitFor([&] { return IsWindowEnabled(hIdle) != FALSE || rig.m_pRack->HasEnded(); },
                                kStartBoundMs)) << "step: the transfer's end";
    EXPECT_FALSE(IsWindowEnabled(hBusy)) << "the window whose name box is up was enabled at the transfer's end";
    ASSERT_TRUE(rig.m_pHand->Click(ClientPoint(hBusy, 14, 10))) << "step: a click on the window's close button";
    EXPECT_TRUE(IsWindow(hBusy) && IsWindow(hName)) << "the window closed under its name box";
    ASSERT_FALSE(rig.m_pRack->HasEnded()) << "step: the click on close; the program ended (exit code " << std::hex
                                          << rig.m_pRack->ExitCode() << ")";

    // Answered, the box gives the window back, which closes as ever.
    ASSERT_TRUE(CGuardedRack::Answer(hName, IDCANCEL)) << "step: the name box cancelled";
    ASSERT_TRUE(uitest::WaitFor([&] { return (!IsWindow(hName) && IsWindowEnabled(hBusy)) || rig.m_pRack->HasEnded(); },
                                kStartBoundMs)) << "step: the window enabled after its box";
    EXPECT_TRUE(uitest::SaveScreenshot(hBusy, L"Veltaphon-pluginwindow-kx-transfer-end"));
    ASSERT_TRUE(rig.m_pHand->Click(ClientPoint(hBusy, 14, 10))) << "step: a click on the window's close button";
    EXPECT_TRUE(uitest::WaitFor([&] { return !IsWindow(hBusy) || rig.m_pRack->HasEnded(); }, kStartBoundMs));
    std::vector<SBox> seen;
    EXPECT_TRUE(rig.AliveWithBoxes(2 * (rig.m_Before.size() + boxes.size()), seen)) << Describe(seen);
}
