// The VST plug-in pane on the test display beside the software editor on the simulated ASIO
// driver, over a program folder of the test's own whose "VSTPlugin" holds the real test
// plug-ins, one as ".DLL" in a subfolder. Every file is examined by the real plug-in check on the
// VST engine; an entry dragged with the real mouse becomes a box and the VST view takes the focus;
// the effect pack's list is merged in.
#include <CheckPluginFile.h>
#include <LibraryTree.h>
#include <Markup.h>
#include <PaneSoftPlugin.h>
#include <SoftPluginTreeData.h>
#include <algorithm>
#include <memory>
#include "SoftCanvasFixture.h"
#include "TestFolder.h"
#include "support/PaneDrag.h"
#include "support/PluginPaneRig.h"
#include "support/SkinnedBoxes.h"
#include "testsupport/UnixProcess.h"

namespace
{
const int kPaneCx = 240;
const wchar_t kReport[] = L"%s:%d\r\n %s:%d\r\n %s:%d";

std::wstring Bin(const char* pszFile)
{
    const std::string path = BinPath(pszFile);
    return std::wstring(path.begin(), path.end());
}

using Calls = std::vector<std::pair<std::wstring, std::wstring>>;

// The build machine's path of a Windows path, as Wine maps it; empty when it maps none.
std::string UnixPathOf(const std::wstring& path)
{
    typedef char*(CDECL * PFN_UNIX_NAME)(LPCWSTR);
    const auto pfnUnixName =
        (PFN_UNIX_NAME)(void*)GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name");
    char* pszUnix = pfnUnixName != nullptr ? pfnUnixName(path.c_str()) : nullptr;
    const std::string unix = pszUnix != nullptr ? pszUnix : "";
    if (pszUnix != nullptr)
        HeapFree(GetProcessHeap(), 0, pszUnix);
    return unix;
}

// A link made on the build machine from a folder to another (what the system shows as a junction
// or symbolic link), taken away again at the end.
class CFolderLink
{
public:
    CFolderLink(const std::wstring& link, const std::wstring& target, const std::wstring& markers)
        : m_strLink(UnixPathOf(link)), m_strMarkers(markers)
    {
        const std::string to = UnixPathOf(target);
        m_bMade = !m_strLink.empty() && !to.empty() &&
                  RunUnixShell("ln -s '" + to + "' '" + m_strLink + "'", m_strMarkers, 20000) &&
                  GetFileAttributesW(link.c_str()) != INVALID_FILE_ATTRIBUTES;
    }
    ~CFolderLink()
    {
        if (!m_strLink.empty())
            RunUnixShell("rm -f '" + m_strLink + "'", m_strMarkers, 20000);
    }
    CFolderLink(const CFolderLink&) = delete;
    CFolderLink& operator=(const CFolderLink&) = delete;
    bool Made() const { return m_bMade; }

private:
    std::string m_strLink;
    std::wstring m_strMarkers;
    bool m_bMade = false;
};
} // namespace

class PaneSoftPluginTest : public SoftCanvasTest
{
protected:
    PaneSoftPluginTest() : m_Folder(L"vstpane"), m_View(L"CSoftPluginView"), m_KxView(L"CHardPluginView") {}
    void SetUp() override
    {
        SoftCanvasTest::SetUp();
        const std::wstring vst = m_Folder / L"VSTPlugin";
        TestFolder::MakeFolders(vst + L"\\Sub");
        TestFolder::MakeFolders(m_Folder / L"data");
        TestFolder::MakeFolders(m_Folder / L"user");
        ASSERT_TRUE(CopyFileW(Bin("QxTestGain.dll").c_str(), (vst + L"\\QxTestGain.dll").c_str(), FALSE));
        ASSERT_TRUE(CopyFileW(Bin("QxTestDelay.dll").c_str(), (vst + L"\\QxTestDelay.dll").c_str(), FALSE));
        ASSERT_TRUE(CopyFileW(Bin("QxTestLevel.dll").c_str(), (vst + L"\\Sub\\QXTESTLEVEL.DLL").c_str(), FALSE));
        ASSERT_TRUE(TestFolder::WriteBytes(vst + L"\\readme.txt", "not a plug-in"));
        ASSERT_TRUE(TestFolder::WriteBytes(m_Folder / L"data\\Veltaphon.xml", ListDocument("")));

        CRect rcFrame;
        H().m_Frame.GetWindowRect(rcFrame);
        ASSERT_TRUE(CreateMainBeside(m_Main, H().m_Frame.m_hWnd, kPaneCx));
        ASSERT_TRUE(m_View.Create(nullptr, WS_VISIBLE | WS_CLIPCHILDREN,
                                  CRect(kPaneCx, 0, kPaneCx + rcFrame.Width(), rcFrame.Height()), &m_Main, 43470));
        TakeInFrame(H().m_Frame.m_hWnd, m_View.m_hWnd, 0, 0);
        m_View.m_OnDrag = [this](CString p, CString n) { H().m_Calvex.DragAndPaintSoftPlugIn(p, n); };
        m_View.m_OnLoad = [this](CString p, CString n) { return H().m_Calvex.LoadPlugin(p, n); };
        m_pBoxes.reset(new CSkinnedBoxes(m_Main.m_hWnd));
        ASSERT_TRUE(m_pBoxes->HasSkin());
        m_Shell.m_hMain = m_Main.m_hWnd;
        m_Shell.m_pView = &m_View;
        m_Main.ShowWindow(SW_SHOWNA);
        CreatePane();
    }
    void TearDown() override
    {
        m_Pane.DestroyWindow();
        m_View.DestroyWindow();
        m_Main.DestroyWindow();
        m_pBoxes.reset();
        SoftCanvasTest::TearDown();
    }

    std::wstring VstFolder() { return m_Folder / L"VSTPlugin"; }
    std::wstring UserList() { return m_Folder / L"user\\PlgEffList.xml"; }
    void CreatePane()
    {
        m_Pane.SetShell(&m_Shell);
        m_Pane.SetEngine(m_pEngine);
        m_Pane.SetFolders(m_Folder.Path().c_str(), UserList().c_str());
        CRect rc;
        m_Main.GetClientRect(rc);
        ASSERT_TRUE(m_Pane.Create(L"VST插件面板", WS_VISIBLE, CRect(0, 0, kPaneCx, rc.Height()), &m_Main, 43472));
        m_hDefault = m_Pane.GetGroupItem(PaneText(10).c_str());
        ASSERT_NE(nullptr, m_hDefault);
    }
    CVividTree& Tree() { return m_Pane.m_Tree; }
    std::wstring ListFile()
    {
        CSoftPluginTreeData root;
        root.m_strName = L"VSTPlugin";
        return ListText(root, UserList().c_str());
    }
    // The figures the VST engine's check gives the file.
    PLUG_RECORD Checked(const std::wstring& path) { return CheckedRecord(path, 0, m_pEngine); }
    HTREEITEM Entry(HTREEITEM hGroup, const wchar_t* pszCaption) { return EntryItem(Tree(), hGroup, pszCaption); }

    TestFolder m_Folder;
    CWnd m_Main;
    CPluginPaneShell m_Shell;
    CPluginPaneView m_View;
    CPluginPaneView m_KxView;
    CPaneDialogs m_Dialogs;
    std::unique_ptr<CSkinnedBoxes> m_pBoxes;
    CPaneSoftPlugin m_Pane;
    HTREEITEM m_hDefault = nullptr;
};

// The first start scans "VSTPlugin" with the VST engine (the ".DLL" in the subfolder too) into
// the default group; a folder scan reports with its colons; the figures come from the check.
TEST_F(PaneSoftPluginTest, ScansCheckWithTheVstEngine)
{
    const std::vector<std::wstring> all = {L"QXTESTLEVEL", L"QxTestDelay", L"QxTestGain"};
    EXPECT_EQ(all, SortedEntries(Tree(), m_hDefault));
    EXPECT_EQ(TreeText(Tree()), ListFile());
    const PLUG_RECORD level = Checked(VstFolder() + L"\\Sub\\QXTESTLEVEL.DLL");
    const PLUG_RECORD* shown = EntryRecord(Tree(), m_hDefault, L"QXTESTLEVEL");
    ASSERT_NE(nullptr, shown);
    EXPECT_EQ(level.uniqueID, shown->uniqueID);
    EXPECT_STREQ(level.channels, shown->channels);
    EXPECT_EQ(level.delay, shown->delay);

    const HTREEITEM hFresh = m_Pane.InsertGroup(L"Fresh", TVI_LAST, nullptr);
    struct SCase
    {
        const char* label;
        HTREEITEM group;
        std::wstring report;
    };
    const SCase cases[] = {
        {"into the group that has them", m_hDefault, ScanReport(kReport, 3, 3, 0)},
        {"into a new group", hFresh, ScanReport(kReport, 3, 0, 3)},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        Tree().SelectItem(c.group);
        m_Dialogs.m_Folder = VstFolder();
        m_Shell.m_Progress.clear();
        EXPECT_EQ(std::vector<std::wstring>{c.report},
                  AnsweredOk([&] { m_Pane.SendMessage(WM_COMMAND, CPaneAudioTree::ID_ADD_FOLDER); }, 1));
        EXPECT_EQ((std::vector<int>{-100, 1, 33, 66, 100}), m_Shell.m_Progress);
    }
    EXPECT_EQ(all, SortedEntries(Tree(), hFresh));
    EXPECT_EQ(TreeText(Tree()), ListFile());
}

// A folder holding a link back up the tree (a junction loop): the scan lists the link's folder
// but does not search it, so it ends, and each plug-in comes once.
TEST_F(PaneSoftPluginTest, AFolderScanDoesNotFollowALinkUpTheTree)
{
    const std::wstring loop = VstFolder() + L"\\Sub\\Loop";
    // The shell's end marker goes beside the program, which Wine reaches through drive Z:.
    const std::wstring program = Bin("QxTestGain.dll");
    const CFolderLink link(loop, VstFolder(), program.substr(0, program.rfind(L'\\') + 1));
    ASSERT_TRUE(link.Made());
    ASSERT_NE(0u, GetFileAttributesW(loop.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT) << "the system shows the link";
    CStringArray files, folders;
    CPaneAudioTree::CollectFiles(VstFolder().c_str(), L".dll", &files, &folders, true);
    EXPECT_EQ(3, files.GetCount());
    EXPECT_EQ(2, folders.GetCount()) << "the subfolder and the link";

    const HTREEITEM hLooped = m_Pane.InsertGroup(L"Looped", TVI_LAST, nullptr);
    Tree().SelectItem(hLooped);
    m_Dialogs.m_Folder = VstFolder();
    EXPECT_EQ(std::vector<std::wstring>{ScanReport(kReport, 3, 0, 3)},
              AnsweredOk([&] { m_Pane.SendMessage(WM_COMMAND, CPaneAudioTree::ID_ADD_FOLDER); }, 1));
    EXPECT_EQ((std::vector<std::wstring>{L"QXTESTLEVEL", L"QxTestDelay", L"QxTestGain"}), SortedEntries(Tree(), hLooped));
    Tree().EnsureVisible(hLooped);
    m_Main.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    EXPECT_TRUE(uitest::SaveScreenshot(m_Main.m_hWnd, L"Veltaphon-vstpane-link-loop"));
}

// Added files: one already in the group is named (396), a new one comes with the figures of the
// check; the dialog asks for ".dll" files.
TEST_F(PaneSoftPluginTest, AddedFilesAreCheckedAndDuplicatesNamed)
{
    const std::wstring more = m_Folder / L"More";
    TestFolder::MakeFolders(more);
    ASSERT_TRUE(CopyFileW(Bin("QxTestTone.dll").c_str(), (more + L"\\QxTestTone.dll").c_str(), FALSE));
    m_Dialogs.m_Files = {VstFolder() + L"\\QxTestGain.dll", more + L"\\QxTestTone.dll"};
    Tree().SelectItem(Tree().GetChildItem(m_hDefault));
    EXPECT_EQ(std::vector<std::wstring>{PaneText(396) + L"\nQxTestGain"},
              AnsweredOk([&] { m_Pane.SendMessage(WM_COMMAND, CPaneAudioTree::ID_ADD_FILES); }, 2));
    EXPECT_EQ(L" " + PaneText(32) + L" (*.dll)|*.dll| " + PaneText(511) + L" (*.*)|*.*||", m_Dialogs.m_Filter);
    EXPECT_EQ(L"dll", m_Dialogs.m_DefExt);
    const PLUG_RECORD tone = Checked(more + L"\\QxTestTone.dll");
    const PLUG_RECORD* shown = EntryRecord(Tree(), m_hDefault, L"QxTestTone");
    ASSERT_NE(nullptr, shown);
    EXPECT_EQ(tone.uniqueID, shown->uniqueID);
    EXPECT_STREQ(tone.channels, shown->channels);
    EXPECT_EQ(L"QxTestTone", std::wstring(Tree().GetItemText(Tree().GetSelectedItem())));
    EXPECT_EQ(TreeText(Tree()), ListFile());
}

// An entry dragged with the real mouse becomes a box under the pointer, with the entry's name, and
// the VST view takes the keyboard focus, also when the drag went downwards over other entries
// first; a group, or any entry while the view is locked, places nothing.
TEST_F(PaneSoftPluginTest, DraggedEntryGivesTheFocusToTheView)
{
    const HTREEITEM hGain = Entry(m_hDefault, L"QxTestGain");
    ASSERT_NE(nullptr, hGain);
    const int nBefore = Graph().GetCount();
    m_View.m_bLock = 1;
    EXPECT_EQ(nullptr, DragPaneEntry(m_Pane, hGain, H(), Mouse(), Graph(), CPoint(260, 60)));
    m_View.m_bLock = 0;
    EXPECT_EQ(nullptr, DragPaneEntry(m_Pane, m_hDefault, H(), Mouse(), Graph(), CPoint(260, 60)));
    EXPECT_TRUE(m_View.m_Drags.empty()) << "nothing handed over";
    EXPECT_EQ(nBefore, Graph().GetCount());

    CSmpEffect* fx = DragPaneEntry(m_Pane, hGain, H(), Mouse(), Graph(), CPoint(260, 60));
    ASSERT_NE(nullptr, fx);
    EXPECT_EQ((Calls{{VstFolder() + L"\\QxTestGain.dll", L"QxTestGain"}}), m_View.m_Drags);
    EXPECT_EQ(Checked(VstFolder() + L"\\QxTestGain.dll").uniqueID, fx->m_nUniqueID);
    EXPECT_EQ(m_View.m_hWnd, ::GetFocus()) << "the keys go to the view";

    // Pressed on the group's first entry and pulled straight down over the entries below it
    // before the tree begins the drag: the entry pressed on is placed, not the one the pointer
    // has reached by then.
    const HTREEITEM hFirst = Tree().GetChildItem(m_hDefault);
    ASSERT_NE(nullptr, hFirst);
    CRect rcFirst;
    Tree().GetItemRect(hFirst, rcFirst, TRUE);
    m_View.m_Drags.clear();
    ASSERT_NE(nullptr, DragPaneEntry(m_Pane, hFirst, H(), Mouse(), Graph(), CPoint(300, 100), CSize(0, 2 * rcFirst.Height())));
    ASSERT_EQ(1u, m_View.m_Drags.size());
    EXPECT_EQ(std::wstring(Tree().GetItemText(hFirst)), m_View.m_Drags[0].second);

    Tree().SelectItem(Entry(m_hDefault, L"QxTestDelay"));
    CRect rc;
    Tree().GetItemRect(Entry(m_hDefault, L"QXTESTLEVEL"), rc, TRUE);
    CPoint pt = rc.CenterPoint();
    Tree().ClientToScreen(&pt);
    ASSERT_TRUE(Mouse().MoveTo(pt));
    ASSERT_TRUE(uitest::WaitFor([&] {
        uitest::PumpPending();
        return Tree().GetHoverItem() == Entry(m_hDefault, L"QXTESTLEVEL");
    }));
    m_Main.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    EXPECT_TRUE(uitest::SaveScreenshot(m_Main.m_hWnd, L"Veltaphon-vstpane"));
}

// A double click places the entry through the VST view only: a current view of another class
// places nothing; the view's lock stops drags, not the open.
TEST_F(PaneSoftPluginTest, OpenGoesToTheVstViewOnly)
{
    const HTREEITEM hDelay = Entry(m_hDefault, L"QxTestDelay");
    ASSERT_NE(nullptr, hDelay);
    const int nBefore = Graph().GetCount();
    struct SCase
    {
        const char* label;
        CPluginPaneView* view;
        int lock;
        int added;
    };
    const SCase cases[] = {
        {"the KX view is current", &m_KxView, 0, 0},
        {"the VST view is locked", &m_View, 1, 1},
        {"the VST view", &m_View, 0, 2},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        m_Shell.m_pView = c.view;
        c.view->m_bLock = c.lock;
        Tree().SelectItem(hDelay);
        m_Pane.SendMessage(WM_COMMAND, CPaneAudioTree::ID_OPEN_ITEM);
        EXPECT_EQ(nBefore + c.added, Graph().GetCount());
        c.view->m_bLock = 0;
    }
    EXPECT_TRUE(m_KxView.m_Loads.empty());
    const std::pair<std::wstring, std::wstring> delay(VstFolder() + L"\\QxTestDelay.dll", L"QxTestDelay");
    EXPECT_EQ((Calls{delay, delay}), m_View.m_Loads);
}

// Below the rows the add-files entry reads text 397; on a group it reads text 12.
TEST_F(PaneSoftPluginTest, MenuNamesItsAddFilesEntry)
{
    const auto Line = [](UINT nID, int nText) { return CPaneDialogs::Line(nID, nText); };
    Tree().SelectItem(m_hDefault);
    m_Pane.ShowContextMenu(CPoint(10, 10), nullptr);
    m_Pane.ShowContextMenu(CPoint(10, 10), m_hDefault);
    ASSERT_EQ(2u, m_Dialogs.m_Menus.size());
    EXPECT_EQ(Line(43031, 397), m_Dialogs.m_Menus[0].at(1));
    EXPECT_EQ(Line(43031, 12), m_Dialogs.m_Menus[1].at(1));
}

// The pack's list: items whose unique ID the pane lists (in any group), whose file is missing or
// lies outside the pack's folder are left out; a group not yet in the pane comes at the end (also
// when none of its items is taken); the pack's figures are taken as they stand.
TEST_F(PaneSoftPluginTest, PackListMergesNewPluginsOnly)
{
    const std::wstring pack = m_Folder / L"Pack";
    TestFolder::MakeFolders(pack + L"\\VSTPlugin\\Dyn");
    ASSERT_TRUE(CopyFileW(Bin("QxTestGain.dll").c_str(), (pack + L"\\VSTPlugin\\Gain.dll").c_str(), FALSE));
    ASSERT_TRUE(CopyFileW(Bin("QxTestTone.dll").c_str(), (pack + L"\\VSTPlugin\\Dyn\\Comp.dll").c_str(), FALSE));
    ASSERT_TRUE(CopyFileW(Bin("QxTestTone.dll").c_str(), (pack + L"\\VSTPlugin\\Fresh.dll").c_str(), FALSE));
    ASSERT_TRUE(CopyFileW(Bin("QxTestTone.dll").c_str(), (pack + L"\\Outside.dll").c_str(), FALSE));
    const int gain = Checked(VstFolder() + L"\\QxTestGain.dll").uniqueID;
    const HTREEITEM hLive = m_Pane.InsertGroup(L"Live", TVI_LAST, nullptr);
    ASSERT_NE(nullptr, hLive);
    const std::string def = Utf8(PaneText(10));
    CStringA items;
    items.Format("<VSTPlugin>"
                 "<Items Name=\"live\">"
                 "<Item Name=\"Gain again\" Path=\"Gain.dll\" IO=\"2/2\" Checked=\"1\" CheckTru=\"1\" UniqueID=\"%d\" Delay=\"0\"/>"
                 "<Item Name=\"Comp\" Path=\"Dyn\\Comp.dll\" IO=\"9/7\" Checked=\"1\" CheckTru=\"1\" UniqueID=\"4242\" Delay=\"12\"/>"
                 "<Item Name=\"Gone\" Path=\"Gone.dll\" IO=\"2/2\" Checked=\"1\" CheckTru=\"1\" UniqueID=\"4343\" Delay=\"0\"/>"
                 "<Item Name=\"Escape\" Path=\"..\\Outside.dll\" IO=\"2/2\" Checked=\"1\" CheckTru=\"1\" UniqueID=\"4444\" Delay=\"0\"/>"
                 "<Item Name=\"Rooted\" Path=\"%ls\" IO=\"2/2\" Checked=\"1\" CheckTru=\"1\" UniqueID=\"4545\" Delay=\"0\"/>"
                 "</Items>"
                 "<Items Name=\"Newcomers\">"
                 "<Item Name=\"Fresh\" Path=\"Fresh.dll\" IO=\"2/2\" Checked=\"1\" CheckTru=\"0\" UniqueID=\"4646\" Delay=\"0\"/>"
                 "</Items>"
                 "<Items Name=\"Nothing new\">"
                 "<Item Name=\"Gain twice\" Path=\"Gain.dll\" IO=\"2/2\" Checked=\"1\" CheckTru=\"1\" UniqueID=\"%d\" Delay=\"0\"/>"
                 "</Items>"
                 "</VSTPlugin>",
                 gain, (pack + L"\\Outside.dll").c_str(), gain);
    const std::wstring file = pack + L"\\PluginEffectList.xml";
    ASSERT_TRUE(TestFolder::WriteBytes(file, ListDocument("<VSTEffect/>" + std::string(items))));
    CMarkup xml;
    ASSERT_TRUE(xml.Load(file.c_str()));
    const std::wstring before = TreeText(Tree());
    m_Pane.MergeList(xml, pack.c_str(), L"VSTPlugin");

    std::wstring expected = before;
    expected.replace(expected.find(L"Live[]"), 6, L"Live[Comp;]");
    EXPECT_EQ(expected + L"Newcomers[Fresh;]Nothing new[]", TreeText(Tree()));
    EXPECT_EQ(TreeText(Tree()), ListFile());
    const PLUG_RECORD* comp = EntryRecord(Tree(), hLive, L"Comp");
    ASSERT_NE(nullptr, comp);
    EXPECT_STREQ((pack + L"\\VSTPlugin\\Dyn\\Comp.dll").c_str(), comp->path);
    EXPECT_STREQ(L"9/7", comp->channels) << "taken as the pack says";
    EXPECT_EQ(4242, comp->uniqueID);
    EXPECT_EQ(12, comp->delay);
    EXPECT_EQ(0, EntryRecord(Tree(), m_Pane.GetGroupItem(L"Newcomers"), L"Fresh")->loadable);
}

// A pack list's path names a file inside the pack's folder only.
TEST(PackPathTest, StaysInsideThePackFolder)
{
    struct SCase
    {
        const wchar_t* relative;
        const wchar_t* full;   // null: refused
    };
    const SCase cases[] = {
        {L"Gain.dll", L"P\\VSTPlugin\\Gain.dll"},
        {L"Dyn/./Comp.dll", L"P\\VSTPlugin\\Dyn\\Comp.dll"},
        {L"Dyn\\..\\Gain.dll", L"P\\VSTPlugin\\Gain.dll"},
        {L"..\\Outside.dll", nullptr},
        {L"Dyn\\..\\..\\Outside.dll", nullptr},
        {L"\\\\server\\share\\x.dll", nullptr},
        {L"\\x.dll", nullptr},
        {L"C:x.dll", nullptr},
        {L"Gain.dll:stream", nullptr},
        {L"", nullptr},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << std::string(c.relative, c.relative + wcslen(c.relative)));
        CString strFull;
        EXPECT_EQ(c.full != nullptr, MakePackPath(L"P\\VSTPlugin\\", c.relative, strFull));
        if (c.full != nullptr)
        {
            EXPECT_STREQ(c.full, strFull);
        }
    }
    CString strFull;
    EXPECT_FALSE(MakePackPath(L"P\\", CString(L'x', 300), strFull)) << "longer than a record holds";
}
