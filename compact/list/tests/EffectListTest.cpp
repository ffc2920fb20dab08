// The effect list dialog on the test display with the compact skin and the simulated web engine:
// its tabs (buttons, Ctrl+Tab, the current engine's entry selected), the advertisement page given
// to the web view and shown on the cloud tab only, closing, and downloaded projects filed into
// "已下载".
#include <EffectListDlg.h>
#include <PaneSingPrj.h>
#include <WebWrapUI.h>
#include <WkeSim.h>
#include <uitest/WindowCapture.h>
#include "ListRig.h"

using namespace cpllist;

namespace
{
const std::wstring kDownloaded = L"\x5DF2\x4E0B\x8F7D";

BOOL WINAPI PreTranslate(MSG* pMsg)
{
    return AfxPreTranslateMessage(pMsg);
}
} // namespace

class EffectListTest : public ::testing::Test
{
protected:
    EffectListTest() : m_Folder(L"cpleffectlist"), m_Host(m_Folder) {}
    void SetUp() override
    {
        m_pBoxes.reset(new CSkinnedBoxes(m_Host.m_hDialog));
        m_hSkin = LoadLibraryExW(Wide(BinPath("QX47CplSkin.skn")).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(nullptr, m_hSkin);
        CKitShared::Set(m_hSkin, nullptr);
        for (const wchar_t* folder : {L"data", L"prog", L"lib\\SimplifiedEffect\\VSTSING", L"lib\\SimplifiedEffect\\KXSING",
                                      L"other"})
            TestFolder::MakeFolders(m_Folder / folder);
        for (const wchar_t* name : {L"P1", L"P2", L"P3"})
            ASSERT_TRUE(m_Host.SaveProject(Path(std::wstring(L"lib\\SimplifiedEffect\\VSTSING\\") + name + L".spj")));
        m_Host.m_pEngine.reset(new CFakeEffector(1, 1, Path(L"lib\\SimplifiedEffect\\VSTSING\\P2.spj")));
        m_pOldFilter = uitest::SetMessageFilter(&PreTranslate);
        m_pDlg.reset(new CEffectListDlg(&m_Host, m_hSkin));
        ASSERT_TRUE(m_pDlg->Create(CEffectListDlg::IDD, nullptr));
        m_pDlg->SetWindowPos(nullptr, 300, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        m_pDlg->SelectTab(0);
        m_pDlg->ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        if (m_pDlg != nullptr && m_pDlg->m_hWnd != nullptr)
            m_pDlg->DestroyWindow();
        m_pDlg.reset();
        uitest::SetMessageFilter(m_pOldFilter);
        m_pBoxes.reset();
        CKitShared::Set(nullptr, nullptr);
        FreeLibrary(m_hSkin);
    }
    static std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }
    std::wstring Path(const std::wstring& relative) const { return m_Folder / relative; }
    CTreeCtrl& Tree(int nTab) { return m_pDlg->GetPane(nTab)->m_Tree; }
    bool Shown(int nID) { return IsWindowVisible(::GetDlgItem(m_pDlg->m_hWnd, nID)) != FALSE; }
    // Which panes show, the checked tab button and whether the web view shows, as "pane,tab,web".
    std::wstring State()
    {
        std::wstring state;
        for (int nPane : {IDC_EFFECT_PANE_VST, IDC_EFFECT_PANE_KX, IDC_EFFECT_PANE_EXPAND})
        {
            if (Shown(nPane))
                state += std::to_wstring(nPane - IDC_EFFECT_PANE_VST);
        }
        for (int i = 0; i < CEffectListDlg::TAB_COUNT; ++i)
        {
            if (::SendDlgItemMessageW(m_pDlg->m_hWnd, IDC_EFFECT_TAB_FIRST + i, BM_GETCHECK, 0, 0) == BST_CHECKED)
                state += L",tab" + std::to_wstring(i);
        }
        return state + (Shown(IDC_EFFECT_WEB) ? L",web" : L"");
    }
    // Ctrl+Tab in the focused window, as the program's loop pre-translates it.
    void CtrlTab()
    {
        BYTE keys[256];
        GetKeyboardState(keys);
        const BYTE before = keys[VK_CONTROL];
        keys[VK_CONTROL] = 0x80;
        SetKeyboardState(keys);
        const int nBefore = m_pDlg->GetCurrentTab();
        const HWND hTarget = GetFocus() != nullptr ? GetFocus() : m_pDlg->m_hWnd;
        PostMessageW(hTarget, WM_KEYDOWN, VK_TAB, 1);
        EXPECT_TRUE(uitest::WaitFor([&] { return m_pDlg->GetCurrentTab() != nBefore; }));
        keys[VK_CONTROL] = before;
        SetKeyboardState(keys);
    }

    TestFolder m_Folder;
    CListHost m_Host;
    std::unique_ptr<CSkinnedBoxes> m_pBoxes;
    HMODULE m_hSkin = nullptr;
    uitest::MessageFilter m_pOldFilter = nullptr;
    std::unique_ptr<CEffectListDlg> m_pDlg;
};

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
