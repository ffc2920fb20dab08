// The cloud tab of the effect list against the local update server.
#include <PaneCloundPrj.h>
#include <PrjImage.h>
#include <UpgradeDatFixture.h>
#include <testhttp/TestHttpServer.h>
#include "EffectListFixture.h"

// The cloud tab against the local update server: "Upgrade.dat" beside the program points at the
// server index, which names the advertisement page and the effect index; the effects are served
// below the index's host.

class CloudPaneTest : public EffectListTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Server.Start());
        Prepare();
        ASSERT_TRUE(UpdateFixtures::WriteUpgradeDat(Path(L"prog\\Upgrade.dat").c_str(),
                                                    {std::wstring(m_Server.FileUrl(L"index.xml"))}));
        ASSERT_TRUE(m_Server.PutText(L"ad.html", "<html>ad</html>"));
    }
    void TearDown() override
    {
        EffectListTest::TearDown();
        m_Server.Stop();
    }
    // The server index with or without an advertisement address, and the effect index's address.
    void PublishIndex(const CString& strAd, const CString& strEffectList)
    {
        std::string xml = "<?xml version=\"1.0\"?>\r\n<Upgrade>";
        if (!strAd.IsEmpty())
            xml += "<AdUrl>" + std::string(CW2A(strAd)) + "</AdUrl>";
        xml += "<EffectList>" + std::string(CW2A(strEffectList)) + "</EffectList></Upgrade>";
        ASSERT_TRUE(m_Server.PutText(L"index.xml", xml));
    }
    // The effect index: groups of (type, name) with effects (name, target, md5), under the host.
    struct SEffect
    {
        const char* name;
        const char* target;
        const char* md5;
    };
    struct SGroupDef
    {
        int type;
        const char* name;
        std::vector<SEffect> effects;
    };
    void PublishEffects(const std::vector<SGroupDef>& groups)
    {
        std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<EffectList><Host>" +
                          std::string(CW2A(m_Server.Url(L"/files/cloud"))) + "</Host>";
        for (const SGroupDef& g : groups)
        {
            xml += "<Items type=\"" + std::to_string(g.type) + "\" name=\"" + g.name + "\">";
            for (const SEffect& e : g.effects)
                xml += std::string("<effect name=\"") + e.name + "\" target=\"" + e.target + "\" md5=\"" + e.md5 + "\"/>";
            xml += "</Items>";
        }
        ASSERT_TRUE(m_Server.PutText(L"neweffect.xml", xml + "</EffectList>"));
    }
    // A project served at the server folder: saved by the project code, then naming the plug-ins.
    void ServeProject(const wchar_t* pszServerPath, const std::vector<std::string>& plugins = {})
    {
        const std::wstring saved = Path(L"other\\served.spj");
        ASSERT_TRUE(m_Host.SaveProject(saved));
        CPrjImage image;
        ASSERT_EQ(CPrjImage::PARSE_OK, image.Parse(TestFolder::ReadBytes(saved), 0));
        for (const std::string& path : plugins)
        {
            SPrjPlugin plugin;
            plugin.path = path;
            plugin.name = "Plug";
            image.m_Plugins.push_back(plugin);
        }
        const std::string bytes = image.Write(0);
        ASSERT_TRUE(m_Server.PutFile(pszServerPath, std::vector<BYTE>(bytes.begin(), bytes.end())));
    }
    PaneCloundPrj* Cloud() { return (PaneCloundPrj*)m_pDlg->GetPane(CEffectListDlg::TAB_CLOUD); }
    // The list made anew on its cloud tab, once the list thread's result is in the tree.
    void OpenCloud()
    {
        OpenList();
        ASSERT_NE(nullptr, Cloud());
        m_pDlg->SelectTab(CEffectListDlg::TAB_CLOUD);
        ASSERT_TRUE(uitest::WaitFor([this] { return Cloud()->m_bListed; }, 60000));
    }
    // Downloads the cloud entry (double-click's command).
    void Download(const std::wstring& name)
    {
        const HTREEITEM hItem = prjpane::FindItem(Cloud()->m_Tree, name);
        ASSERT_NE(nullptr, hItem);
        Cloud()->m_Tree.SelectItem(hItem);
        Cloud()->SendMessage(WM_COMMAND, CPaneAudioTree::ID_OPEN_ITEM, 0);
    }
    // "已下载" of the VST pane as the tree shows it (it is the last group).
    std::wstring Downloads()
    {
        const std::wstring tree = TreeText(Tree(0));
        const size_t at = tree.find(kDownloaded);
        return at == std::wstring::npos ? L"" : tree.substr(at);
    }
    std::wstring Marked(const wchar_t* pszMd5)
    {
        wchar_t sz[16] = {};
        GetPrivateProfileStringW(L"Download", pszMd5, L"", sz, 16, Path(L"data\\Download.ini").c_str());
        return sz;
    }

    CTestHttpServer m_Server;
};

// The effects are listed by group without those "Download.ini" marks (a shared md5 hides both);
// the advertisement address goes to the main dialog only when its page answers with a length.
TEST_F(CloudPaneTest, ListBuiltFromTheIndexes)
{
    PublishEffects({{0, "Sing", {{"A", "a.spj", "m1"}, {"B", "b.spj", "m2"}, {"C", "c.spj", "m2"}}},
                    {1, "Diy", {{"D", "d.spj", "m4"}}},
                    {7, "Odd", {{"E", "e.spj", "m5"}}}});
    ASSERT_TRUE(WritePrivateProfileStringW(L"Download", L"m2", L"1", Path(L"data\\Download.ini").c_str()));
    const std::wstring all = L"Sing[A;]Diy[D;]Odd[E;]";
    struct SCase
    {
        const char* label;
        CString ad;
        CString effects;
        std::wstring tree;
        CString stored;
    };
    const SCase cases[] = {
        {"advertisement", m_Server.FileUrl(L"ad.html"), m_Server.FileUrl(L"neweffect.xml"), all, m_Server.FileUrl(L"ad.html")},
        {"no advertisement", L"", m_Server.FileUrl(L"neweffect.xml"), all, L""},
        {"page without a length", m_Server.Url(L"/chunked"), m_Server.FileUrl(L"neweffect.xml"), all, L""},
        {"empty effect index address", m_Server.FileUrl(L"ad.html"), L"", L"", m_Server.FileUrl(L"ad.html")},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        m_Host.m_strAdUrl.Empty();
        m_Host.m_nAdRefreshes = 0;
        PublishIndex(c.ad, c.effects);
        OpenCloud();
        EXPECT_EQ(c.tree, TreeText(Cloud()->m_Tree));
        EXPECT_EQ(std::wstring(c.stored), std::wstring(m_Host.m_strAdUrl));
        if (!c.stored.IsEmpty())
        {
            EXPECT_TRUE(uitest::WaitFor([this] { return m_Host.m_nAdRefreshes == 1; }));
        }
        if (c.label == cases[0].label)
        {
            uitest::SaveScreenshot(m_pDlg->m_hWnd, L"QX47Cpl-list-cloud");
        }
    }
}

// A sing download lands in the data folder's group folder, joins "已下载", is marked and leaves
// the cloud tree; a DIY download is written but stays; another type does nothing.
TEST_F(CloudPaneTest, DownloadsFiledAndMarked)
{
    PublishEffects({{0, "Sing", {{"A", "a.spj", "m1"}}}, {1, "Diy", {{"D", "d.spj", "m4"}}}, {7, "Odd", {{"E", "e.spj", "m5"}}}});
    PublishIndex(L"", m_Server.FileUrl(L"neweffect.xml"));
    ServeProject(L"cloud\\VSTSing\\a.spj");
    ServeProject(L"cloud\\VSTDiy\\d.spj");
    ServeProject(L"cloud\\VSTSing\\e.spj");
    OpenCloud();
    Download(L"A");
    EXPECT_TRUE(TestFolder::Exists(Path(L"data\\VSTSing\\A.spj")));
    EXPECT_EQ(kDownloaded + L"[A;]", Downloads());
    EXPECT_EQ(L"1", Marked(L"m1"));
    EXPECT_EQ(L"Sing[]Diy[D;]Odd[E;]", TreeText(Cloud()->m_Tree));

    Download(L"D");
    EXPECT_TRUE(TestFolder::Exists(Path(L"data\\VSTDiy\\D.spj")));
    EXPECT_EQ(L"", Marked(L"m4"));
    Download(L"E");
    EXPECT_EQ(L"Sing[]Diy[D;]Odd[E;]", TreeText(Cloud()->m_Tree));
    EXPECT_EQ(0, m_Server.CountRequests("/files/cloud/VSTSing/e.spj"));

    // The downloaded effect is used like any other.
    Tree(0).SelectItem(prjpane::FindItem(Tree(0), L"A"));
    m_pDlg->GetPane(0)->SendMessage(WM_COMMAND, CPaneAudioTree::ID_OPEN_ITEM, 0);
    ASSERT_TRUE(uitest::WaitFor([this] { return !m_Host.m_Used.empty(); }));
    EXPECT_EQ(Path(L"data\\VSTSing\\A.spj"), m_Host.m_Used[0].second);

    OpenCloud();
    EXPECT_EQ(L"Sing[]Diy[D;]Odd[E;]", TreeText(Cloud()->m_Tree)) << "marked effects are not listed again";
}

// The KX types: a sing download joins "已下载" of the KX pane and is marked; a DIY one is written
// to its folder and stays listed.
TEST_F(CloudPaneTest, KxDownloadsFiledIntoTheKxPane)
{
    PublishEffects({{2, "KSing", {{"K", "k.hpj", "k1"}}}, {3, "KDiy", {{"Q", "q.hpj", "k3"}}}});
    PublishIndex(L"", m_Server.FileUrl(L"neweffect.xml"));
    const std::string kx = CPrjImage().Write(1);
    for (const wchar_t* served : {L"cloud\\KXSing\\k.hpj", L"cloud\\KXDiy\\q.hpj"})
        ASSERT_TRUE(m_Server.PutFile(served, std::vector<BYTE>(kx.begin(), kx.end())));
    OpenCloud();
    Download(L"K");
    Download(L"Q");
    EXPECT_EQ(kx, TestFolder::ReadBytes(Path(L"data\\KXSing\\K.hpj")));
    EXPECT_EQ(kx, TestFolder::ReadBytes(Path(L"data\\KXDiy\\Q.hpj")));
    const std::wstring tree = TreeText(Tree(CEffectListDlg::TAB_KX));
    EXPECT_EQ(kDownloaded + L"[K;]", tree.substr(std::min(tree.find(kDownloaded), tree.size())));
    EXPECT_EQ(L"1", Marked(L"k1"));
    EXPECT_EQ(L"", Marked(L"k3"));
    EXPECT_EQ(L"KSing[]KDiy[Q;]", TreeText(Cloud()->m_Tree));
}

// Names that could leave the group folder are never downloaded; a project naming a plug-in
// outside the library's plug-in folders is deleted, not filed and not marked.
TEST_F(CloudPaneTest, HostileEffectsChangeNothingOutside)
{
    TestFolder::MakeFolders(m_Folder / L"lib\\VSTPlugin");
    const std::string inside = std::string(CW2A(Path(L"lib\\VSTPlugin\\ok.dll").c_str()));
    const std::string outside = std::string(CW2A(Path(L"other\\evil.dll").c_str()));
    const std::string sneaking = std::string(CW2A(Path(L"lib\\VSTPlugin\\..\\evil.dll").c_str()));
    PublishEffects({{0, "Sing", {{"..\\..\\evil", "x1.spj", "h1"}, {"a/b", "x2.spj", "h2"}, {"C:evil", "x3.spj", "h3"},
                                 {"NUL", "x4.spj", "h4"}, {"com1.txt", "x5.spj", "h5"}, {"..", "x6.spj", "h6"},
                                 {"Outside", "out.spj", "h7"}, {"Sneaking", "sneak.spj", "h8"}, {"Good", "good.spj", "h9"}}}});
    PublishIndex(L"", m_Server.FileUrl(L"neweffect.xml"));
    for (const wchar_t* name : {L"x1", L"x2", L"x3", L"x4", L"x5", L"x6"})
        ServeProject((std::wstring(L"cloud\\VSTSing\\") + name + L".spj").c_str());
    ServeProject(L"cloud\\VSTSing\\out.spj", {outside});
    ServeProject(L"cloud\\VSTSing\\sneak.spj", {sneaking});
    ServeProject(L"cloud\\VSTSing\\good.spj", {inside});
    OpenCloud();
    for (const wchar_t* name : {L"..\\..\\evil", L"a/b", L"C:evil", L"NUL", L"com1.txt", L".."})
    {
        SCOPED_TRACE(prjpane::Utf8(name));
        Download(name);
    }
    for (const char* target : {"x1", "x2", "x3", "x4", "x5", "x6"})
        EXPECT_EQ(0, m_Server.CountRequests(std::string("/files/cloud/VSTSing/") + target + ".spj")) << target;
    EXPECT_FALSE(TestFolder::Exists(Path(L"evil.spj")));
    EXPECT_FALSE(TestFolder::Exists(Path(L"data\\evil.spj")));
    for (const wchar_t* name : {L"Outside", L"Sneaking", L"Good"})
        Download(name);
    EXPECT_FALSE(TestFolder::Exists(Path(L"data\\VSTSing\\Outside.spj")));
    EXPECT_FALSE(TestFolder::Exists(Path(L"data\\VSTSing\\Sneaking.spj")));
    EXPECT_EQ(L"", Marked(L"h7"));
    EXPECT_EQ(L"", Marked(L"h8"));
    EXPECT_EQ(L"1", Marked(L"h9"));
    EXPECT_EQ(kDownloaded + L"[Good;]", Downloads());
}

// The list thread hands its result to the window: closing the list while the server has not
// answered ends at once, and the late answer touches nothing. A close that waited for the list
// would last the server's whole stall (30 s); a busy machine takes seconds over the close itself.
TEST_F(CloudPaneTest, ClosingWhileTheServerStalls)
{
    ASSERT_TRUE(UpdateFixtures::WriteUpgradeDat(Path(L"prog\\Upgrade.dat").c_str(), {std::wstring(m_Server.Url(L"/stall-head"))}));
    OpenList();
    ASSERT_TRUE(uitest::WaitFor([this] { return m_Server.CountRequests("/stall-head") > 0; }, 30000));
    const ULONGLONG start = GetTickCount64();
    m_pDlg->DestroyWindow();
    m_pDlg.reset();
    EXPECT_LT(GetTickCount64() - start, 10000u);
}
