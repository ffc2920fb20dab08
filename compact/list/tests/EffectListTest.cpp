// The effect list dialog on the test display with the compact skin and the simulated web engine:
// its tabs (buttons, Ctrl+Tab, the current engine's entry selected), the advertisement page given
// to the web view and shown on the cloud tab only, closing, and downloaded projects filed into
// "已下载".
#include <PrjImage.h>
#include "EffectListFixture.h"

// The tab buttons and Ctrl+Tab show one pane at a time, the web view with the cloud tab only;
// four presses come back to the start; the current engine's project is selected on its tab.
TEST_F(EffectListTest, TabsShowOnePaneEach)
{
    EXPECT_EQ(L"0,tab0", State());
    EXPECT_EQ(L"P2", std::wstring(Tree(0).GetItemText(Tree(0).GetSelectedItem())));
    ASSERT_TRUE(uitest::WaitFor([&] { return IsWindowVisible(m_pDlg->m_hWnd) != FALSE; }));
    uitest::SaveScreenshot(m_pDlg->m_hWnd, L"QX47Cpl-list-vst");

    const wchar_t* const states[] = {L"1,tab1", L",tab2,web", L"3,tab3", L"0,tab0"};
    for (const wchar_t* expected : states)
    {
        CtrlTab();
        EXPECT_EQ(expected, State());
    }
    struct SCase
    {
        int button;
        std::wstring state;
    };
    const SCase clicks[] = {{2, L",tab2,web"}, {1, L"1,tab1"}, {0, L"0,tab0"}};
    for (const SCase& c : clicks)
    {
        uitest::PostButtonClick(m_pDlg->m_hWnd, IDC_EFFECT_TAB_FIRST + c.button);
        EXPECT_TRUE(uitest::WaitFor([&] { return m_pDlg->GetCurrentTab() == c.button; }));
        EXPECT_EQ(c.state, State());
    }
    m_pDlg->SelectTab(7);
    EXPECT_EQ(L"0,tab0", State()) << "no such tab";

    // The engine moved on: its entry is selected when the tab is shown again.
    m_Host.m_pEngine->m_strPath = Path(L"lib\\SimplifiedEffect\\VSTSING\\P3.spj");
    m_pDlg->SelectTab(0);
    EXPECT_EQ(L"P3", std::wstring(Tree(0).GetItemText(Tree(0).GetSelectedItem())));

    uitest::PostButtonClick(m_pDlg->m_hWnd, IDC_EFFECT_CLOSE);
    EXPECT_TRUE(uitest::WaitFor([&] { return !IsWindowVisible(m_pDlg->m_hWnd); }));
}

// Showing a sing tab selects the entry of the project the current engine has loaded, on the KX
// tab as on the VST tab.
TEST_F(EffectListTest, TheCurrentEnginesEntryIsSelectedOnItsTab)
{
    const std::string kx = CPrjImage().Write(1);
    for (const wchar_t* name : {L"K1", L"K2"})
        ASSERT_TRUE(TestFolder::WriteBytes(Path(std::wstring(L"lib\\SimplifiedEffect\\KXSING\\") + name + L".hpj"), kx));
    OpenList();
    struct SCase
    {
        int bVST;
        const wchar_t* project;
        int tab;
        const wchar_t* selected;
    };
    const SCase cases[] = {
        {0, L"lib\\SimplifiedEffect\\KXSING\\K2.hpj", CEffectListDlg::TAB_KX, L"K2"},
        {1, L"lib\\SimplifiedEffect\\VSTSING\\P3.spj", CEffectListDlg::TAB_VST, L"P3"},
        {0, L"lib\\SimplifiedEffect\\KXSING\\K1.hpj", CEffectListDlg::TAB_KX, L"K1"},
        {1, L"lib\\SimplifiedEffect\\VSTSING\\P1.spj", CEffectListDlg::TAB_VST, L"P1"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(prjpane::Utf8(c.project));
        m_Host.m_pEngine.reset(new CFakeEffector(c.bVST, 1, Path(c.project)));
        m_pDlg->SelectTab(c.tab);
        EXPECT_EQ(c.selected, std::wstring(Tree(c.tab).GetItemText(Tree(c.tab).GetSelectedItem())));
    }
}

// The web view is given the advertisement page beside the program, whether it is there or not.
TEST_F(EffectListTest, WebViewGetsTheAdvertisementPage)
{
    ASSERT_NE(nullptr, m_pDlg->GetWebView());
    ASSERT_NE(nullptr, m_pDlg->GetWebView()->GetWebView());
    std::wstring url = L"file:///" + Path(L"prog\\data\\Ad\\index.html");
    for (wchar_t& c : url)
    {
        if (c == L'\\')
            c = L'/';
    }
    const std::wstring events = WkeSimEvents(m_pDlg->GetWebView()->GetWebView());
    EXPECT_NE(std::wstring::npos, events.find(L"load url " + url)) << prjpane::Utf8(events);
}

// Downloads go to "已下载" of their pane, made once; a project downloaded twice is listed twice;
// a vanished file or a type other than the sing types is refused.
TEST_F(EffectListTest, DownloadedProjectsFiled)
{
    const std::wstring file = Path(L"other\\Cloud.spj");
    ASSERT_TRUE(m_Host.SaveProject(file));
    struct SCase
    {
        const char* label;
        int type;
        std::wstring path;
        BOOL result;
        std::wstring downloads;  // the VST pane's group as the list file holds it
    };
    const SCase cases[] = {
        {"vanished file", 0, Path(L"other\\Gone.spj"), FALSE, L""},
        {"VST DIY type", 1, file, FALSE, L""},
        {"first download", 0, file, TRUE, kDownloaded + L"[Cloud;]"},
        {"downloaded again", 0, file, TRUE, kDownloaded + L"[Cloud;Cloud;]"},
    };
    const std::wstring list = m_Folder / L"data\\VSTSING.XML";
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.result, m_pDlg->AddDownloadedEffect(c.type, c.path.c_str(), L"Cloud"));
        const std::wstring listed = ListText(list, L"VSTEffect");
        const size_t at = listed.find(kDownloaded);
        EXPECT_EQ(c.downloads, at == std::wstring::npos ? L"" : listed.substr(at, listed.find(L']', at) + 1 - at));
    }
    const std::wstring tree = TreeText(Tree(0));
    EXPECT_EQ(tree.find(kDownloaded), tree.rfind(kDownloaded)) << "one group";
    const HTREEITEM hGroup = prjpane::FindItem(Tree(0), kDownloaded);
    EXPECT_TRUE((Tree(0).GetItemState(hGroup, TVIS_EXPANDED) & TVIS_EXPANDED) != 0);
}

