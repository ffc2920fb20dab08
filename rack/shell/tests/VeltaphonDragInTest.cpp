// A plug-in dragged with the real mouse from the library pane onto either effect view, then taken
// away at once by what the user does next: undo by key before the mouse moves again, a new
// project, or a project handed over whose read shows a box. The program runs on a heap that
// poisons every block it frees, so a paint that still reads the dropped effect after it was freed
// ends the program, or shows a box of an effect the graph no longer holds: it must live on, showing
// the graph without the box.
#include <commctrl.h>
#include <gtest/gtest.h>
#include <uitest/UiTest.h>

#include <PrjFileBuilder.h>

#include <string>
#include <vector>

#include "RackProcess.h"
#include "RackUserHand.h"
#include "TestFolder.h"
#include "testsupport/SavedRegValue.h"

namespace {

using rackprocess::CRackProcess;
using namespace rackhand;

const wchar_t kFrameClass[] = L"00D52D1506C11402CE1D";
const wchar_t kShellFolders[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
// The system's per-program options: "GlobalFlag" 0x20 (heap free checking) has the process's heaps
// fill every block they free with 0xFEEEFEEE, so a pointer read from a freed effect points nowhere.
const wchar_t kProgramOptions[] = L"Software\\Microsoft\\Windows NT\\CurrentVersion\\Image File Execution Options\\Veltaphon.exe";
const DWORD kHeapFreeChecking = 0x20;
const int kPrjVersion = 200110301;

struct SSide
{
    const char* pszName;
    int nViewId;
    int nPaneId;
    WORD wSideKey;                // Ctrl with it shows the side
    const wchar_t* pszExtension;  // of its projects
    bool bVst;
};
const SSide kKx = {"KX", 43469, 43474, '3', L"hpj", false};
const SSide kVst = {"VST", 43470, 43472, '4', L"spj", true};

enum class EThen { Undo, New, Open };

// The rack program started with the poisoning heap, as a new user who has the test's plug-ins in
// the program's folders (the KX pane lists "KXPlugin" with Dampfel, the VST pane "VSTPlugin").
class CGuardedRack
{
public:
    explicit CGuardedRack(const std::wstring& strShot)
        : m_strShot(strShot),
          m_AppData(L"VeltaphonDragIn"),
          m_SavedAppData(HKEY_CURRENT_USER, kShellFolders, L"Local AppData"),
          m_SavedFlag(HKEY_LOCAL_MACHINE, kProgramOptions, L"GlobalFlag"),
          m_VstPlugins(L".", L"QxTestGain.dll", L"VSTPlugin")
    {
        CSavedRegValue::WriteString(HKEY_CURRENT_USER, kShellFolders, L"Local AppData", m_AppData.Path().c_str());
        CSavedRegValue::WriteDword(HKEY_LOCAL_MACHINE, kProgramOptions, L"GlobalFlag", kHeapFreeChecking);
    }

    // Starts the program and shows the side with its plug-in pane; the view and the pane's tree.
    // When a step fails, Failure() says which and what the screen showed.
    bool Start(const SSide& side)
    {
        m_pRack.reset(new CRackProcess(std::wstring()));
        if (!m_pRack->Started())
            return Fail("Veltaphon.exe started");
        if ((m_hFrame = m_pRack->WaitForWindowOfClass(kFrameClass)) == NULL)
            return Fail("the frame shown");
        SetForegroundWindow(m_hFrame);
        m_pHand.reset(new CUserHand(m_hFrame));
        if (!m_pHand->Chord(VK_CONTROL, side.wSideKey))
            return Fail("the side's key taken");
        if (!m_pHand->Chord(VK_CONTROL, '2'))
            return Fail("the library's plug-in pane key taken");
        if (!uitest::WaitFor([&] {
                m_hView = ChildWithId(m_hFrame, side.nViewId);
                const HWND hPane = ChildWithId(m_hFrame, side.nPaneId);
                m_hTree = hPane ? FindWindowExW(hPane, NULL, WC_TREEVIEWW, NULL) : NULL;
                return m_hView && IsWindowVisible(m_hView) && m_hTree && IsWindowVisible(m_hTree);
            }, kStartBoundMs))
            return Fail("the view and its plug-in pane shown");
        return true;
    }

    // What the step that failed last saw.
    const std::string& Failure() const { return m_strFailure; }

    // The pane's entry (its first one when null) dragged onto the view's point and released.
    bool DropEntry(const wchar_t* pszEntry, POINT drop)
    {
        const CRemoteTree tree(m_hTree, m_pRack->Handle());
        HTREEITEM hEntry = NULL;
        POINT ptEntry = {};
        return uitest::WaitFor([&] { return (hEntry = pszEntry ? tree.FindEntry(pszEntry) : tree.FirstEntry()) != NULL; },
                               kStartBoundMs) &&
               tree.CentreOf(hEntry, ptEntry) && m_pHand->DragEntry(tree, hEntry, ptEntry, ScreenOf(m_hView, drop));
    }

    // A box the program put up over its frame, once it is there.
    HWND WaitForBox() const
    {
        HWND hBox = NULL;
        uitest::WaitFor([&] { return (hBox = m_pRack->FindWindowOtherThan(m_hFrame)) != NULL || m_pRack->HasEnded(); },
                        kStartBoundMs);
        return hBox;
    }

    // The answer "No" of a Yes/No/Cancel box, through the button twin the box keeps for it.
    static bool ClickNo(HWND hBox)
    {
        const HWND hNo = GetDlgItem(hBox, IDNO);
        return hNo != NULL && PostMessageW(hNo, BM_CLICK, 0, 0) != FALSE;
    }

    // The program still runs and answers, and its view, painted anew, settles on at most nMost boxes
    // (the same in two pictures in a row).
    bool AliveWithBoxes(size_t nMost, std::vector<SBox>& seen) const
    {
        RedrawWindow(m_hView, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        DWORD_PTR nResult = 0;
        if (m_pRack->HasEnded() || !SendMessageTimeoutW(m_hFrame, WM_NULL, 0, 0, SMTO_NORMAL, 20000, &nResult))
            return false;
        std::vector<SBox> previous;
        seen.clear();
        return uitest::WaitFor([&] {
            previous = seen;
            seen = BoxesOnView(m_hView);
            return seen.size() <= nMost && seen == previous;
        }, kStartBoundMs) && !m_pRack->HasEnded();
    }

    std::wstring ProjectWithMissingPlugin(const SSide& side) const
    {
        SBuiltPlugin missing;
        missing.path = side.bVst ? "C:\\no such folder\\Missing.dll" : "C:\\no such folder\\Missing.hdp";
        missing.uniqueID = 0x51584D31;
        missing.pluginID = 1;
        missing.name = "Missing";
        CPrjFileBuilder b(kPrjVersion);
        b.U8(0).I32(1).Plugin(missing).I32(0).I32(0);   // no ASIO nodes, one record, no lock, no notes
        if (side.bVst)
            b.I32(0).I32(0);                             // no channel marks
        const std::wstring path = m_AppData / (std::wstring(L"missing.") + side.pszExtension);
        return TestFolder::WriteBytes(path, b.Data()) ? path : std::wstring();
    }

    size_t VstPluginsPlaced() const { return m_VstPlugins.Count(); }

    // Notes the failed step with what the program and the screen showed; answers false.
    bool Fail(const char* pszStep)
    {
        m_strFailure = m_pRack->StepFailed(pszStep, m_strShot);
        return false;
    }

    const std::wstring m_strShot;
    std::string m_strFailure;
    TestFolder m_AppData;
    CSavedRegValue m_SavedAppData;
    CSavedRegValue m_SavedFlag;
    CPlacedFiles m_VstPlugins;
    std::unique_ptr<CRackProcess> m_pRack;
    std::unique_ptr<CUserHand> m_pHand;
    HWND m_hFrame = NULL;
    HWND m_hView = NULL;
    HWND m_hTree = NULL;
};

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
        CGuardedRack rack(strShot);
        ASSERT_EQ(1u, rack.VstPluginsPlaced());
        ASSERT_TRUE(rack.Start(side)) << rack.Failure();
        std::vector<SBox> before, seen;
        ASSERT_TRUE(LaidOut(rack.m_hView, BoxesOnView(rack.m_hView).size(), before));
        ASSERT_TRUE(rack.DropEntry(NULL, drop)) << rack.m_pRack->StepFailed("the pane's drag onto the view", strShot);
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
            }, kStartBoundMs)) << rack.m_pRack->StepFailed("the box naming the missing plug-in", strShot);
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
