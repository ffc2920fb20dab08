// The compact main dialog with its effect list, as a user meets them: real windows on the display,
// the real engines with the rig's mode projects, the card simulator. The list's button, the list
// following the dialog, the sing tab of the mode in use, the advertisement page, and a sing
// effect picked, renamed and used, and one downloaded from the local server and used.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <EffectListDlg.h>
#include <PaneAudioTree.h>
#include <PaneCloundPrj.h>
#include <PaneSingPrj.h>
#include <PrjImage.h>
#include <UIInputDlg.h>
#include <UpgradeDatFixture.h>
#include <WebWrapUI.h>
#include <WkeSim.h>
#include <testhttp/TestHttpServer.h>

#include "CplDialogFixture.h"
#include "CplDialogWindow.h"
#include "CplTestHost.h"
#include "CplFixtures.h"
#include "CplDlgIds.h"
#include "IEffector.h"
#include "QX47CplDlg.h"
#include "SEffectorSet.h"
#include "TestFolder.h"
#include "TestGraphHost.h"
#include "support/PaneTreeText.h"
#include "support/ProjectPaneRig.h"
#include "uitest/UiTest.h"

namespace
{
const std::wstring kDownloaded = L"\x5DF2\x4E0B\x8F7D";
} // namespace

class CplDialogListTest : public CplDialogFixture
{
protected:
    CplDialogListTest() : m_Program(L"cpldlglist") {}

    void SetUp() override
    {
        CplDialogFixture::SetUp();
        m_host.strFolder = m_Program.Path();
        const std::string skin = BinPath("QX47CplSkin.skn");
        ASSERT_TRUE(CopyFileW(std::wstring(skin.begin(), skin.end()).c_str(), (m_Program / L"QX47CplSkin.skn").c_str(), FALSE));
        AddCompleteModes(*m_pRig);
        m_host.pManager = m_pManager;
        m_host.pShell = m_pRig.get();
    }

    void Open()
    {
        m_nCard = Connect();
        const POINT at = {20, 30};
        ASSERT_TRUE(OpenCplDialog(m_pDlg, &m_host, &at));
        ASSERT_NE(nullptr, m_pDlg->GetEffectList());
    }

    CEffectListDlg& List() const { return *m_pDlg->GetEffectList(); }
    bool ListShown() const { return IsWindowVisible(List().GetSafeHwnd()) != FALSE; }
    CTreeCtrl& Tree(int nTab) const { return List().GetPane(nTab)->m_Tree; }
    IEffector* Engine() const { return m_host.pSet->pCurrent; }
    void Command(int nID) { SendMessageW(Dlg(), WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED), 0); }
    // Where the list stands against the dialog: (its left - the dialog's right, its top - the
    // dialog's top); beside the dialog is (-1, 0).
    POINT Offset() const
    {
        RECT dlg, list;
        GetWindowRect(Dlg(), &dlg);
        GetWindowRect(List().GetSafeHwnd(), &list);
        return {list.left - dlg.right, list.top - dlg.top};
    }
    // The sing pane's entry chosen as a double-click chooses it; the dialog then loads it.
    void Use(int nTab, const std::wstring& name)
    {
        const HTREEITEM hItem = prjpane::FindItem(Tree(nTab), name);
        ASSERT_NE(nullptr, hItem) << prjpane::Utf8(name);
        Tree(nTab).SelectItem(hItem);
        List().GetPane(nTab)->SendMessage(WM_COMMAND, CPaneAudioTree::ID_OPEN_ITEM, 0);
    }

    TestFolder m_Program;
    CCplTestHost m_host;
    int m_nCard = -1;
};

// The button shows the list beside the dialog and hides it again; a shown list follows the
// dialog, a hidden one stays; minimising, closing and a card gone hide it.
TEST_F(CplDialogListTest, TheListShowsBesideTheDialogAndFollowsIt)
{
    Open();
    EXPECT_FALSE(ListShown()) << "made hidden";
    Command(CplDlgId::EFFECT_LIST);
    ASSERT_TRUE(uitest::WaitFor([&] { return ListShown(); }));
    EXPECT_EQ(-1, Offset().x);
    EXPECT_EQ(0, Offset().y);
    EXPECT_TRUE(uitest::SaveScreenshot(List().GetSafeHwnd(), L"QX47Cpl-dialog-list"));

    m_pDlg->SetWindowPos(NULL, 60, 90, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(-1, Offset().x) << "follows the dialog";
    EXPECT_EQ(0, Offset().y);

    Command(CplDlgId::EFFECT_LIST);
    EXPECT_FALSE(ListShown());
    m_pDlg->SetWindowPos(NULL, 100, 120, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(-41, Offset().x) << "a hidden list stays where it was";

    struct SCase
    {
        const char* label;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    const SCase hiders[] = {
        {"close button", WM_COMMAND, CplDlgId::CLOSE, 0},
        {"minimise button", WM_COMMAND, CplDlgId::MINIMISE, 0},
        {"card gone", WM_SIMPLE_REFRESH, 1, 2},
    };
    for (const SCase& c : hiders) {
        SCOPED_TRACE(c.label);
        m_pDlg->ShowWindow(SW_RESTORE);
        m_pDlg->ShowWindow(SW_SHOW);
        Command(CplDlgId::EFFECT_LIST);
        ASSERT_TRUE(uitest::WaitFor([&] { return ListShown(); }));
        EXPECT_EQ(-1, Offset().x);
        SendMessageW(Dlg(), c.message, c.wParam, c.lParam);
        EXPECT_FALSE(ListShown());
    }
}

// The card's factory reset, asked from the main menu while the list is shown, leaves the list
// shown beside the dialog.
TEST_F(CplDialogListTest, AFactoryResetLeavesAShownListShown)
{
    Open();
    Command(CplDlgId::KX_SING);
    Command(CplDlgId::EFFECT_LIST);
    ASSERT_TRUE(uitest::WaitFor([&] { return ListShown(); }));
    auto box = [] { return uitest::FindTopLevel(NULL, L"提示"); };
    uitest::ModalScript script;
    script.When("asked", [&] { return box() != NULL; }, [&] { uitest::PostButtonClick(box(), IDOK); });
    script.Start();
    SendMessageW(Dlg(), WM_COMMAND, MAKEWPARAM(CplDlgId::FACTORY_RESET, 0), 0);
    EXPECT_TRUE(script.Finished()) << script.Failure();
    EXPECT_EQ(1, m_pSim->GetStatus(m_nCard).nFactoryResets);
    ASSERT_NE(nullptr, Engine());
    EXPECT_EQ(IEffector::MODE_SING, Engine()->GetMode()) << "the mode is back";
    EXPECT_TRUE(ListShown());
    EXPECT_EQ(-1, Offset().x);
    EXPECT_EQ(0, Offset().y);
    EXPECT_TRUE(uitest::SaveScreenshot(List().GetSafeHwnd(), L"QX47Cpl-list-after-reset"));
}

// The sing modes show their side's tab with the loaded project selected; other modes leave the
// tab; the address the cloud list stored goes to the list's web view.
TEST_F(CplDialogListTest, SingModesShowTheirTabAndTheAdvertisementPageIsLoaded)
{
    Open();
    struct SCase
    {
        int button;
        int tab;
    };
    const SCase cases[] = {
        {CplDlgId::KX_SING, CEffectListDlg::TAB_KX},
        {CplDlgId::KX_MUSIC, CEffectListDlg::TAB_KX},
        {CplDlgId::VST_SING, CEffectListDlg::TAB_VST},
        {CplDlgId::VST_CHAT, CEffectListDlg::TAB_VST},
        {CplDlgId::KX_SING, CEffectListDlg::TAB_KX},
    };
    List().SelectTab(CEffectListDlg::TAB_EXPAND);
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.button);
        Command(c.button);
        EXPECT_EQ(c.tab, List().GetCurrentTab());
    }

    wke::IWebView* pView = List().GetWebView() ? List().GetWebView()->GetWebView() : nullptr;
    ASSERT_NE(nullptr, pView);
    WkeSimClearEvents(pView);
    m_pDlg->SetAdUrl(L"http://127.0.0.1:1/ad.html");
    PostMessageW(Dlg(), WM_SIMPLE_REFRESH, ICplListHost::REFRESH_AD_URL, 0);
    EXPECT_TRUE(uitest::WaitFor([&] { return std::wstring(WkeSimEvents(pView)).find(L"load url http://127.0.0.1:1/ad.html") !=
                                             std::wstring::npos; }))
        << prjpane::Utf8(WkeSimEvents(pView));
}

// As a new user would: a sing effect of the installation is picked from the list and used, then
// renamed, its file too; the update server's advertisement page shows under the cloud tab; an
// effect downloaded from the server lands in "已下载", leaves the cloud tree and is used like
// any other.
TEST_F(CplDialogListTest, APickedEffectIsRenamedAndADownloadedOneIsUsed)
{
    const std::wstring data = m_pRig->GetDataFolder();
    CreateDirectoryW((std::wstring(m_pRig->GetLibraryRoot()) + L"\\SimplifiedEffect\\VSTSING").c_str(), nullptr);
    CreateDirectoryW((data + L"\\VSTSing").c_str(), nullptr);
    const std::wstring duet = m_pRig->AddProject(L"VSTSING\\Duet.spj", CompleteVstGraph());
    ASSERT_FALSE(duet.empty());

    // The server: its index beside the program, the effect index, and a project saved by the
    // project code whose plug-ins lie in the library's plug-in folder.
    CTestHttpServer server;
    ASSERT_TRUE(server.Start());
    ASSERT_TRUE(UpdateFixtures::WriteUpgradeDat((m_Program / L"Upgrade.dat").c_str(), {std::wstring(server.FileUrl(L"index.xml"))}));
    ASSERT_TRUE(server.PutText(L"ad.html", "<html>ad</html>"));
    const std::wstring ad(server.FileUrl(L"ad.html"));
    ASSERT_TRUE(server.PutText(L"index.xml", "<?xml version=\"1.0\"?>\r\n<Upgrade><AdUrl>" + std::string(CW2A(ad.c_str())) +
                                                 "</AdUrl><EffectList>" + std::string(CW2A(server.FileUrl(L"neweffect.xml"))) +
                                                 "</EffectList></Upgrade>"));
    ASSERT_TRUE(server.PutText(L"neweffect.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<EffectList><Host>" +
                                                     std::string(CW2A(server.Url(L"/files/cloud"))) +
                                                     "</Host><Items type=\"0\" name=\"Sing\"><effect name=\"Cloudy\" "
                                                     "target=\"cloudy.spj\" md5=\"c1\"/></Items></EffectList>"));
    const std::wstring cloudy = m_pRig->AddProject(data + L"\\VSTSing\\Cloudy.spj", CompleteVstGraph());
    ASSERT_FALSE(cloudy.empty());
    CPrjImage image;
    ASSERT_EQ(CPrjImage::PARSE_OK, image.Parse(TestFolder::ReadBytes(cloudy), 0));
    const std::string library = std::string(CW2A(m_pRig->GetLibraryRoot())) + "\\VSTPlugin\\";
    for (SPrjPlugin& plugin : image.m_Plugins)
        plugin.path = library + plugin.path.substr(plugin.path.find_last_of('\\') + 1);
    const std::string served = image.Write(0);
    ASSERT_TRUE(server.PutFile(L"cloud\\VSTSing\\cloudy.spj", std::vector<BYTE>(served.begin(), served.end())));
    ASSERT_TRUE(DeleteFileW(cloudy.c_str()));

    Open();
    Command(CplDlgId::EFFECT_LIST);
    ASSERT_TRUE(uitest::WaitFor([&] { return ListShown(); }));

    // Picked and used.
    Use(CEffectListDlg::TAB_VST, L"Duet");
    ASSERT_TRUE(uitest::WaitFor([&] { return Engine() && std::wstring(Engine()->GetProjectPath()) == duet; }, 60000));
    EXPECT_TRUE(Engine()->IsVST());
    EXPECT_EQ(IEffector::MODE_SING, Engine()->GetMode());

    // Renamed in the skinned input box: the file follows.
    const HWND hList = List().GetSafeHwnd();
    auto edit = [] {
        const HWND h = uitest::FindTopLevel(nullptr, Text(71));
        return h && IsWindowVisible(h) ? GetDlgItem(h, CUIInputDlg::kEditId) : (HWND) nullptr;
    };
    uitest::ModalScript script;
    script.When("the input box", [&] { return edit() != nullptr; }, [&] {
        const HWND hEdit = edit();
        SetWindowTextW(hEdit, L"Solo");
        uitest::PostButtonClick(GetParent(hEdit), IDOK);
    });
    script.Start();
    Tree(CEffectListDlg::TAB_VST).SelectItem(prjpane::FindItem(Tree(CEffectListDlg::TAB_VST), L"Duet"));
    List().GetPane(CEffectListDlg::TAB_VST)->SendMessage(WM_COMMAND, CPaneAudioTree::ID_RENAME, 0);
    EXPECT_TRUE(script.Finished()) << script.Failure();
    const std::wstring solo = duet.substr(0, duet.find_last_of(L'\\')) + L"\\Solo.spj";
    EXPECT_TRUE(TestFolder::Exists(solo));
    EXPECT_FALSE(TestFolder::Exists(duet));
    EXPECT_NE(nullptr, prjpane::FindItem(Tree(CEffectListDlg::TAB_VST), L"Solo"));
    EXPECT_TRUE(IsWindow(hList));

    // Downloaded from the cloud tab, filed, marked, and used.
    PaneCloundPrj* pCloud = static_cast<PaneCloundPrj*>(List().GetPane(CEffectListDlg::TAB_CLOUD));
    ASSERT_NE(nullptr, pCloud);
    ASSERT_TRUE(uitest::WaitFor([&] { return pCloud->m_bListed; }, 60000));
    // The advertisement page the server index names reaches the list's web view.
    wke::IWebView* pView = List().GetWebView() ? List().GetWebView()->GetWebView() : nullptr;
    ASSERT_NE(nullptr, pView);
    EXPECT_TRUE(uitest::WaitFor([&] { return std::wstring(WkeSimEvents(pView)).find(L"load url " + ad) != std::wstring::npos; }))
        << prjpane::Utf8(WkeSimEvents(pView));
    List().SelectTab(CEffectListDlg::TAB_CLOUD);
    EXPECT_TRUE(uitest::SaveScreenshot(hList, L"QX47Cpl-dialog-list-cloud"));
    Use(CEffectListDlg::TAB_CLOUD, L"Cloudy");
    EXPECT_EQ(served, TestFolder::ReadBytes(cloudy));
    EXPECT_EQ(nullptr, prjpane::FindItem(pCloud->m_Tree, L"Cloudy"));
    wchar_t szMark[8] = {};
    GetPrivateProfileStringW(L"Download", L"c1", L"", szMark, 8, (data + L"\\Download.ini").c_str());
    EXPECT_EQ(std::wstring(L"1"), szMark);
    const HTREEITEM hGroup = prjpane::FindItem(Tree(CEffectListDlg::TAB_VST), kDownloaded);
    ASSERT_NE(nullptr, hGroup);
    const HTREEITEM hEntry = Tree(CEffectListDlg::TAB_VST).GetChildItem(hGroup);
    ASSERT_NE(nullptr, hEntry);
    EXPECT_EQ(L"Cloudy", std::wstring(Tree(CEffectListDlg::TAB_VST).GetItemText(hEntry)));

    List().SelectTab(CEffectListDlg::TAB_VST);
    Use(CEffectListDlg::TAB_VST, L"Cloudy");
    EXPECT_TRUE(uitest::WaitFor([&] { return Engine() && std::wstring(Engine()->GetProjectPath()) == cloudy; }, 60000));
    EXPECT_EQ(IEffector::MODE_SING, Engine()->GetMode());
    server.Stop();
}

// A server that lies about its sizes: an index, an effect list or a project announced at 2 GB
// whose bytes never stop. Each is refused before anything is allocated or written for it, the
// list thread ends with the allocation message and an empty cloud tree, and the program goes on.
TEST_F(CplDialogListTest, AnEndlessIndexListOrProjectIsRefusedAndTheProgramRuns)
{
    CTestHttpServer server;
    ASSERT_TRUE(server.Start());
    const std::wstring data = m_pRig->GetDataFolder();
    const std::wstring effectList = data + L"\\neweffect.xml";
    const std::wstring project = data + L"\\VSTSing\\Endless.spj";
    const std::string endlessHost(CW2A(server.Url(L"/endless")));
    ASSERT_TRUE(server.PutText(L"neweffect.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<EffectList><Host>" + endlessHost +
                                                     "</Host><Items type=\"0\" name=\"Sing\"><effect name=\"Endless\" "
                                                     "target=\"endless.spj\" md5=\"e1\"/></Items></EffectList>"));
    const auto index = [&](const wchar_t* pszEffectList) {
        return "<?xml version=\"1.0\"?>\r\n<Upgrade><EffectList>" + std::string(CW2A(server.Url(pszEffectList))) +
               "</EffectList></Upgrade>";
    };
    ASSERT_TRUE(server.PutText(L"index-endless-list.xml", index(L"/endless/neweffect.xml")));
    ASSERT_TRUE(server.PutText(L"index-endless-project.xml", index(L"/files/neweffect.xml")));
    const struct
    {
        const char* name;
        std::wstring index;       // the address "Upgrade.dat" gives
        const wchar_t* error;     // the list thread's
        const wchar_t* tree;      // the cloud tree then
    } cases[] = {
        {"an index announced at 2 GB", std::wstring(server.Url(L"/endless/index.xml")), L"分配内存失败", L""},
        {"an effect list announced at 2 GB", std::wstring(server.FileUrl(L"index-endless-list.xml")), L"分配内存失败", L""},
        {"a project announced at 2 GB", std::wstring(server.FileUrl(L"index-endless-project.xml")), L"", L"Sing[Endless;]"},
    };
    Connect();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteFileW(effectList.c_str());
        ASSERT_TRUE(UpdateFixtures::WriteUpgradeDat((m_Program / L"Upgrade.dat").c_str(), {c.index}));
        EndCplDialog(m_pDlg);
        const POINT at = {20, 30};
        ASSERT_TRUE(OpenCplDialog(m_pDlg, &m_host, &at));
        PaneCloundPrj* pCloud = static_cast<PaneCloundPrj*>(List().GetPane(CEffectListDlg::TAB_CLOUD));
        ASSERT_NE(nullptr, pCloud);
        ASSERT_TRUE(uitest::WaitFor([&] { return pCloud->m_bListed; }, 60000)) << "the list thread ended";
        EXPECT_EQ(std::wstring(c.error), std::wstring(pCloud->m_strError));
        EXPECT_EQ(std::wstring(c.tree), TreeText(pCloud->m_Tree));
        EXPECT_LT(TestFolder::ReadBytes(effectList).size(), 4096u) << "nothing of an endless list was kept";
        if (c.tree[0]) {
            // The download runs on this thread: it is refused before its file is made.
            Use(CEffectListDlg::TAB_CLOUD, L"Endless");
            EXPECT_FALSE(TestFolder::Exists(project));
            EXPECT_NE(nullptr, prjpane::FindItem(pCloud->m_Tree, L"Endless")) << "the entry stays";
            EXPECT_GE(server.CountRequests("/endless/VSTSing/endless.spj"), 1);
        }
        // The program answers and shows its list.
        Command(CplDlgId::EFFECT_LIST);
        ASSERT_TRUE(uitest::WaitFor([&] { return ListShown(); }));
        List().SelectTab(CEffectListDlg::TAB_CLOUD);
        Command(CplDlgId::EFFECT_LIST);
        EXPECT_TRUE(uitest::WaitFor([&] { return !ListShown(); }));
    }
    server.Stop();
}
