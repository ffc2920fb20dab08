// The KX project pane while the device link transfers a program to the simulated card (slowed
// down so the transfer lasts): a double-clicked project is refused with 398 and nothing opens;
// once the card has it all, the same double click opens the project.
#include <IRackShell.h>
#include <PaneHardPrj.h>
#include <RealTimeSender.h>
#include <memory>
#include "DownloadFixture.h"
#include "support/ProjectPaneRig.h"
#include "support/SkinnedBoxes.h"

using namespace prjpane;

namespace
{
// The main window as the pane reaches it: the sender of the device manager under test, and the
// projects opened and the commands received recorded.
class CSendShell : public CWnd, public IRackShell
{
public:
    void AddPrjFileToTree(LPCWSTR) override {}
    HWND GetMainHwnd() override { return m_hWnd; }
    BOOL CanShowProgress() override { return FALSE; }
    BOOL IsCompactLayout() override { return FALSE; }
    void ShowProgress(int) override {}
    void SetProgressPos(int) override {}
    void ArmHideProgress() override {}
    void ShowPluginPage() override {}
    bool GetLibraryRecords(int, std::vector<PLUG_RECORD>&) override { return false; }
    CViewEx* GetCurrentView() override { return nullptr; }
    void LayoutPanes(int) override {}
    int OpenProjectByExtension(LPCWSTR pszPath) override
    {
        // The path is recorded and no file is read. 1 stands for a project that opened, as in
        // CPaneShell, where 0 means an unknown extension and -1 a refused file.
        m_Opened.push_back(pszPath);
        return 1;
    }
    CRealTimeSender* GetRealTimeSender() override { return m_pSender; }

    // Not owned; SetUp points it at the fixture's sender, so the pane asks the same sender that
    // the test drives.
    CRealTimeSender* m_pSender = nullptr;
    std::vector<std::wstring> m_Opened;
    int m_nShown = 0;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // The comparison adds 1 or 0. The command still goes on to CWnd, so counting it changes
        // nothing in its handling.
        m_nShown += LOWORD(wParam) == ID_SHOW_VIEW_MID;
        return CWnd::OnCommand(wParam, lParam);
    }
};
} // namespace

class PaneProjectSendTest : public DownloadTest
{
protected:
    PaneProjectSendTest() : m_Folder(L"prjsend") {}
    void SetUp() override
    {
        DownloadTest::SetUp();
        LPCTSTR szClass = AfxRegisterWndClass(0, ::LoadCursor(NULL, IDC_ARROW), (HBRUSH)::GetStockObject(GRAY_BRUSH));
        // Created before the skinned boxes and the pane, since both are given this window.
        ASSERT_TRUE(m_Main.CreateEx(WS_EX_TOOLWINDOW, szClass, L"Veltaphon", WS_POPUP, 120, 120, 260, 300, NULL, NULL));
        m_pBoxes.reset(new CSkinnedBoxes(m_Main.m_hWnd));
        ASSERT_TRUE(m_pBoxes->HasSkin());
        m_Main.ShowWindow(SW_SHOWNA);
        m_Main.m_pSender = &Sender();
        m_Project = m_Folder / L"Live.hpj";
        // Three bytes are enough, because the shell only notes the path and never parses the
        // project.
        ASSERT_TRUE(TestFolder::WriteBytes(m_Project, "VEK"));
        ASSERT_TRUE(TestFolder::WriteBytes(m_Folder / L"PlgEffList.xml",
                                           ListXml({{L"KXEffect", {{Text(10), {{L"Live", m_Project}}}}}})));
        // The shell, the list file and the folder are set before Create, because the pane loads
        // its list while it is being created.
        m_Pane.SetShell(&m_Main);
        m_Pane.m_strListFile = (m_Folder / L"PlgEffList.xml").c_str();
        m_Pane.m_strPaneFolder = m_Folder.Path().c_str();
        ASSERT_TRUE(m_Pane.Create(L"", WS_VISIBLE, CRect(0, 0, 240, 300), &m_Main, 43473));
    }
    void TearDown() override
    {
        // A test that stops at a failed ASSERT can leave a transfer running, so it is waited out
        // before the windows go.
        WaitIdle();
        m_Pane.DestroyWindow();
        m_pBoxes.reset();
        m_Main.DestroyWindow();
        DownloadTest::TearDown();
    }

    // Returns the texts of the boxes shown, answered in turn from answers; an empty result means
    // that no box came.
    std::vector<std::wstring> DoubleClickLive(const std::vector<int>& answers)
    {
        const HTREEITEM h = FindItem(m_Pane.m_Tree, L"Live");
        EXPECT_NE(nullptr, h);
        CRect rc;
        // TRUE limits the rectangle to the item's text, so its centre hits the label and not the
        // blank row beside it.
        m_Pane.m_Tree.GetItemRect(h, rc, TRUE);
        return m_Boxes.Texts([&] {
            // The click is only posted; PumpPending handles it, and so any box opens while m_Boxes
            // is there to answer it.
            uitest::PostDoubleClick(m_Pane.m_Tree.m_hWnd, rc.CenterPoint());
            uitest::PumpPending();
        }, answers);
    }

    // Declared first and so destroyed last, after the pane that uses its files.
    TestFolder m_Folder;
    CSendShell m_Main;
    std::unique_ptr<CSkinnedBoxes> m_pBoxes;
    CScriptedPane<CPaneHardPrj> m_Pane;
    CBoxAnswers m_Boxes;
    std::wstring m_Project;
};

TEST_F(PaneProjectSendTest, OpeningWaitsForTheTransferToTheCard)
{
    FillProgram(*m_pContext, 120, 240, 2);
    m_pContext->m_OrderList.Add(MakePlugin(0x4B580001, 1)->node);
    const int card = Connect(14, 3, m_pContext, &m_PlugIns);
    ASSERT_GE(card, 0);
    // The first transfer must be over before the delay is set, or the wait for IsSending below
    // could see that one.
    ASSERT_TRUE(WaitUntil([&] { return Memory(card).nFullHeaders > 0 && Sender().IsIdle(); }));

    m_pSim->AddFault(card, SimFault::Delay, -1, -1, 8);  // a slow card: the transfer takes a while
    Sender().Send(m_pContext, 1);
    // Clicking before the sender has started would open the project at once.
    ASSERT_TRUE(WaitUntil([&] { return Sender().IsSending() != 0; }));
    EXPECT_EQ(std::vector<std::wstring>{Text(398)}, DoubleClickLive({IDOK}));
    EXPECT_TRUE(Sender().IsSending()) << "the refusal came while the transfer ran";
    EXPECT_TRUE(m_Main.m_Opened.empty());
    EXPECT_EQ(0, m_Main.m_nShown);

    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(DoubleClickLive({}).empty());
    // m_Opened covers both double clicks, so the single entry also shows that the refused one was
    // not carried out later.
    EXPECT_EQ(std::vector<std::wstring>{m_Project}, m_Main.m_Opened);
    EXPECT_EQ(1, m_Main.m_nShown);
}
