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

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "GuardedRack.h"

namespace {

using rackprocess::CRackProcess;
using namespace rackhand;

const wchar_t kDialogClass[] = L"#32770";
const wchar_t kMenuClass[] = L"#32768";
// The menu's entries, as the arrow keys reach them from its top.
const int kStoreEntry = 0;
const int kDeleteEntry = 1;
// The view's points the effects are dropped on, in turn.
const POINT kDrops[] = {{40, 60}, {240, 60}, {40, 260}, {240, 260}};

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

struct SFound
{
    DWORD pid;
    const wchar_t* pszClass;
    HWND hOwner;                     // the owner it must have; null: any
    const std::vector<HWND>* pKnown; // windows that do not count
    const wchar_t* pszTitle;         // the title it must have; null: any
    HWND hFound;
};

BOOL CALLBACK MatchWindow(HWND hWnd, LPARAM lParam)
{
    auto* f = reinterpret_cast<SFound*>(lParam);
    DWORD pid = 0;
    GetWindowThreadProcessId(hWnd, &pid);
    wchar_t szClass[64] = L"";
    GetClassNameW(hWnd, szClass, 64);
    wchar_t szTitle[64] = L"";
    GetWindowTextW(hWnd, szTitle, 64);
    if (pid != f->pid || !IsWindowVisible(hWnd) || wcscmp(szClass, f->pszClass) != 0 ||
        (f->hOwner && GetWindow(hWnd, GW_OWNER) != f->hOwner) || (f->pszTitle && wcscmp(szTitle, f->pszTitle) != 0) ||
        (f->pKnown && std::find(f->pKnown->begin(), f->pKnown->end(), hWnd) != f->pKnown->end()))
        return TRUE;
    f->hFound = hWnd;
    return FALSE;
}

// A shown top-level window of the program of the class, owned by hOwner and titled pszTitle when
// they are given, and not one of the known ones.
HWND ShownWindow(const CRackProcess& rack, const wchar_t* pszClass, HWND hOwner, const std::vector<HWND>& known,
                 const wchar_t* pszTitle = NULL)
{
    SFound found = {rack.ProcessId(), pszClass, hOwner, &known, pszTitle, NULL};
    EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&found));
    return found.hFound;
}

// The screen point of a window's client point counted from its right edge and its top (y >= 0) or
// bottom (y < 0).
POINT ClientPoint(HWND hWnd, int dxFromRight, int y)
{
    RECT rc = {};
    GetClientRect(hWnd, &rc);
    return ScreenOf(hWnd, POINT{rc.right - dxFromRight, y >= 0 ? y : rc.bottom + y});
}

// The view's boxes, one per effect: a box's title strip shows as an outer run and one a pixel
// inside it (only the inner one while the box is selected); inner runs of an outer one are left out.
std::vector<SBox> EffectBoxes(HWND hView)
{
    const std::vector<SBox> runs = BoxesOnView(hView);
    std::vector<SBox> boxes;
    for (const SBox& run : runs)
        if (std::none_of(runs.begin(), runs.end(), [&](const SBox& outer) {
                return outer.topLeft.x == run.topLeft.x - 1 && outer.topLeft.y == run.topLeft.y - 1;
            }))
            boxes.push_back(run);
    return boxes;
}

// Two pictures of one box: it stands a pixel further in while it is selected.
bool SameBox(const SBox& a, const SBox& b)
{
    return std::abs(a.topLeft.x - b.topLeft.x) <= 1 && std::abs(a.topLeft.y - b.topLeft.y) <= 1;
}

bool HoldsBox(const std::vector<SBox>& boxes, const SBox& box)
{
    return std::any_of(boxes.begin(), boxes.end(), [&](const SBox& b) { return SameBox(b, box); });
}

// The box as seen now (with its width now); the box itself when seen does not hold it.
SBox Now(const std::vector<SBox>& seen, const SBox& box)
{
    const auto it = std::find_if(seen.begin(), seen.end(), [&](const SBox& b) { return SameBox(b, box); });
    return it != seen.end() ? *it : box;
}

// The program with its effects placed and their plug-in windows open.
class CPluginWindowRig : public CGuardedRack
{
public:
    CPluginWindowRig() : CGuardedRack(L"VeltaphonPluginWindow", L"QxTestGainEditor.dll") {}

    // The pane's entries dropped on the drop points in turn; the new boxes in that order, as they
    // are drawn once all are placed.
    bool PlaceEffects(const std::vector<const wchar_t*>& entries, std::vector<SBox>& boxes)
    {
        std::vector<SBox> seen;
        if (!LaidOut(m_hView, EffectBoxes(m_hView).size(), m_Before, EffectBoxes))
            return false;
        boxes.clear();
        for (size_t i = 0; i < entries.size(); ++i) {
            if (!DropEntry(entries[i], kDrops[i]) || !LaidOut(m_hView, m_Before.size() + i + 1, seen, EffectBoxes))
                return false;
            for (const SBox& box : seen)
                if (!HoldsBox(m_Before, box) && !HoldsBox(boxes, box))
                    boxes.push_back(box);
        }
        // Selected or not, and a name the card gives a box may have changed its width since.
        if (!LaidOut(m_hView, m_Before.size() + entries.size(), seen, EffectBoxes))
            return false;
        for (SBox& box : boxes)
            box = Now(seen, box);
        return boxes.size() == entries.size();
    }

    // The effect's window (titled with the effect's name), opened by a double click on its box and
    // put aside at the screen's top (slot 0 on the left), above the view's boxes. A box the program
    // put up instead is no plug-in window.
    HWND OpenWindow(const SBox& box, int nSlot, const wchar_t* pszEffect)
    {
        const POINT ptTitle = {box.topLeft.x + box.nWidth / 2, box.topLeft.y + 8};
        HWND hWnd = NULL;
        if (!m_pHand->DoubleClick(ScreenOf(m_hView, ptTitle)) ||
            !uitest::WaitFor([&] { return (hWnd = ShownWindow(*m_pRack, kDialogClass, NULL, m_Known, pszEffect)) != NULL; },
                             kStartBoundMs))
            return NULL;
        m_Known.push_back(hWnd);
        RECT rc = {};
        GetWindowRect(hWnd, &rc);
        const int cx = rc.right - rc.left, cy = rc.bottom - rc.top;
        SetWindowPos(hWnd, NULL, 10 + nSlot * GetSystemMetrics(SM_CXSCREEN) / 2, 5, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return hWnd;
    }

    // A click on the window's name box opens its menu; the entry is chosen with the arrow keys and
    // Enter, the mouse moved off the menu first so that it marks no entry. The box the entry put up
    // over the window. A menu that lost the keys to a late activation is closed and opened again.
    HWND MenuBox(HWND hWnd, int nEntry)
    {
        const std::vector<HWND> none;
        const DWORD kBoxBoundMs = 15000;
        for (int nTry = 0; nTry < 3; ++nTry) {
            HWND hBox = NULL;
            // Into the window and then onto the name box, which takes the click only while the
            // pointer rests on it.
            if (!Forward(hWnd) || !m_pHand->MoveTo(ClientPoint(hWnd, 90, 40)) ||
                !m_pHand->Click(ClientPoint(hWnd, 30, -13)) ||
                !uitest::WaitFor([&] { return ShownWindow(*m_pRack, kMenuClass, NULL, none) != NULL; }, kBoxBoundMs) ||
                !m_pHand->MoveTo(POINT{GetSystemMetrics(SM_CXSCREEN) - 5, GetSystemMetrics(SM_CYSCREEN) / 2}))
                continue;
            for (int i = 0; i <= nEntry; ++i)
                m_pHand->Key(VK_DOWN);
            m_pHand->Key(VK_RETURN);
            if (uitest::WaitFor([&] { return (hBox = ShownWindow(*m_pRack, kDialogClass, hWnd, none)) != NULL; }, kBoxBoundMs)) {
                m_Known.push_back(hBox);
                return hBox;
            }
            if (ShownWindow(*m_pRack, kMenuClass, NULL, none) != NULL)
                m_pHand->Key(VK_ESCAPE);
        }
        return NULL;
    }

    // A snapshot stored under the proposed name: it is then the checked one, which the delete
    // entry asks about.
    bool StoreSnapshot(HWND hWnd)
    {
        const HWND hName = MenuBox(hWnd, kStoreEntry);
        return hName != NULL && Answer(hName, IDOK) && uitest::WaitFor([&] { return !IsWindow(hName); }, kStartBoundMs);
    }

    // A box the program put up that is none of the known windows (a question of the main window).
    HWND WaitForNewBox() const
    {
        HWND hBox = NULL;
        uitest::WaitFor([&] {
            return (hBox = ShownWindow(*m_pRack, kDialogClass, NULL, m_Known)) != NULL || m_pRack->HasEnded();
        }, kStartBoundMs);
        return hBox;
    }

    // A window of the program brought forward, as a user who clicks on it first: keys go to it
    // then, and no activation takes a click on it away.
    static bool Forward(HWND hWnd)
    {
        SetForegroundWindow(hWnd);
        return uitest::WaitFor([&] { return GetForegroundWindow() == hWnd; }, kStartBoundMs);
    }

    bool AllGone(const std::vector<HWND>& windows) const
    {
        return std::none_of(windows.begin(), windows.end(), [](HWND h) { return IsWindow(h) != FALSE; });
    }

    std::vector<SBox> m_Before;  // the boxes the view showed before the effects came
    std::vector<HWND> m_Known;   // the plug-in windows and their boxes
};

} // namespace

TEST(VeltaphonPluginWindowTest, BoxesLeftOpenWhileTheEffectIsTakenAwayTouchNoFreedMemory)
{
    // One program per case; a case that fails stops there and the next one runs.
    auto runCase = [](const SSide& side, ETaker taker, const wchar_t* pszShot) {
        const std::wstring strShot = std::wstring(L"Veltaphon-pluginwindow-") + (side.bVst ? L"vst-" : L"kx-");
        CPluginWindowRig rig;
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
    CPluginWindowRig rig;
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
