// The KX effect view in the rack host over engine 1 on the DSP 502 compiler and the device link
// on the card simulator: projects opened through the dialog and by path reach the card; the
// transfers of the real sending thread show the main window's bar and lock editing while the user
// keeps clicking and typing; the card unplugged and plugged again; the microphone effects; the
// status line, toolbar and menu states; zoom limits and the scroll range.
#include <DeviceManager.h>
#include <EffPrjFile.h>
#include <HardPluginView.h>
#include <Language.h>
#include <SettingConfig.h>
#include <algorithm>
#include <atomic>
#include <dbt.h>
#include <functional>
#include <memory>
#include <thread>
#include "HardCanvasFixture.h"
#include "RackHost.h"
#include "TestFolder.h"
#include "support/ViewMenuBar.h"
#include "uitest/AnswerProbe.h"
#include "uitest/ModalScript.h"
#include "uitest/UiTest.h"
#include "uitest/RunElsewhere.h"

namespace
{
const int kHostX = 40;
const int kHostY = 40;
// Each request of a slow card takes this long: a whole program then takes a few seconds.
const int kSlowRequestMs = 25;

std::wstring Wide(const std::string& s)
{
    return std::wstring(CA2W(s.c_str(), CP_ACP));
}

int AnswerNo(HWND, const wchar_t*, const wchar_t*, UINT)
{
    return IDNO;
}

// The device library's and the system's threads reach the view from elsewhere.
using uitest::RunElsewhere;

void StateFromThread(HWND hView, WPARAM code, LPARAM lParam)
{
    EXPECT_TRUE(RunElsewhere([=] { ::SendMessageW(hView, WM_DEVICE_STATE, code, lParam); }));
}

std::atomic<bool> g_bProbeFired(false);

void CALLBACK ProbeFired(HWND, UINT, UINT_PTR nID, DWORD)
{
    ::KillTimer(nullptr, nID);
    g_bProbeFired = true;
}

// Waits until a timer of twice the bar's hiding delay, armed now, has fired: by then the hiding
// timer armed before it would have fired too.
void OutwaitHideDelay()
{
    g_bProbeFired = false;
    ASSERT_NE(0u, ::SetTimer(nullptr, 0, 2 * IRackShell::HIDE_PROGRESS_DELAY_MS, &ProbeFired));
    ASSERT_TRUE(uitest::WaitFor([] { return g_bProbeFired.load(); }, 20000));
}

// The editor's context menu, shown while a transfer begins: the view locks itself as the sending
// thread's message 1034 code 5 has it, and the user then chooses delete.
HWND g_hLockedWhileShown = nullptr;

UINT ChooseDeleteAsTheLockComes(HMENU, CPoint, HWND)
{
    if (g_hLockedWhileShown != nullptr)
        ::SendMessageW(g_hLockedWhileShown, WM_DEVICE_STATE, DS_ENABLE_UI, 1);
    return ID_BRENNET_DELETE;
}
} // namespace

class HardPluginViewTest : public HardCanvasTest
{
protected:
    HardPluginViewTest() : m_Folder(L"kxview"), m_Vst(nullptr, 0) {}

    void SetUp() override
    {
        HardCanvasTest::SetUp();
        CConfigData& config = CSettingConfig::m_ConfigData;
        m_Saved = {config.m_DefualtDspType, config.m_ShowDO8Only, config.m_LastShowDO8};
        config.m_DefualtDspType = DSP_TYPE_502;
        config.m_LastShowDO8 = 0;
        m_pfnOldPrjBox = CEffPrjFile::s_pfnMsgBox.Set(&AnswerNo);
        m_pRack.reset(new CRackHost(m_pKx, &m_Vst, (m_Folder / L"settings.ini").c_str()));
        ASSERT_TRUE(m_pRack->CreateWithKxView(kHostX, kHostY, m_pManager));
        // The view put the project side's box in; the test reads the compiler's messages.
        g_DspManager.m_pfnMessageBox = &RecordBox;
        uitest::PumpPending();
    }

    void TearDown() override
    {
        if (m_nCard >= 0)
            m_pSim->ClearFaults(m_nCard);
        WaitIdle();
        m_pRack.reset();
        m_Vst.m_pPlugInList->RemoveAll();
        CConfigData& config = CSettingConfig::m_ConfigData;
        config.m_DefualtDspType = m_Saved[0];
        config.m_ShowDO8Only = m_Saved[1];
        config.m_LastShowDO8 = m_Saved[2];
        CEffPrjFile::s_pfnMsgBox.Set(m_pfnOldPrjBox);
        HardCanvasTest::TearDown();
    }

    CHardPluginView& View() { return *m_pRack->m_pHardView; }
    CRackHost& Rack() { return *m_pRack; }

    // The card plugged in and connected after the view exists, as device detection does at
    // start-up; the program it is sent first is taken.
    int PlugCard(SimCardConfig cfg = SimCardConfig())
    {
        const int card = AddCard(cfg);
        EXPECT_TRUE(m_pManager->ConnectDevice(DetectedOf(card, cfg.wProtocolType), 1));
        EXPECT_TRUE(WaitIdle());
        return card;
    }

    // A KX effect loaded into the graph and listed in the host's library (the project reader
    // finds it there by its unique ID).
    CSmpEffect* Place(const std::string& file, const KxSpec& spec, int x, int y)
    {
        CSmpEffect* pEffect = LoadKx(file, spec, x, y);
        if (pEffect != nullptr)
            Rack().AddToLibrary(1, Wide(pEffect->m_szPath), spec.uniqueId);
        return pEffect;
    }

    // A source linked to a sink, saved as a project; the view then starts an empty project.
    std::wstring SaveLinkedProject(const wchar_t* pszName)
    {
        CSmpEffect* pSource = Place("view-src.hdp", Source(2), 30, 60);
        CSmpEffect* pSink = Place("view-snk.hdp", Sink(), 300, 60);
        EXPECT_TRUE(pSource && pSink);
        m_pKx->AddOneLine(pSource, 0, pSink, 0);
        m_pKx->AddOneLine(pSource, 1, pSink, 1);
        const std::wstring path = m_Folder / pszName;
        EXPECT_TRUE(View().GetPrjFile()->SavePrjFile(path.c_str()));
        View().NewProject();
        EXPECT_EQ(0, Graph().GetCount());
        return path;
    }

    // A transfer of the whole program to a card slowed down: it runs once this returns.
    void StartSlowTransfer()
    {
        m_pSim->AddFault(m_nCard, SimFault::Delay, -1, -1, kSlowRequestMs);
        // A whole program announces itself (code 0) however short it is.
        Sender().SendAllNextTime();
        Sender().Send(&g_DspManager, 1);
        ASSERT_TRUE(WaitUntil([&] { return Sender().IsSending() != 0; }));
    }

    void RedrawRack() { ::RedrawWindow(Rack().m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN); }

    // The system's file dialog over the host.
    HWND FileDialog() const
    {
        for (HWND h = ::GetTopWindow(nullptr); h != nullptr; h = ::GetWindow(h, GW_HWNDNEXT))
        {
            wchar_t szClass[16] = {};
            ::GetClassNameW(h, szClass, 16);
            if (::IsWindowVisible(h) && lstrcmpW(szClass, L"#32770") == 0 && ::GetWindow(h, GW_OWNER) == m_pRack->m_hWnd)
                return h;
        }
        return nullptr;
    }

    TestFolder m_Folder;
    SonaferDealEntry m_Vst;
    std::unique_ptr<CRackHost> m_pRack;
    std::vector<int> m_Saved;
    CEffPrjFile::PFN_MSGBOX m_pfnOldPrjBox = nullptr;
};

// A project opened through the file dialog and by path is read, relinked and sent in full: the
// card then holds what compiling the read links gives, and the history starts empty.
TEST_F(HardPluginViewTest, OpenedProjectsReachTheCard)
{
    m_nCard = PlugCard();
    const std::wstring path = SaveLinkedProject(L"Linked.hpj");
    const struct
    {
        const char* name;
        bool bDialog;
    } cases[] = {{"through the dialog", true}, {"by path", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        View().NewProject();
        ASSERT_EQ(0, Graph().GetCount());
        ASSERT_TRUE(WaitIdle());
        const int nFullBefore = Memory(m_nCard).nFullHeaders;
        if (c.bDialog)
        {
            uitest::ModalScript script;
            script.When("the file dialog is up", [this] { return FileDialog() != nullptr; }, [this, path] {
                const HWND hDialog = FileDialog();
                if (!::SetDlgItemTextW(hDialog, 0x47C, path.c_str()))
                    ::SetDlgItemTextW(hDialog, 0x480, path.c_str());
                uitest::PostButtonClick(hDialog, IDOK);
            });
            script.Start();
            EXPECT_EQ(1, View().OpenProject());
            EXPECT_TRUE(script.Finished()) << script.Failure();
        }
        else
        {
            EXPECT_EQ(1, View().OpenProjectFile(path.c_str()));
        }
        ASSERT_EQ(2, Graph().GetCount());
        ASSERT_TRUE(WaitUntil([&] { return Memory(m_nCard).nFullHeaders > nFullBefore && Sender().IsIdle(); }))
            << "the whole program was sent";
        EXPECT_EQ(2, g_DspManager.GetOrderList()->GetCount()) << "both effects run on the card";
        ExpectCardHoldsTheShownLinks();
        EXPECT_FALSE(Memory(m_nCard).Code.empty());
        EXPECT_EQ(0, View().OnUpdateEditUndo(nullptr));
        EXPECT_EQ(0, View().GetPrjFile()->m_strPath.CompareNoCase(path.c_str()));
    }
}

// After an open the DO8 window (unique ID 312, else 311) comes back when it was showing and
// "ShowDO8Only" is set, and only then.
TEST_F(HardPluginViewTest, TheDo8WindowComesBackAfterAnOpen)
{
    CConfigData& config = CSettingConfig::m_ConfigData;
    KxSpec spec;
    spec.uniqueId = CHardPluginView::DO8_SMALL_UNIQUE_ID;
    spec.editorWidth = 160;
    spec.editorHeight = 90;
    ASSERT_NE(nullptr, Place("view-do8.hdp", spec, 60, 80));
    const std::wstring saved = m_Folder / L"do8.hpj";
    ASSERT_TRUE(View().GetPrjFile()->SavePrjFile(saved.c_str()));
    const struct
    {
        const char* name;
        int bShowOnly;
        bool bShowing;
        bool bBack;
    } cases[] = {{"showing, shown only", 1, true, true},
                 {"showing, not shown only", 0, true, false},
                 {"not showing", 1, false, false}};
    int n = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        View().m_Brennet.ClosePlugInDlg();
        config.m_LastShowDO8 = 0;
        config.m_ShowDO8Only = c.bShowOnly;
        CSmpEffect* pBefore = Graph().GetPluginByUniqueID(CHardPluginView::DO8_SMALL_UNIQUE_ID);
        ASSERT_NE(nullptr, pBefore);
        if (c.bShowing)
        {
            ASSERT_TRUE(View().ShowPluginDlg(pBefore));
            ASSERT_TRUE(uitest::WaitFor([&] { return pBefore->m_hEditorWnd != nullptr && IsWindowVisible(pBefore->m_hEditorWnd); }));
        }
        const std::wstring file = m_Folder / (L"do8-" + std::to_wstring(++n) + L".hpj");
        ASSERT_TRUE(CopyFileW(saved.c_str(), file.c_str(), FALSE));
        ASSERT_EQ(1, View().OpenProjectFile(file.c_str()));
        CSmpEffect* pAfter = Graph().GetPluginByUniqueID(CHardPluginView::DO8_SMALL_UNIQUE_ID);
        ASSERT_NE(nullptr, pAfter);
        const HWND hWindow = pAfter->m_hEditorWnd;
        EXPECT_EQ(c.bBack, hWindow != nullptr && IsWindow(hWindow) && IsWindowVisible(hWindow));
    }
    View().m_Brennet.ClosePlugInDlg();
    uitest::PumpPending();
}

// Zoom acts only inside layers -10..+10 and then recomputes the bars around the client area's
// centre; moved boxes (command 60000) fit the scroll range around the graph.
TEST_F(HardPluginViewTest, ZoomStopsAtItsLimitsAndMovesFitTheScrollRange)
{
    const struct
    {
        int nLayer;
        bool bIn;
        int nAfter;
    } cases[] = {{-10, true, -10}, {-9, true, -10}, {10, false, 10}, {9, false, 10}, {0, true, -1}};
    CRect rc;
    View().GetClientRect(rc);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.nLayer << (c.bIn ? " in" : " out"));
        View().m_Transform.SetCurrZoomLayer(c.nLayer);
        View().m_pScrollHelper->SetDisplaySize(1, 1);
        if (c.bIn)
            View().OnViewZoomIn();
        else
            View().OnViewZoomOut();
        EXPECT_EQ(c.nAfter, View().m_Transform.GetCurrZoomLayer());
        const double dZoom = View().m_Transform.GetZoom();
        const CSize display = c.nAfter == c.nLayer
                                  ? CSize(1, 1)
                                  : CSize((int)(rc.Width() * dZoom + 0.5), (int)(rc.Height() * dZoom + 0.5));
        EXPECT_EQ(display, View().m_pScrollHelper->GetDisplaySize()) << "bars recomputed only after a zoom";
    }
    View().m_Transform.SetCurrZoomLayer(0);

    CSmpEffect* pFar = Place("view-far.hdp", Through(), 1500, 900);
    ASSERT_NE(nullptr, pFar);
    View().m_pScrollHelper->SetDisplaySize(1, 1);
    View().SendMessage(WM_COMMAND, CHardPluginView::ID_OBJECTS_MOVED, 0);
    // The range reaches past the box's far corner by the margin, and the display 15 more.
    const CPoint farCorner =
        View().m_Transform.PhyToLog(CPoint(pFar->m_x + pFar->m_rcBox.right, pFar->m_y + pFar->m_rcBox.bottom));
    const CSize display = View().m_pScrollHelper->GetDisplaySize();
    EXPECT_EQ(CSize(display.cx - 15, display.cy - 15),
              CSize(farCorner.x + 80 - View().m_pScrollHelper->m_ptViewOrg.x,
                    farCorner.y + 80 - View().m_pScrollHelper->m_ptViewOrg.y))
        << "from the widened top-left corner to the box's";
}

// Transfers of the real sending thread: the bar shows (not while the main window is minimised or
// compact) and goes 800 ms after the end; editing is locked and the open editor windows greyed
// exactly while the transfer runs.
TEST_F(HardPluginViewTest, TransfersShowTheBarAndLockEditing)
{
    // The QX47's own protocol sends quietly; a card of type 11 announces its transfers.
    SimCardConfig cfg;
    cfg.wProtocolType = 11;
    m_nCard = PlugCard(cfg);
    KxSpec spec;
    spec.editorWidth = 160;
    spec.editorHeight = 90;
    CSmpEffect* pEffect = Place("view-edit.hdp", spec, 120, 80);
    ASSERT_NE(nullptr, pEffect);
    ASSERT_TRUE(View().ShowPluginDlg(pEffect));
    ASSERT_TRUE(uitest::WaitFor([&] { return pEffect->m_hEditorWnd != nullptr; }));
    const struct
    {
        const char* name;
        BOOL bCompact;
        bool bMinimised;
        bool bBar;
    } cases[] = {{"shown", FALSE, false, true}, {"compact", TRUE, false, false}, {"minimised", FALSE, true, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Rack().m_bCompact = c.bCompact;
        Rack().ShowWindow(c.bMinimised ? SW_SHOWMINNOACTIVE : SW_SHOWNOACTIVATE);
        ASSERT_TRUE(uitest::WaitFor([&] { return (Rack().IsIconic() != 0) == c.bMinimised; }));
        Rack().m_nProgressShows = 0;
        StartSlowTransfer();
        EXPECT_TRUE(WaitUntil([&] { return View().GetEditLock() == 1; }));
        EXPECT_FALSE(IsWindowEnabled(pEffect->m_hEditorWnd)) << "the editor window greyed";
        if (c.bBar)
        {
            ASSERT_TRUE(WaitUntil([&] { return Rack().IsProgressShown() && Rack().m_Progress.GetPos() > 0; }))
                << "the bar moves; shown " << Rack().m_nProgressShows;
            EXPECT_TRUE(Sender().IsSending()) << "still mid-transfer";
            View().UpdateStatus();
            RedrawRack();
            EXPECT_TRUE(uitest::SaveScreenshot(Rack().m_hWnd, L"Veltaphon-kxview"));
            int nLower = -1, nUpper = -1;
            Rack().m_Progress.GetRange(nLower, nUpper);
            EXPECT_EQ(0, nLower);
            EXPECT_EQ(100, nUpper);
        }
        m_pSim->ClearFaults(m_nCard);
        ASSERT_TRUE(WaitIdle());
        EXPECT_TRUE(WaitUntil([&] { return View().GetEditLock() == 0; }));
        EXPECT_TRUE(IsWindowEnabled(pEffect->m_hEditorWnd));
        EXPECT_FALSE(View().HoldsProgress());
        EXPECT_EQ(c.bBar ? 1 : 0, Rack().m_nProgressShows);
        EXPECT_TRUE(uitest::WaitFor([&] { return !Rack().IsProgressShown(); }, 20000)) << "timer 10002 hides it";
    }
    Rack().ShowWindow(SW_SHOWNOACTIVATE);
    View().m_Brennet.ClosePlugInDlg();
}

// Message 1034 as the device library's threads send it: 2 clamps to 0..100 and does nothing
// without a bar; 3, 4 and 6 change nothing; 10 clears the history and has the main window
// refresh; 5 locks and unlocks, and command 43005 toggles the same lock. A new transfer's bar
// survives the previous one's pending hide.
TEST_F(HardPluginViewTest, DeviceStatesAsTheThreadsSendThem)
{
    const HWND hView = View().m_hWnd;
    ASSERT_NE(nullptr, Place("view-one.hdp", Through(), 80, 80));
    StateFromThread(hView, DS_PROGRESS, 40);
    EXPECT_FALSE(Rack().IsProgressShown()) << "no bar without a begin";

    StateFromThread(hView, DS_BUSY_BEGIN, 0);
    ASSERT_TRUE(Rack().IsProgressShown());
    const struct
    {
        LPARAM lSent;
        int nShown;
    } positions[] = {{-5, 0}, {250, 100}, {37, 37}};
    for (const auto& p : positions)
    {
        StateFromThread(hView, DS_PROGRESS, p.lSent);
        EXPECT_EQ(p.nShown, Rack().m_Progress.GetPos()) << p.lSent;
    }

    // Nothing of these codes shows: the bar, lock, history and main window stay as they were.
    const int nUndo = View().OnUpdateEditUndo(nullptr);
    Rack().m_nUndoNotices = 0;
    for (WPARAM code : {3, 4, 6, 11})
    {
        StateFromThread(hView, code, 1);
        uitest::PumpPending();
        EXPECT_EQ(37, Rack().m_Progress.GetPos()) << code;
        EXPECT_TRUE(View().HoldsProgress()) << code;
        EXPECT_EQ(0, View().GetEditLock()) << code;
        EXPECT_EQ(nUndo, View().OnUpdateEditUndo(nullptr)) << code;
        EXPECT_EQ(0, Rack().m_nUndoNotices) << code;
    }

    // The end arms the hide; the next begin cancels it, so the new bar stays.
    StateFromThread(hView, DS_BUSY_END, 0);
    EXPECT_FALSE(View().HoldsProgress());
    StateFromThread(hView, DS_BUSY_BEGIN, 0);
    OutwaitHideDelay();
    EXPECT_TRUE(Rack().IsProgressShown()) << "the old transfer's hide took the new bar";
    StateFromThread(hView, DS_BUSY_END, 0);
    EXPECT_TRUE(uitest::WaitFor([&] { return !Rack().IsProgressShown(); }, 20000));

    StateFromThread(hView, DS_ENABLE_UI, 1);
    EXPECT_EQ(1, View().GetEditLock());
    StateFromThread(hView, DS_ENABLE_UI, 0);
    EXPECT_EQ(0, View().GetEditLock());
    View().ToggleEditLock();
    EXPECT_EQ(1, View().GetEditLock()) << "command 43005";
    View().ToggleEditLock();

    // Links the compiler cut: the history goes and the main window hears of it (posted).
    ASSERT_TRUE(View().LoadPlugin(Wide(PrepareKx("view-two.hdp", Through())).c_str(), L"Placed"));
    ASSERT_EQ(1, View().OnUpdateEditUndo(nullptr));
    Rack().m_nUndoNotices = 0;
    StateFromThread(hView, CHardPluginView::CODE_LINKS_CUT, 0);
    EXPECT_EQ(0, View().OnUpdateEditUndo(nullptr));
    EXPECT_TRUE(uitest::WaitFor([&] { return Rack().m_nUndoNotices == 1; }));
}

// While a slow transfer runs the user clicks, types and opens projects: no click and no open edits
// (an open by path is refused too) and nothing waits on the sender, while the keys still reach the
// canvas: each arrow key moves the selected box, Page Down pages the canvas. Afterwards the same
// key moves the box again.
TEST_F(HardPluginViewTest, ClicksKeysAndOpensDuringASlowTransfer)
{
    m_nCard = PlugCard();
    const std::wstring path = SaveLinkedProject(L"Other.hpj");
    CSmpEffect* pBox = Place("view-box.hdp", Through(), 140, 90);
    ASSERT_NE(nullptr, pBox);
    View().SetFocus();
    const CPoint at = View().m_Transform.PhyToLog(CPoint(pBox->m_x + 20, pBox->m_y + 8));
    uitest::PostClick(View().m_hWnd, at);
    ASSERT_TRUE(uitest::WaitFor([&] { return View().m_Brennet.GetSelectPlugCount() == 1; }));
    const CPoint placed(pBox->m_x, pBox->m_y);

    StartSlowTransfer();
    ASSERT_TRUE(WaitUntil([&] { return View().GetEditLock() == 1; }));
    EXPECT_EQ(0, View().OpenProjectFile(path.c_str())) << "refused while the card takes a program";
    EXPECT_EQ(0, View().OpenProject());
    const CPoint origin = View().m_Transform.GetPhyOrigin();
    int nKeys = 0;
    for (; nKeys < 5 && Sender().IsSending(); ++nKeys)
    {
        uitest::PostKey(View().m_hWnd, VK_RIGHT);
        uitest::PostClick(View().m_hWnd, CPoint(5, 5));
        uitest::PumpPending();
    }
    RedrawRack();
    EXPECT_TRUE(uitest::SaveScreenshot(Rack().m_hWnd, L"Veltaphon-kxview-keys-in-transfer"));
    uitest::PostKey(View().m_hWnd, VK_NEXT);
    uitest::PumpPending();
    EXPECT_TRUE(Sender().IsSending()) << "the input came during the transfer";
    EXPECT_EQ(1, View().GetEditLock());
    // An arrow key moves the selection by five canvas units.
    EXPECT_EQ(CPoint(placed.x + 5 * nKeys, placed.y), CPoint(pBox->m_x, pBox->m_y)) << "each key moved the box";
    EXPECT_GT(View().m_Transform.GetPhyOrigin().y, origin.y) << "Page Down paged the canvas";
    EXPECT_EQ(1, View().m_Brennet.GetSelectPlugCount()) << "no click changed the selection";
    EXPECT_EQ(1, Graph().GetCount()) << "no project was opened";
    m_pSim->ClearFaults(m_nCard);
    ASSERT_TRUE(WaitIdle()) << "the transfer ends while the window answers";
    ASSERT_TRUE(WaitUntil([&] { return View().GetEditLock() == 0; }));

    const int nMoved = pBox->m_x;
    uitest::PostKey(View().m_hWnd, VK_RIGHT);
    EXPECT_TRUE(uitest::WaitFor([&] { return pBox->m_x > nMoved; })) << "the key moves the box once unlocked";
}

// A box dragged when a transfer locks the view: the release still reaches the view, which lets
// the mouse go and records the move as one step, though the transfer still runs.
TEST_F(HardPluginViewTest, ABoxMoveThatMeetsATransfersLockEndsWithItsRelease)
{
    m_nCard = PlugCard();
    CSmpEffect* pBox = Place("view-drag.hdp", Through(), 140, 90);
    ASSERT_NE(nullptr, pBox);
    ASSERT_TRUE(WaitIdle());
    View().m_pUnRedo->ClearAll();
    const HWND hView = View().m_hWnd;
    const CPoint placed(pBox->m_x, pBox->m_y);
    const CPoint grab = View().m_Transform.PhyToLog(CPoint(pBox->m_x + 20, pBox->m_y + 8));
    const CPoint to = grab + CPoint(30, 20);
    ::PostMessageW(hView, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(grab.x, grab.y));
    ::PostMessageW(hView, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(grab.x + 10, grab.y + 5));
    ::PostMessageW(hView, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x, to.y));
    uitest::PumpPending();
    ASSERT_EQ(hView, ::GetCapture()) << "the drag holds the mouse";

    StartSlowTransfer();
    ASSERT_TRUE(WaitUntil([&] { return View().GetEditLock() == 1; }));
    ::PostMessageW(hView, WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
    uitest::PumpPending();
    EXPECT_TRUE(Sender().IsSending()) << "the release came during the transfer";
    EXPECT_NE(hView, ::GetCapture()) << "the view keeps the mouse";
    const CPoint moved(pBox->m_x, pBox->m_y);
    EXPECT_NE(placed, moved) << "the move ended with the release";
    m_pSim->ClearFaults(m_nCard);
    ASSERT_TRUE(WaitIdle());
    ASSERT_TRUE(WaitUntil([&] { return View().GetEditLock() == 0; }));

    // Exactly one step: undo puts the box back and leaves nothing more to undo.
    ASSERT_EQ(1, View().OnUpdateEditUndo(nullptr)) << "the move was not recorded";
    View().OnEditUndo();
    EXPECT_EQ(placed, CPoint(pBox->m_x, pBox->m_y));
    EXPECT_EQ(0, View().OnUpdateEditUndo(nullptr));
}

// A plug-in dragged in from the pane when a transfer locks the view: the release places it as its
// undo step though the transfer still runs, and undo takes it out again.
TEST_F(HardPluginViewTest, ADragInThatMeetsATransfersLockIsPlacedAtItsRelease)
{
    m_nCard = PlugCard();
    ASSERT_TRUE(WaitIdle());
    View().m_pUnRedo->ClearAll();
    const HWND hView = View().m_hWnd;
    View().DragAndPaintPlugIn(Wide(PrepareKx("view-dragin.hdp", Through())).c_str(), L"");
    ::PostMessageW(hView, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(100, 60));
    ::PostMessageW(hView, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(120, 70));
    uitest::PumpPending();
    ASSERT_EQ(1, Graph().GetCount()) << "loaded at the first move";

    StartSlowTransfer();
    ASSERT_TRUE(WaitUntil([&] { return View().GetEditLock() == 1; }));
    ::PostMessageW(hView, WM_LBUTTONUP, 0, MAKELPARAM(120, 70));
    uitest::PumpPending();
    EXPECT_TRUE(Sender().IsSending()) << "the release came during the transfer";
    m_pSim->ClearFaults(m_nCard);
    ASSERT_TRUE(WaitIdle());
    ASSERT_TRUE(WaitUntil([&] { return View().GetEditLock() == 0; }));
    ::PostMessageW(hView, WM_MOUSEMOVE, 0, MAKELPARAM(300, 200));
    uitest::PumpPending();

    ASSERT_EQ(1, View().OnUpdateEditUndo(nullptr)) << "the placement was not recorded";
    View().OnEditUndo();
    EXPECT_EQ(0, Graph().GetCount());
    EXPECT_EQ(0, View().OnUpdateEditUndo(nullptr));
}

// The editor's context menu obeys the lock as the main menu does: a delete chosen once the lock
// came does nothing; without the lock the same choice deletes the box.
TEST_F(HardPluginViewTest, TheContextMenuEditsNothingWhileTheViewIsLocked)
{
    CSmpEffect* pBox = Place("view-menu.hdp", Through(), 140, 90);
    ASSERT_NE(nullptr, pBox);
    const HWND hView = View().m_hWnd;
    const CPoint at = View().m_Transform.PhyToLog(CPoint(pBox->m_x + 20, pBox->m_y + 8));
    uitest::PostClick(hView, at);
    ASSERT_TRUE(uitest::WaitFor([&] { return View().m_Brennet.GetSelectPlugCount() == 1; }));
    const CBrennet::PFN_TRACK_MENU pfnOld = CBrennet::s_pfnTrackMenu.Set(&ChooseDeleteAsTheLockComes);
    for (bool bLocked : {true, false})
    {
        SCOPED_TRACE(bLocked ? "locked" : "unlocked");
        g_hLockedWhileShown = bLocked ? hView : nullptr;
        uitest::PostClick(hView, at, WM_RBUTTONDOWN);
        uitest::PumpPending();
        EXPECT_EQ(bLocked ? 1 : 0, Graph().GetCount());
        StateFromThread(hView, DS_ENABLE_UI, 0);
    }
    g_hLockedWhileShown = nullptr;
    CBrennet::s_pfnTrackMenu.Set(pfnOld);
}

// The connected card unplugged with no transfer running is disconnected at once (the last card
// found is connected, none here); plugged in again it is connected after the arrival wait, which
// keeps the window answering.
TEST_F(HardPluginViewTest, TheConnectedCardUnpluggedAndPluggedAgain)
{
    m_nCard = PlugCard();
    const std::wstring cardPath = m_pSim->GetPath(m_nCard);
    ASSERT_TRUE(RunElsewhere([&] { m_pSim->Unplug(m_nCard); }));
    EXPECT_FALSE(m_pManager->IsConnectDevice());
    EXPECT_EQ(1, Rack().m_nFoundConnects);
    EXPECT_GE(Rack().m_nLabelRefreshes, 1);

    // The system tells the window synchronously: the wait must not be spent inside that call.
    const DWORD dwPlugged = GetTickCount();
    DWORD dwNoticeMs = 0;
    ASSERT_TRUE(RunElsewhere([&] {
        m_pSim->Replug(m_nCard);
        dwNoticeMs = GetTickCount() - dwPlugged;
    }));
    EXPECT_LT(dwNoticeMs, (DWORD)CHardPluginView::ARRIVAL_WAIT_MS) << "the arrival held the window";
    ASSERT_TRUE(WaitUntil([&] { return m_pManager->IsConnectDevice() != 0; }));
    ASSERT_TRUE(WaitUntil([&] { return !Rack().m_DeviceLabels.empty(); }));
    EXPECT_GE(Rack().m_dwLabelTick - dwPlugged, (DWORD)CHardPluginView::ARRIVAL_WAIT_MS - 100) << "connected after the wait";
    const DevDesc& card = m_pManager->m_CurDevice;
    EXPECT_TRUE(card.IsSamePath(cardPath.c_str()));
    EXPECT_EQ(std::vector<std::wstring>{std::wstring(card.szName) + L"[" + card.szInstance + L"]"}, Rack().m_DeviceLabels);
    EXPECT_FALSE(View().IsArrivalPending());
}

// Another card's removal and arrival while a card is connected: the status line is refreshed,
// nothing is disconnected, connected or waited for.
TEST_F(HardPluginViewTest, AnotherCardComingAndGoingLeavesTheConnectionAlone)
{
    const int other = AddCard();
    m_nCard = PlugCard();
    Rack().m_pStatus->SetText(L"");
    ASSERT_TRUE(RunElsewhere([&] { m_pSim->Unplug(other); }));
    EXPECT_TRUE(m_pManager->IsConnectDevice());
    EXPECT_FALSE(Rack().StatusText().empty()) << "the status line refreshed";
    ASSERT_TRUE(RunElsewhere([&] { m_pSim->Replug(other); }));
    EXPECT_FALSE(View().IsArrivalPending()) << "no wait while connected";
    EXPECT_TRUE(m_pManager->IsConnectDevice());
    EXPECT_EQ(0, Rack().m_nFoundConnects);
    EXPECT_TRUE(Rack().m_DeviceLabels.empty());
    EXPECT_TRUE(m_pManager->m_CurDevice.IsSamePath(m_pSim->GetPath(m_nCard)));
}

// The connected card's removal told during a transfer disconnects nothing: the sending thread
// carries it out when the transfer ends (here failing, as the card is gone) and reports code 8;
// then the rack looks for a card again.
TEST_F(HardPluginViewTest, RemovalDuringATransferWaitsForItsEnd)
{
    m_nCard = PlugCard();
    StartSlowTransfer();
    // The system's notice, as it comes for the card's interface (the card itself goes below: its
    // pipe closing first would end the transfer before the notice arrives).
    union
    {
        DEV_BROADCAST_DEVICEINTERFACE_W notice;
        BYTE room[sizeof(DEV_BROADCAST_DEVICEINTERFACE_W) + MAX_PATH * sizeof(wchar_t)];
    } buf = {};
    buf.notice.dbcc_size = sizeof(buf);
    buf.notice.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    wcsncpy_s(buf.notice.dbcc_name, MAX_PATH, m_pSim->GetPath(m_nCard), _TRUNCATE);
    const HWND hView = View().m_hWnd;
    ASSERT_TRUE(RunElsewhere([&] { ::SendMessageW(hView, WM_DEVICECHANGE, DBT_DEVICEREMOVECOMPLETE, (LPARAM)&buf); }));
    ASSERT_TRUE(Sender().IsSending()) << "the notice came during the transfer";
    EXPECT_TRUE(m_pManager->IsConnectDevice()) << "nothing disconnected during the transfer";
    EXPECT_EQ(1, m_pManager->IsWantDisconnect());
    EXPECT_EQ(0, Rack().m_nFoundConnects);

    ASSERT_TRUE(RunElsewhere([&] { m_pSim->Unplug(m_nCard); }));
    EXPECT_TRUE(WaitUntil([&] { return !m_pManager->IsConnectDevice() && Rack().m_nFoundConnects >= 1; }))
        << "code 8 after the transfer";
    EXPECT_TRUE(WaitUntil([&] { return View().GetEditLock() == 0; }));
}

using uitest::CAnswerProbe;

// A card that stops answering while plugged: the user's microphone choice finds it silent and it
// is disconnected; the view, told with code 8, does not shake hands with it again at once (all
// the handshake's tries would hold the window). The window keeps answering throughout, also
// while the choice waits out its bound.
TEST_F(HardPluginViewTest, ACardThatStopsAnsweringLeavesTheWindowAnswering)
{
    m_nCard = PlugCard();
    const int nFound = Rack().m_nFoundConnects;
    const int nLabels = Rack().m_nLabelRefreshes;
    CAnswerProbe probe(Rack().m_hWnd);
    ASSERT_TRUE(WaitUntil([&] { return probe.Asks() > 2; }));
    m_pSim->AddFault(m_nCard, SimFault::Drop, -1);
    EXPECT_EQ(0, m_pManager->SaveMicTypeToDevice(2, 0));
    EXPECT_TRUE(WaitUntil([&] { return !m_pManager->IsConnectDevice() && Rack().m_nLabelRefreshes > nLabels; }))
        << "the silent card is let go and the view told";
    uitest::PumpPending();
    const int nAsks = probe.Asks();
    EXPECT_TRUE(WaitUntil([&] { return probe.Asks() > nAsks + 5; })) << "asked after the disconnect";
    const DWORD dwWorst = probe.Stop();
    EXPECT_LT(dwWorst, uitest::kAnsweringBoundMs) << "the window took " << dwWorst << " ms to answer";
    EXPECT_EQ(nFound, Rack().m_nFoundConnects) << "no handshake with the silent card";
    EXPECT_FALSE(m_pManager->IsConnectDevice());
    RedrawRack();
    uitest::PumpPending();
    EXPECT_TRUE(uitest::SaveScreenshot(Rack().m_hWnd, L"Veltaphon-card-silent"));
}

// A card whose output pipe stalls (it takes no report and keeps one unread) under the actions
// that send to it: the microphone type and the rack mode find it silent and it is let go, a save
// to the card fails on its thread and a disconnect during it ends it. The rack's window keeps
// answering throughout, also while each action waits out its bound.
TEST_F(HardPluginViewTest, AStalledOutputPipeLeavesTheWindowAnswering)
{
    SimCardConfig cfg;
    cfg.nInBufferReports = 1;
    m_nCard = PlugCard(cfg);
    const DevDesc detected = DetectedOf(m_nCard);
    std::atomic<int> nSavesFailed{0};
    auto saveFn = [](int total, int, void* user) {
        if (total == 0)
            ++*static_cast<std::atomic<int>*>(user);
    };
    CAnswerProbe probe(Rack().m_hWnd);
    ASSERT_TRUE(WaitUntil([&] { return probe.Asks() > 2; }));
    const std::function<void()> actions[] = {
        [&] { m_pManager->SaveMicTypeToDevice(2, 0); },
        [&] { m_pManager->SwitchRackMode(0, 0, 0); },
        [&] {
            ASSERT_EQ(1, m_pManager->SaveEffectToDevice(saveFn, &nSavesFailed));
            ASSERT_TRUE(WaitUntil([&] { return nSavesFailed.load() == 1; })) << "the save fails";
            m_pManager->DisconnectDevice();
        },
        [&] {
            ASSERT_EQ(1, m_pManager->SaveEffectToDevice(saveFn, &nSavesFailed));
            m_pManager->DisconnectDevice();
            ASSERT_TRUE(WaitUntil([&] { return nSavesFailed.load() == 2; })) << "the save ends";
        },
    };
    int nAction = 0;
    for (const auto& act : actions)
    {
        SCOPED_TRACE(++nAction);
        if (!m_pManager->IsConnectDevice())
        {
            m_pSim->StallReading(m_nCard, 0);
            ASSERT_TRUE(m_pManager->ConnectDevice(detected, 1));
            ASSERT_TRUE(WaitIdle());
        }
        m_pSim->StallReading(m_nCard, 120000);
        act();
        EXPECT_TRUE(WaitUntil([&] { return !m_pManager->IsConnectDevice(); })) << "the card is let go";
    }
    m_pSim->StallReading(m_nCard, 0);
    const int nAsks = probe.Asks();
    EXPECT_TRUE(WaitUntil([&] { return probe.Asks() > nAsks + 3; }));
    const DWORD dwWorst = probe.Stop();
    EXPECT_LT(dwWorst, uitest::kAnsweringBoundMs) << "the window took " << dwWorst << " ms to answer";
    RedrawRack();
    uitest::PumpPending();
    EXPECT_TRUE(uitest::SaveScreenshot(Rack().m_hWnd, L"Veltaphon-card-stalled"));
}

// A loaded microphone effect (8012, 275) takes the card's microphone type as its parameter 1 and
// name; without a card its name is emptied; any other effect is left alone.
TEST_F(HardPluginViewTest, MicrophoneEffectsTakeTheCardsType)
{
    const struct
    {
        const char* name;
        int nUniqueID;
        bool bCard;
        float fParam1;
        bool bNamed;
        std::wstring shown;
    } cases[] = {
        {"8012 without a card", 8012, false, 0.25f, true, L""},
        {"8012 with a card", 8012, true, 2.0f, true, Text(476)},
        {"another with a card", 5010, true, 0.25f, false, L""},
    };
    int n = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.bCard && m_nCard < 0)
        {
            SimCardConfig cfg;
            cfg.nMicType = 3;
            m_nCard = PlugCard(cfg);
        }
        KxSpec spec;
        spec.uniqueId = c.nUniqueID;
        const std::string file = "view-mic" + std::to_string(++n) + ".hdp";
        const std::string path = PrepareKx(file, spec);
        ASSERT_FALSE(path.empty());
        CSmpEffect* pEffect = m_pKx->LoadPlugin(path.c_str());
        ASSERT_NE(nullptr, pEffect);
        if (c.bNamed)
        {
            EXPECT_EQ(std::string(CW2A(c.shown.c_str(), CP_ACP)), std::string(pEffect->m_szName));
        }
        EXPECT_FLOAT_EQ(c.fParam1, pEffect->EffGetParameter(1)) << "the card's type 3 is index 2; the plug-in starts at 0.25";
    }
    // The older microphone effect (275), which the test plug-in cannot be loaded as, told of as
    // the engine tells of a load.
    CSmpEffect* pOld = m_pKx->LoadPlugin(PrepareKx("view-mic-old.hdp", Through()).c_str());
    ASSERT_NE(nullptr, pOld);
    pOld->m_nUniqueID = CHardPluginView::MIC_OLD_UNIQUE_ID;
    EXPECT_EQ(0, View().OnEffectLoaded(pOld));
    EXPECT_FLOAT_EQ(2.0f, pOld->EffGetParameter(1));
    EXPECT_EQ(std::string(CW2A(Text(476), CP_ACP)), std::string(pOld->m_szName));
}

// The four forms of the status line: the card's part with a card, the selected effect's part
// with exactly one selected.
TEST_F(HardPluginViewTest, TheStatusLineHasFourForms)
{
    CSmpEffect* pSource = Place("view-st1.hdp", Source(2), 30, 60);
    CSmpEffect* pSink = Place("view-st2.hdp", Sink(), 300, 60);
    CSmpEffect* pAlone = Place("view-st3.hdp", Through(), 160, 200);
    ASSERT_TRUE(pSource && pSink && pAlone);
    strcpy_s(pAlone->m_szName, "Lonely");
    m_pKx->AddOneLine(pSource, 0, pSink, 0);
    const std::wstring colon = L"\xFF1A", gap = L"\x3000\x3000";
    const std::wstring counts = std::wstring(Text(65)) + colon + L"3" + gap + Text(66) + colon;
    const std::wstring unlinked = gap + Text(67) + colon + L"1";
    const std::wstring selected = std::wstring(Text(63)) + colon + L"view-st3" + gap + Text(64) + colon + L"Lonely" + gap;
    const struct
    {
        const char* name;
        bool bCard;
        bool bSelect;
    } cases[] = {{"no card", false, false}, {"no card, one selected", false, true}, {"card", true, false},
                 {"card, one selected", true, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.bCard && m_nCard < 0)
            m_nCard = PlugCard();
        View().m_Brennet.OnEditCancelSelect();
        if (c.bSelect)
        {
            const CPoint at = View().m_Transform.PhyToLog(CPoint(pAlone->m_x + 20, pAlone->m_y + 8));
            uitest::PostClick(View().m_hWnd, at);
            ASSERT_TRUE(uitest::WaitFor([&] { return View().m_Brennet.GetSelectPlugCount() == 1; }));
        }
        View().UpdateStatus();
        // The simulated card's identification is empty.
        const std::wstring card = c.bCard ? std::wstring(Text(561)) + colon + L"    " : L"";
        const std::wstring expected = card + (c.bSelect ? selected : L"") + counts + (c.bSelect ? L"1" : L"0") + unlinked;
        EXPECT_EQ(expected, Rack().StatusText());
    }
    RedrawRack();
}

// The KX view's toolbar record and menus: its own last control on, the card's Tools entries on
// and the ASIO ones grey; undo and the lock's check follow the history and the lock.
TEST_F(HardPluginViewTest, ToolbarAndMenusShowTheKxViewsStates)
{
    CViewMenuBar menus({22824, 2028}, false);
    SRackToolBar& bar = menus.bar;
    View().UpdateToolBar(&bar, FALSE);
    View().UpdateMenu(&menus.menu);
    EXPECT_TRUE(bar.pLast->IsEnable()) << "the KX view's own control";
    EXPECT_FALSE(bar.pUndo->IsEnable());
    const struct
    {
        UINT id;
        bool bGrey;
    } toolStates[] = {{22823, false}, {22824, true}, {2028, true}, {23034, false}, {2030, false}, {22926, false}};
    for (const auto& t : toolStates)
        EXPECT_EQ(t.bGrey, menus.IsGrey(CViewMenuBar::MENU_TOOLS, t.id)) << t.id;
    EXPECT_TRUE(menus.IsGrey(CViewMenuBar::MENU_EDIT, 2003));

    ASSERT_TRUE(View().LoadPlugin(Wide(PrepareKx("view-tb.hdp", Through())).c_str(), L"Placed"));
    View().ToggleEditLock();
    View().UpdateToolBar(&bar, FALSE);
    View().UpdateMenu(&menus.menu);
    EXPECT_TRUE(bar.pUndo->IsEnable());
    EXPECT_FALSE(menus.IsGrey(CViewMenuBar::MENU_EDIT, 2003));
    EXPECT_TRUE(menus.IsChecked(CViewMenuBar::MENU_EDIT, 43005)) << "the lock";
    View().ToggleEditLock();
}

// An untitled project leaves the view's text empty, so the caption is the program's name alone;
// a saved one adds its file name.
TEST_F(HardPluginViewTest, TheCaptionFollowsTheProjectTitle)
{
    View().SetProjectTitle(L"");
    CString strCaption;
    Rack().GetWindowText(strCaption);
    EXPECT_EQ(std::wstring(Text(374)), std::wstring(strCaption));
    View().SetProjectPath((m_Folder / L"Named.hpj").c_str());
    View().SetProjectTitle(L"");
    Rack().GetWindowText(strCaption);
    EXPECT_EQ(std::wstring(Text(374)) + L" - Named.hpj", std::wstring(strCaption));
}
