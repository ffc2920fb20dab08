// A plug-in dragged with the real mouse from the library pane onto either effect view, then taken
// away at once by what the user does next: undo by key before the mouse moves again, a new
// project, or a project handed over whose read shows a box. The program runs on a heap that
// poisons every block it frees, so a paint that still reads the dropped effect after it was freed
// ends the program, or shows a box of an effect the graph no longer holds: it must live on, showing
// the graph without the box.
#include <gtest/gtest.h>
#include <uitest/UiTest.h>

#include <string>
#include <vector>

#include "GuardedRack.h"

namespace {

using rackprocess::CRackProcess;
using namespace rackhand;

enum class EThen { Undo, New, Open };

const char* NameOf(EThen then)
{
    return then == EThen::Undo ? "undo" : then == EThen::New ? "new" : "open";
}

} // namespace

TEST(VeltaphonDragInTest, ADroppedBoxTakenAwayAtOnceIsNeverPaintedFromFreedMemory)
{
    const POINT drop = {150, 80};
    // One program per case; a case that fails stops there and the next one runs.
    auto runCase = [&](const SSide& side, EThen then) {
        const std::wstring strShot = std::wstring(L"Veltaphon-dragin-") + (side.bVst ? L"vst-" : L"kx-") +
                                     (then == EThen::Undo ? L"undo" : then == EThen::New ? L"new" : L"open");
        CGuardedRack rack(L"VeltaphonDragIn", L"QxTestGain.dll");
        ASSERT_EQ(1u, rack.VstPluginsPlaced());
        ASSERT_TRUE(rack.Start(side, strShot)) << rack.Failure();
        std::vector<SBox> before, seen;
        ASSERT_TRUE(LaidOut(rack.m_hView, BoxesOnView(rack.m_hView).size(), before));
        ASSERT_TRUE(rack.DropEntry(rack.Entry(side), drop)) << rack.m_pRack->StepFailed("the pane's drag onto the view", strShot);
        if (!LaidOut(rack.m_hView, before.size() + 1, seen)) {
            uitest::SaveScreenshot(rack.m_hFrame, (strShot + L"-no-box").c_str());
            FAIL() << "no box after the drop: " << Describe(seen) << ViewState(rack.m_hView);
        }

        // What the user does next, without moving the mouse.
        if (then == EThen::Undo) {
            ASSERT_TRUE(rack.m_pHand->Chord(VK_CONTROL, 'Z'));
        } else if (then == EThen::New) {
            ASSERT_TRUE(rack.m_pHand->Chord(VK_CONTROL, 'N'));
            const HWND hAsk = rack.WaitForBox();
            ASSERT_TRUE(hAsk != NULL) << rack.m_pRack->StepFailed("the question whether to save the changed project", strShot);
            ASSERT_TRUE(rack.ClickNo(hAsk));
        } else {
            const std::wstring project = rack.ProjectWithMissingPlugin(side);
            ASSERT_FALSE(project.empty());
            CRackProcess second(L"\"" + project + L"\"");
            ASSERT_TRUE(second.Started());
            const HWND hAsk = rack.WaitForBox();
            ASSERT_TRUE(hAsk != NULL) << rack.m_pRack->StepFailed("the question whether to save the changed project", strShot);
            ASSERT_TRUE(rack.ClickNo(hAsk));
            // The read names the plug-in it did not find while the graph is already replaced.
            HWND hMissing = NULL;
            ASSERT_TRUE(uitest::WaitFor([&] {
                hMissing = rack.m_pRack->FindWindowOtherThan(rack.m_hFrame);
                return (hMissing != NULL && hMissing != hAsk) || rack.m_pRack->HasEnded();
            }, kStartBoundMs));
            ASSERT_FALSE(rack.m_pRack->HasEnded()) << "the program ended while it read the project";
            RedrawWindow(rack.m_hView, NULL, NULL, RDW_INVALIDATE | RDW_ERASE);
            uitest::SaveScreenshot(hMissing, (strShot + L"-missing").c_str());
            PostMessageW(hMissing, WM_CLOSE, 0, 0);
            ASSERT_TRUE(second.WaitForEnd());
        }
        const bool bAlive = rack.AliveWithBoxes(before.size(), seen);
        if (!rack.m_pRack->HasEnded())
            uitest::SaveScreenshot(rack.m_hFrame, strShot.c_str());
        ASSERT_FALSE(rack.m_pRack->HasEnded()) << "the program ended (exit code " << std::hex
                                               << rack.m_pRack->ExitCode() << ")";
        EXPECT_TRUE(bAlive) << Describe(seen) << ViewState(rack.m_hView);
    };
    for (const SSide* pSide : {&kKx, &kVst})
        for (EThen then : {EThen::Undo, EThen::New, EThen::Open}) {
            SCOPED_TRACE(testing::Message() << pSide->pszName << " view, then " << NameOf(then));
            runCase(*pSide, then);
        }
}
