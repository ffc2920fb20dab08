// The KX plug-in pane on the test display beside the KX editor, over a program folder of the
// test's own whose "KXPlugin" holds real files: Dampfel, the KX test plug-in, a copy of Dampfel in
// a subfolder, the DSP loaders "DaLoader.hdp", "daloader.HDP" and "DaLoader501.hdp". Every file
// is examined by the real plug-in check on the KX engine; an entry dragged with the real mouse
// becomes a box whose program reaches the simulated card.
#include <CheckPluginFile.h>
#include <HardPluginTreeData.h>
#include <PaneHardPlugin.h>
#include <algorithm>
#include <memory>
#include "HardCanvasFixture.h"
#include "TestFolder.h"
#include "support/PaneDrag.h"
#include "support/PluginPaneRig.h"
#include "support/SkinnedBoxes.h"
#include "uitest/MessagePump.h"
#include "uitest/WindowCapture.h"

namespace
{
const int kPaneCx = 240;
const wchar_t kReport[] = L"%s%d\r\n %s%d\r\n %s%d";

std::wstring Wide(const std::string& s)
{
    return std::wstring(s.begin(), s.end());
}

} // namespace

class PaneHardPluginTest : public HardCanvasTest
{
protected:
    PaneHardPluginTest() : m_Folder(L"kxpane"), m_View(L"CHardPluginView") {}
    void SetUp() override
    {
        HardCanvasTest::SetUp();
        const std::wstring kx = m_Folder / L"KXPlugin";
        TestFolder::MakeFolders(kx + L"\\Copies");
        TestFolder::MakeFolders(kx + L"\\Loaders");
        TestFolder::MakeFolders(m_Folder / L"data");
        TestFolder::MakeFolders(m_Folder / L"user");
        ASSERT_TRUE(Copy("Dampfel.hdp", kx + L"\\Dampfel.hdp"));
        ASSERT_TRUE(Copy("QxTestKx.dll", kx + L"\\KxTest.hdp"));
        ASSERT_TRUE(Copy("Dampfel.hdp", kx + L"\\Copies\\Dampfel.hdp"));
        // The loaders carry no plug-in the check could load without their DSP image.
        ASSERT_TRUE(Copy("QxTestBadEntry.dll", kx + L"\\DaLoader.hdp"));
        ASSERT_TRUE(Copy("QxTestBadEntry.dll", kx + L"\\Loaders\\daloader.HDP"));
        ASSERT_TRUE(Copy("QxTestBadEntry.dll", kx + L"\\DaLoader501.hdp"));
        ASSERT_TRUE(TestFolder::WriteBytes(kx + L"\\readme.txt", "not a plug-in"));
        m_View.m_OnDrag = [this](CString p, CString n) { H().m_Brennet.DragAndPaintHardPlugIn(p, n); };
        m_View.m_OnLoad = [this](CString p, CString n) { return H().m_Brennet.LoadPlugin(p, n); };
        m_Shell.m_pView = &m_View;
    }
    void TearDown() override
    {
        ClosePane();
        if (m_Main.m_hWnd != nullptr)
            m_Main.DestroyWindow();
        m_pBoxes.reset();
        HardCanvasTest::TearDown();
    }

    static bool Copy(const char* pszBinFile, const std::wstring& to)
    {
        return CopyFileW(Wide(BinPath(pszBinFile)).c_str(), to.c_str(), FALSE) != 0;
    }
    std::wstring UserList() { return m_Folder / L"user\\PlgEffList.xml"; }
    std::wstring KxFolder() { return m_Folder / L"KXPlugin"; }

    // The editor on the display, its frame taken into a main window that has the pane on its
    // left, as the rack shows the KX view beside its library pane.
    void Open(bool bCard)
    {
        Start(bCard);
        ASSERT_TRUE(CreateMainBeside(m_Main, H().m_Frame.m_hWnd, kPaneCx));
        TakeInFrame(H().m_Frame.m_hWnd, m_Main.m_hWnd, kPaneCx, 0);
        m_pBoxes.reset(new CSkinnedBoxes(m_Main.m_hWnd));
        ASSERT_TRUE(m_pBoxes->HasSkin());
        m_Shell.m_hMain = m_Main.m_hWnd;
        m_Main.ShowWindow(SW_SHOWNA);
    }
    // A fresh pane over the program folder and the user's list, as the main window makes it.
    void CreatePane()
    {
        ClosePane();
        m_pPane.reset(new CPaneHardPlugin);
        m_pPane->SetShell(&m_Shell);
        m_pPane->SetEngine(m_pKx);
        m_pPane->SetFolders(m_Folder.Path().c_str(), UserList().c_str());
        CRect rc;
        m_Main.GetClientRect(rc);
        ASSERT_TRUE(m_pPane->Create(L"KX插件面板", WS_VISIBLE, CRect(0, 0, kPaneCx, rc.Height()), &m_Main, 43474));
        uitest::PumpPending();
    }
    void ClosePane()
    {
        if (m_pPane != nullptr && m_pPane->m_hWnd != nullptr)
            m_pPane->DestroyWindow();
        m_pPane.reset();
    }
    CVividTree& Tree() { return m_pPane->m_Tree; }
    std::wstring ListFile()
    {
        CHardPluginTreeData root;
        root.m_strName = L"KXPlugin";
        return ListText(root, UserList().c_str());
    }
    // Dampfel's figures as the check gives them.
    PLUG_RECORD Dampfel() { return CheckedRecord(KxFolder() + L"\\Dampfel.hdp", 1, m_pKx); }
    std::string DampfelItem(const wchar_t* pszName)
    {
        const PLUG_RECORD r = Dampfel();
        CStringA item;
        item.Format("<Item Name=\"%ls\" Path=\"%ls\" IO=\"%ls\" Checked=\"1\" CheckTru=\"1\" UniqueID=\"%d\" Delay=\"0\"/>",
                    pszName, r.path, r.channels, r.uniqueID);
        return (LPCSTR)item;
    }
    CSmpEffect* DragEntry(HTREEITEM hItem, CPoint to)
    {
        return DragPaneEntry(*m_pPane, hItem, H(), Mouse(), Graph(), to);
    }

    TestFolder m_Folder;
    CWnd m_Main;
    CPluginPaneShell m_Shell;
    CPluginPaneView m_View;
    std::unique_ptr<CSkinnedBoxes> m_pBoxes;
    std::unique_ptr<CPaneHardPlugin> m_pPane;
    CPaneDialogs m_Dialogs;
};

// The three ways the pane fills itself at creation: the default list on a first start (written
// to the user's list at once), groups without entries (the folder scanned into the default group,
// or the first one), and no section at all (a default group made and filled by the scan).
TEST_F(PaneHardPluginTest, CreationFillsFromTheListOrTheFolder)
{
    Open(false);
    const std::wstring def = PaneText(10);
    const std::vector<std::wstring> scanned = {L"DaLoader", L"DaLoader501", L"Dampfel", L"KxTest", L"daloader"};
    struct SCase
    {
        const char* label;
        std::string defaultList;   // data\Veltaphon.xml
        std::string userList;      // empty: none
        std::wstring groups;       // the groups, each with "*" when it holds the scan
        std::wstring selected;
    };
    const std::string other = "<VSTEffect><Items Name=\"Shows\"/></VSTEffect>";
    const SCase cases[] = {
        {"first start", ListDocument("<KXPlugin><Items Name=\"Dynamics\">" + DampfelItem(L"Gate") +
                                 "</Items><Items Name=\"Spare\"/></KXPlugin>"),
         "", L"Dynamics[Gate;]Spare[]", L"Dynamics"},
        {"groups without entries", ListDocument(""),
         ListDocument("<KXPlugin><Items Name=\"Live\"/><Items Name=\"" + Utf8(def) + "\"/></KXPlugin>" + other),
         L"Live[]" + def + L"[*]", def},
        {"groups without entries, none the default", ListDocument(""),
         ListDocument("<KXPlugin><Items Name=\"Live\"/><Items Name=\"Studio\"/></KXPlugin>"), L"Live[*]Studio[]", L"Live"},
        {"no section", ListDocument(""), ListDocument(other), def + L"[*]", def},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        DeleteFileW(UserList().c_str());
        ASSERT_TRUE(TestFolder::WriteBytes(m_Folder / L"data\\Veltaphon.xml", c.defaultList));
        if (!c.userList.empty())
        {
            ASSERT_TRUE(TestFolder::WriteBytes(UserList(), c.userList));
        }
        CreatePane();
        std::wstring groups;
        for (HTREEITEM g = Tree().GetRootItem(); g != nullptr; g = Tree().GetNextSiblingItem(g))
        {
            const std::vector<std::wstring> entries = SortedEntries(Tree(), g);
            groups += std::wstring(Tree().GetItemText(g)) + L"[";
            if (entries == scanned)
                groups += L"*";
            else
                for (const std::wstring& e : entries)
                    groups += e + L";";
            groups += L"]";
        }
        EXPECT_EQ(c.groups, groups);
        EXPECT_EQ(c.selected, std::wstring(Tree().GetItemText(Tree().GetSelectedItem())));
        EXPECT_EQ(TreeText(Tree()), ListFile()) << "the user's list holds the tree";
        if (c.userList.find("VSTEffect") != std::string::npos)
        {
            EXPECT_NE(std::string::npos, TestFolder::ReadBytes(UserList()).find("Shows")) << "other sections kept";
        }
    }
}

// Scans with the report: subfolders and upper-case endings found, a second copy of a plug-in
// counted as a duplicate, the DSP loaders listed by their rule ("daloader") or by the check's
// name rule ("DaLoader501"); the progress bar moves by the share of files done.
TEST_F(PaneHardPluginTest, ScanChecksEveryFileOnce)
{
    Open(false);
    ASSERT_TRUE(TestFolder::WriteBytes(m_Folder / L"data\\Veltaphon.xml",
                                       ListDocument("<KXPlugin><Items Name=\"Three\"/><Items Name=\"All\"/></KXPlugin>")));
    const std::wstring three = m_Folder / L"Three";
    TestFolder::MakeFolders(three);
    ASSERT_TRUE(Copy("Dampfel.hdp", three + L"\\Dampfel.hdp"));
    ASSERT_TRUE(Copy("QxTestKx.dll", three + L"\\KxTest.hdp"));
    ASSERT_TRUE(Copy("QxTestBadEntry.dll", three + L"\\DaLoader501.hdp"));
    CreatePane();   // the creation scan fills "Three" from "KXPlugin"
    const HTREEITEM hThree = m_pPane->GetGroupItem(L"Three");
    const HTREEITEM hAll = m_pPane->GetGroupItem(L"All");
    m_pPane->EmptyGroup(hThree);
    ASSERT_EQ(nullptr, Tree().GetChildItem(hThree));

    struct SCase
    {
        const char* label;
        HTREEITEM group;
        std::wstring folder;
        std::wstring report;
        std::vector<int> progress;
    };
    const SCase cases[] = {
        {"three files", hThree, three, ScanReport(kReport, 3, 0, 3), {-100, 1, 33, 66, 100}},
        {"the same again", hThree, three, ScanReport(kReport, 3, 3, 0), {-100, 1, 33, 66, 100}},
        {"the plug-in folder", hAll, KxFolder(), ScanReport(kReport, 6, 1, 5), {-100, 1, 16, 33, 50, 66, 83, 100}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        Tree().SelectItem(c.group);
        m_Dialogs.m_Folder = c.folder;
        m_Shell.m_Progress.clear();
        const int nArmed = m_Shell.m_nHideArmed;
        EXPECT_EQ(std::vector<std::wstring>{c.report},
                  AnsweredOk([&] { m_pPane->SendMessage(WM_COMMAND, CPaneAudioTree::ID_ADD_FOLDER); }, 1, 1));
        EXPECT_EQ(c.progress, m_Shell.m_Progress);
        EXPECT_EQ(nArmed + 1, m_Shell.m_nHideArmed) << "the bar's hiding timer";
    }
    EXPECT_EQ((std::vector<std::wstring>{L"DaLoader501", L"Dampfel", L"KxTest"}), SortedEntries(Tree(), hThree));
    EXPECT_EQ(TreeText(Tree()), ListFile());

    const PLUG_RECORD dampfel = Dampfel();
    struct SEntry
    {
        const wchar_t* caption;
        int uniqueID;
        std::wstring io;
        const wchar_t* name;
    };
    const SEntry entries[] = {
        {L"DaLoader", 10000, L"2/2", L""},
        {L"daloader", 10000, L"2/2", L""},
        {L"DaLoader501", 100000, L"n/n", L"DaLoader501"},
        {L"Dampfel", dampfel.uniqueID, dampfel.channels, L"Dampfel"},
    };
    EXPECT_EQ(5u, SortedEntries(Tree(), hAll).size());
    for (const SEntry& e : entries)
    {
        SCOPED_TRACE(testing::Message() << std::string(e.caption, e.caption + wcslen(e.caption)));
        const PLUG_RECORD* r = EntryRecord(Tree(), hAll, e.caption);
        ASSERT_NE(nullptr, r);
        EXPECT_EQ(e.uniqueID, r->uniqueID);
        EXPECT_EQ(e.io, r->channels);
        EXPECT_STREQ(e.name, r->name);
        EXPECT_EQ(1, r->examined);
        EXPECT_EQ(1, r->loadable);
    }
}

// Added files already in the group are named in one message: ten names, then "……"; the others
// are added, and the list file has them at once.
TEST_F(PaneHardPluginTest, AddedFilesNameTenDuplicates)
{
    Open(false);
    ASSERT_TRUE(TestFolder::WriteBytes(m_Folder / L"data\\Veltaphon.xml",
                                       ListDocument("<KXPlugin><Items Name=\"Mine\">" + DampfelItem(L"Gate") + "</Items></KXPlugin>")));
    CreatePane();
    const std::wstring many = m_Folder / L"Many";
    TestFolder::MakeFolders(many);
        std::wstring names;
    for (int i = 1; i <= 15; ++i)
    {
        const std::wstring name = L"copy" + std::to_wstring(100 + i);
        ASSERT_TRUE(Copy("Dampfel.hdp", many + L"\\" + name + L".hdp"));
        m_Dialogs.m_Files.push_back(many + L"\\" + name + L".hdp");
        if (i <= 10)
            names += L"\n" + name;
    }
    m_Dialogs.m_Files.push_back(KxFolder() + L"\\KxTest.hdp");
    Tree().SelectItem(Tree().GetChildItem(Tree().GetRootItem()));
    const std::vector<std::wstring> shown =
        AnsweredOk([&] { m_pPane->SendMessage(WM_COMMAND, CPaneAudioTree::ID_ADD_FILES); }, 2, 1);
    EXPECT_EQ(std::vector<std::wstring>{PaneText(396) + names + L"\n\x2026\x2026"}, shown);
    EXPECT_EQ(L"Mine[Gate;KxTest;]", TreeText(Tree()));
    EXPECT_EQ(L"KxTest", std::wstring(Tree().GetItemText(Tree().GetSelectedItem())));
    EXPECT_EQ(L"Mine[Gate;KxTest;]", ListFile());
}

// The context menu's forms, read from the menu built: an entry (its own group grey among the move
// targets), a group (up, down, rename and delete grey at the ends and for the default group),
// below the rows with a selection, and with none. The move targets stop at the 101 groups whose
// commands the pane routes, and the last of them moves the entry.
TEST_F(PaneHardPluginTest, ContextMenusAndTheirGreying)
{
    Open(false);
    const std::wstring def = PaneText(10);
    ASSERT_TRUE(TestFolder::WriteBytes(m_Folder / L"data\\Veltaphon.xml",
                                       ListDocument("<KXPlugin><Items Name=\"" + Utf8(def) + "\">" + DampfelItem(L"Gate") +
                                                "</Items><Items Name=\"Live\"/></KXPlugin>")));
    CreatePane();
    const HTREEITEM hDef = m_pPane->GetGroupItem(def.c_str());
    const HTREEITEM hLive = m_pPane->GetGroupItem(L"Live");
    const HTREEITEM hGate = Tree().GetChildItem(hDef);
    ASSERT_TRUE(hDef && hLive && hGate);
    using Lines = std::vector<std::wstring>;
    const auto Line = [](UINT nID, int nText, bool bGrey = false) { return CPaneDialogs::Line(nID, nText, bGrey); };
    const Lines tail = {Line(43026, 22), L"-", Line(43029, 23), Line(43028, 24)};
    const Lines add = {L"> " + PaneText(11), Line(43031, 12), Line(43033, 13), L"<", Line(43036, 14)};
    const auto join = [](Lines a, const Lines& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    struct SCase
    {
        const char* label;
        HTREEITEM item;
        HTREEITEM selected;
        Lines lines;
    };
    const SCase cases[] = {
        {"entry", hGate, hGate,
         join({Line(43030, 19), L"-", Line(43037, 20), L"-", L"> " + PaneText(21), L"43050 " + def + L" (grey)",
               L"43051 Live", L"<"},
              tail)},
        {"default group, first", hDef, hDef,
         join(join(add, {L"-", Line(43034, 15, true), Line(43035, 16), Line(43032, 17, true), L"-", Line(43027, 18, true)}),
              tail)},
        {"last group", hLive, hLive,
         join(join(add, {L"-", Line(43034, 15), Line(43035, 16, true), Line(43032, 17), L"-", Line(43027, 18)}), tail)},
        {"below the rows", nullptr, hLive, join(add, tail)},
        {"nothing selected", nullptr, nullptr, tail},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        Tree().SelectItem(c.selected);
        m_Dialogs.m_Menus.clear();
        m_pPane->ShowContextMenu(CPoint(10, 10), c.item);
        ASSERT_EQ(1u, m_Dialogs.m_Menus.size());
        EXPECT_EQ(c.lines, m_Dialogs.m_Menus[0]);
    }

    for (int i = 2; i < 106; ++i)
        ASSERT_NE(nullptr, m_pPane->InsertGroup((L"G" + std::to_wstring(i)).c_str(), TVI_LAST, nullptr));
    Tree().SelectItem(hGate);
    m_Dialogs.m_Menus.clear();
    m_Dialogs.m_nMenuChoice = CPaneAudioTree::ID_MOVE_TO_GROUP_LAST;
    m_pPane->ShowContextMenu(CPoint(10, 10), hGate);
    ASSERT_EQ(1u, m_Dialogs.m_Menus.size());
    const Lines& menu = m_Dialogs.m_Menus[0];
    const auto first = std::find(menu.begin(), menu.end(), L"> " + PaneText(21));
    ASSERT_NE(menu.end(), first);
    EXPECT_EQ(L"43150 G100", *(first + 101)) << "101 move targets";
    EXPECT_EQ(L"<", *(first + 102));
    EXPECT_NE(std::wstring::npos, ListFile().find(L"G100[Gate;]")) << "the last target routed";
    EXPECT_EQ(nullptr, Tree().GetChildItem(hDef));
}

// An entry dragged with the real mouse onto the DSP canvas becomes a box (named by the editor)
// whose program reaches the simulated card; under the KX view's edit lock neither the drag nor
// the double click places anything.
TEST_F(PaneHardPluginTest, DraggedEntryRunsOnTheCard)
{
    Open(true);
    const std::wstring def = PaneText(10);
    ASSERT_TRUE(TestFolder::WriteBytes(m_Folder / L"data\\Veltaphon.xml",
                                       ListDocument("<KXPlugin><Items Name=\"" + Utf8(def) + "\">" + DampfelItem(L"Gate") +
                                                DampfelItem(L"Gate two") + "</Items><Items Name=\"Spare\"/></KXPlugin>")));
    CreatePane();
    const HTREEITEM hDef = m_pPane->GetGroupItem(def.c_str());
    const HTREEITEM hGate = Tree().GetChildItem(hDef);
    ASSERT_NE(nullptr, hGate);
    const std::wstring path = KxFolder() + L"\\Dampfel.hdp";

    m_View.m_bLock = 1;
    EXPECT_EQ(nullptr, DragEntry(hGate, CPoint(180, 120)));
    EXPECT_EQ(0, Graph().GetCount());
    EXPECT_TRUE(m_View.m_Drags.empty()) << "the drag is refused under the lock";

    // The card's program runs from a source of the test plug-in to its sink; the dragged box goes
    // between them.
    CSmpEffect* source = LoadKx("pane-src.hdp", Source(2), 20, 60);
    CSmpEffect* sink = LoadKx("pane-snk.hdp", Sink(), 480, 60);
    ASSERT_TRUE(source && sink);
    m_View.m_bLock = 0;
    CSmpEffect* fx = DragEntry(hGate, CPoint(250, 80));
    ASSERT_NE(nullptr, fx);
    EXPECT_EQ((std::vector<std::pair<std::wstring, std::wstring>>{{path, L""}}), m_View.m_Drags);
    EXPECT_EQ(Dampfel().uniqueID, fx->m_nUniqueID);
    EXPECT_STREQ("Dampfel", fx->m_szName) << "the editor names the box";
    DrawLink(source, 0, fx, 0);
    DrawLink(fx, 0, sink, 0);
    ExpectCardHoldsTheShownLinks();
    EXPECT_EQ(0, fx->m_bDisconnected);
    EXPECT_EQ(3, g_DspManager.GetOrderList()->GetCount()) << "the dragged effect runs in the card's program";
    EXPECT_FALSE(Memory(m_nCard).Code.empty());

    Tree().SelectItem(hGate);
    m_pPane->SendMessage(WM_COMMAND, CPaneAudioTree::ID_OPEN_ITEM);
    EXPECT_EQ(4, Graph().GetCount()) << "the double click places it at the next free place";
    EXPECT_EQ((std::vector<std::pair<std::wstring, std::wstring>>{{path, L"Gate"}}), m_View.m_Loads);

    // The picture: the entry selected, the next one hovered, the empty group collapsed.
    m_pPane->SendMessage(WM_COMMAND, CPaneAudioTree::ID_COLLAPSE_ALL);
    Tree().Expand(hDef, TVE_EXPAND);
    Tree().SelectItem(hGate);
    CRect rc;
    Tree().GetItemRect(Tree().GetNextSiblingItem(hGate), rc, TRUE);
    CPoint pt = rc.CenterPoint();
    Tree().ClientToScreen(&pt);
    ASSERT_TRUE(Mouse().MoveTo(pt));
    ASSERT_TRUE(uitest::WaitFor([&] {
        uitest::PumpPending();
        return Tree().GetHoverItem() == Tree().GetNextSiblingItem(hGate);
    }));
    m_Main.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    EXPECT_TRUE(uitest::SaveScreenshot(m_Main.m_hWnd, L"Veltaphon-kxpane"));
    // The skin's glyphs (9 by 9): the opened one's top row starts at its left edge, the closed
    // one's left column at its top.
    const uitest::PngImage image = uitest::CaptureWindow(Tree().m_hWnd);
    const auto dark = [&](HTREEITEM hItem, int dx, int dy) {
        CRect rcText;
        Tree().GetItemRect(hItem, rcText, TRUE);
        const COLORREF c = image.GetPixel(rcText.left - 2 - 9 + dx, rcText.top + (rcText.Height() - 9) / 2 + dy);
        return GetRValue(c) < 128 && GetGValue(c) < 128;
    };
    const HTREEITEM hSpare = m_pPane->GetGroupItem(L"Spare");
    EXPECT_TRUE(dark(hDef, 0, 2) && !dark(hDef, 2, 0)) << "opened";
    EXPECT_TRUE(dark(hSpare, 2, 0) && !dark(hSpare, 0, 2)) << "closed";
}

// The lock stops the drag, not the open: the entry is placed on the grid, linked to nothing, while
// the view is locked as during a transfer.
TEST_F(PaneHardPluginTest, OpenPlacesTheEntryAlsoWhileTheViewIsLocked)
{
    Open(false);
    const std::wstring def = PaneText(10);
    ASSERT_TRUE(TestFolder::WriteBytes(m_Folder / L"data\\Veltaphon.xml",
                                       ListDocument("<KXPlugin><Items Name=\"" + Utf8(def) + "\">" +
                                                    DampfelItem(L"Gate") + "</Items></KXPlugin>")));
    CreatePane();
    const HTREEITEM hGate = Tree().GetChildItem(m_pPane->GetGroupItem(def.c_str()));
    ASSERT_NE(nullptr, hGate);
    m_View.m_bLock = 1;
    Tree().SelectItem(hGate);
    m_pPane->SendMessage(WM_COMMAND, CPaneAudioTree::ID_OPEN_ITEM);
    m_View.m_bLock = 0;
    ASSERT_EQ(1, Graph().GetCount()) << "placed while the view is locked";
    EXPECT_EQ((std::vector<std::pair<std::wstring, std::wstring>>{{KxFolder() + L"\\Dampfel.hdp", L"Gate"}}),
              m_View.m_Loads);
    EXPECT_EQ(Dampfel().uniqueID, Graph().GetAt(0)->m_nUniqueID);
    EXPECT_EQ(0, Graph().GetAt(0)->m_ChannelList.GetCount()) << "linked to nothing";
    m_Main.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    EXPECT_TRUE(uitest::SaveScreenshot(m_Main.m_hWnd, L"Veltaphon-kxpane-open-locked"));
}

// Every change is in the user's list at once: a new start shows the tree as it was left (the
// first start having filled it from "KXPlugin").
TEST_F(PaneHardPluginTest, GroupChangesSurviveARestart)
{
    Open(false);
    ASSERT_TRUE(TestFolder::WriteBytes(m_Folder / L"data\\Veltaphon.xml", ListDocument("")));
    CreatePane();
    const HTREEITEM hDef = m_pPane->GetGroupItem(PaneText(10).c_str());
    ASSERT_NE(nullptr, m_pPane->InsertGroup(L"Live", hDef, nullptr));
    m_pPane->SaveList();
    Tree().SelectItem(Tree().GetChildItem(hDef));
    const std::wstring moved = (LPCWSTR)Tree().GetItemText(Tree().GetSelectedItem());
    m_pPane->SendMessage(WM_COMMAND, CPaneAudioTree::ID_MOVE_TO_GROUP_FIRST + 1);
    Tree().SelectItem(m_pPane->GetGroupItem(L"Live"));
    m_pPane->SendMessage(WM_COMMAND, CPaneAudioTree::ID_MOVE_GROUP_UP);
    const std::wstring before = TreeText(Tree());
    EXPECT_EQ(0u, before.find(L"Live[" + moved + L";]"));

    CreatePane();
    EXPECT_EQ(before, TreeText(Tree()));
}
