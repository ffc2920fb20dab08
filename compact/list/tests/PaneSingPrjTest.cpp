// The sing panes of the compact effect list on the test display, over projects saved by the
// project code: where a pane's lists come from at creation, the custom group from the DIY
// folders, the list file's other sections, the list commands with their messages, renaming a
// project's file under the open view, and using an entry through the main dialog.
#include <Markup.h>
#include <PaneSingPrj.h>
#include <SkinMenu.h>
#include <uitest/WindowCapture.h>
#include "ListRig.h"

using namespace cpllist;

namespace
{
const std::wstring kCustom = L"\x81EA\x5B9A\x4E49";
const std::wstring kDownloaded = L"\x5DF2\x4E0B\x8F7D";

std::wstring Formatted(int nText, const wchar_t* a, const wchar_t* b)
{
    CString s;
    s.Format(CLanguage::GetInstance().GetString(nText), a, b);
    return (LPCWSTR)s;
}

std::string ReadAll(const std::wstring& path)
{
    return TestFolder::ReadBytes(path);
}
// A tree and a list at every depth: "Group[entry;Sub[entry;];]" (TreeText shows two levels).
std::wstring DeepText(CTreeCtrl& tree, HTREEITEM hFirst)
{
    std::wstring text;
    for (HTREEITEM h = hFirst; h != nullptr; h = tree.GetNextSiblingItem(h))
    {
        text += (LPCWSTR)tree.GetItemText(h);
        const HTREEITEM hChild = tree.GetChildItem(h);
        text += hChild != nullptr || tree.GetParentItem(h) == nullptr ? L"[" + DeepText(tree, hChild) + L"]" : L";";
    }
    return text;
}

// A top-level window of another process whose class is one of Explorer's folder windows.
HWND FindOtherExplorer()
{
    struct Search
    {
        HWND hFound;
    } search = {nullptr};
    EnumWindows(
        [](HWND hWnd, LPARAM lParam) -> BOOL {
            DWORD pid = 0;
            GetWindowThreadProcessId(hWnd, &pid);
            wchar_t cls[64] = {};
            GetClassNameW(hWnd, cls, 64);
            if (pid == GetCurrentProcessId() || (wcscmp(cls, L"CabinetWClass") != 0 && wcscmp(cls, L"ExplorerWClass") != 0))
                return TRUE;
            reinterpret_cast<Search*>(lParam)->hFound = hWnd;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.hFound;
}

// Closes the Explorer window the command opened and waits for its process to end: one left
// running holds the test's output open, and the test would never be seen to end.
bool CloseOpenedExplorer()
{
    HWND hExplorer = nullptr;
    if (!uitest::WaitFor([&] { return (hExplorer = FindOtherExplorer()) != nullptr; }, 20000))
        return false;
    DWORD pid = 0;
    GetWindowThreadProcessId(hExplorer, &pid);
    const HANDLE hProcess = OpenProcess(SYNCHRONIZE, FALSE, pid);
    PostMessageW(hExplorer, WM_CLOSE, 0, 0);
    const bool bEnded = hProcess != nullptr && WaitForSingleObject(hProcess, 20000) == WAIT_OBJECT_0;
    if (hProcess != nullptr)
        CloseHandle(hProcess);
    return bEnded;
}
std::wstring DeepText(const CTreeData& node)
{
    std::wstring text;
    for (int i = 0; i < node.GetChildCount(); ++i)
    {
        const CTreeData& child = *node.GetChildAt(i);
        text += (LPCWSTR)child.GetName();
        text += child.m_pData == nullptr ? L"[" + DeepText(child) + L"]" : L";";
    }
    return text;
}
std::wstring DeepListText(const std::wstring& listFile, const wchar_t* pszSection)
{
    CEffPrjTreeData root;
    return CTreeData::LoadFromXml(&root, listFile.c_str(), pszSection) ? DeepText(root) : L"(none)";
}

// The sing pane with the user's choices in its file and folder dialogs queued by the test.
class CTestSingPane : public CPaneSingPrj
{
public:
    using CPaneSingPrj::CPaneSingPrj;
    std::vector<std::wstring> m_Files;
    std::wstring m_strFolder;

protected:
    bool ChooseFiles(CStringArray& files) override
    {
        for (const std::wstring& f : m_Files)
            files.Add(f.c_str());
        return !m_Files.empty();
    }
    bool ChooseFolder(CString& strFolder) override
    {
        strFolder = m_strFolder.c_str();
        return !m_strFolder.empty();
    }
};
} // namespace

class PaneSingPrjTest : public ::testing::Test
{
protected:
    PaneSingPrjTest() : m_Folder(L"cplsing"), m_Host(m_Folder) {}
    void SetUp() override
    {
        m_pSkin.reset(new CListSkin(m_Host.m_hDialog, m_Folder,
                                    {L"data", L"prog", L"lib\\SimplifiedEffect\\VSTSING", L"lib\\SimplifiedEffect\\VSTDiy\\Mine", L"other"}));
        ASSERT_TRUE(m_pSkin->Loaded());
        for (const wchar_t* name : {L"P1", L"P2"})
            ASSERT_TRUE(Project(L"lib\\SimplifiedEffect\\VSTSING\\", name));
        ASSERT_TRUE(Project(L"lib\\SimplifiedEffect\\VSTDiy\\Mine\\", L"M1"));
        LPCTSTR szClass = AfxRegisterWndClass(0, ::LoadCursor(NULL, IDC_ARROW), (HBRUSH)::GetStockObject(GRAY_BRUSH));
        ASSERT_TRUE(m_Main.CreateEx(WS_EX_TOOLWINDOW, szClass, L"EffectList", WS_POPUP, 300, 60, 330, 470, NULL, NULL));
        m_Main.ShowWindow(SW_SHOWNA);
    }
    void TearDown() override
    {
        m_pPane.reset();
        m_Main.DestroyWindow();
        m_pSkin.reset();
    }
    bool Project(const std::wstring& folder, const std::wstring& name)
    {
        return m_Host.SaveProject(m_Folder / (folder + name + L".spj"));
    }
    std::wstring Path(const std::wstring& relative) const { return m_Folder / relative; }
    std::wstring UserList() const { return m_Folder / L"data\\VSTSING.XML"; }
    void Create()
    {
        m_pPane.reset(new CTestSingPane(CPaneSingPrj::PANE_VST, &m_Host));
        ASSERT_TRUE(m_pPane->Create(L"VST", WS_VISIBLE, CRect(5, 95, 327, 465), &m_Main, 21400));
    }
    CTreeCtrl& Tree() { return m_pPane->m_Tree; }
    std::wstring Shown() { return TreeText(Tree()); }
    std::wstring Listed() { return ListText(UserList(), L"VSTEffect"); }
    std::wstring Selected() { return (LPCWSTR)Tree().GetItemText(Tree().GetSelectedItem()); }
    HTREEITEM Item(const std::wstring& caption) { return prjpane::FindItem(Tree(), caption); }
    std::vector<std::wstring> Run(UINT nCommand, const std::vector<SAnswer>& answers)
    {
        return m_Answers.Run([this, nCommand] { m_pPane->SendMessage(WM_COMMAND, nCommand, 0); }, answers);
    }
    // A user list of the groups, with a KX section and an element of its own beside it.
    void WriteUserList(const std::vector<prjpane::SGroup>& groups)
    {
        std::string xml = prjpane::ListXml({{L"VSTEffect", groups}, {L"KXEffect", {{L"Kx", {}}}}});
        xml.insert(xml.rfind("</Veltaphon>"), "<Other x=\"1\"/>");
        ASSERT_TRUE(TestFolder::WriteBytes(UserList(), xml));
    }

    TestFolder m_Folder;
    CListHost m_Host;
    std::unique_ptr<CListSkin> m_pSkin;
    CWnd m_Main;
    std::unique_ptr<CTestSingPane> m_pPane;
    CAnswers m_Answers;
};

// The user's list first, else the installation's, else a default list of the project folder;
// entries whose files are gone are dropped and the user's list written without them; the custom
// group holds the DIY folders; other sections of the file stay.
TEST_F(PaneSingPrjTest, ListsAtCreation)
{
    const std::wstring def = Text(10);
    const std::wstring p1 = Path(L"lib\\SimplifiedEffect\\VSTSING\\P1.spj");
    struct SCase
    {
        const char* label;
        bool user;
        bool installation;
        std::wstring shown;
        std::wstring selected;
    };
    const SCase cases[] = {
        {"user list", true, true, L"A[P1;]" + def + L"[]" + kCustom + L"[Mine;]", def},
        {"installation's list", false, true, L"Inst[P1;]" + kCustom + L"[Mine;]", L"Inst"},
        {"default list", false, false, def + L"[P1;P2;]" + kCustom + L"[Mine;]", def},
    };
    const std::wstring installation = Path(L"lib\\SimplifiedEffect\\VSTSING.XML");
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        DeleteFileW(UserList().c_str());
        DeleteFileW(installation.c_str());
        if (c.user)
            WriteUserList({{L"A", {{L"P1", p1}, {L"Gone", Path(L"other\\Gone.spj")}}}, {def, {}}});
        if (c.installation)
        {
            ASSERT_TRUE(TestFolder::WriteBytes(installation, prjpane::ListXml({{L"VSTEffect", {{L"Inst", {{L"P1", p1}}}}}})));
        }
        Create();
        EXPECT_EQ(c.shown, Shown());
        EXPECT_EQ(c.shown, Listed());
        EXPECT_EQ(c.selected, Selected());
        EXPECT_EQ(std::string::npos, ReadAll(UserList()).find("Gone")) << "the list is written without the lost file";
    }
    EXPECT_EQ(L"(none)", ListText(installation, L"KXEffect")) << "the installation's list is only read";
}

TEST_F(PaneSingPrjTest, OtherSectionsOfTheListFileStay)
{
    WriteUserList({{L"A", {{L"P1", Path(L"lib\\SimplifiedEffect\\VSTSING\\P1.spj")}}}});
    Create();
    Tree().SelectItem(Item(L"A"));
    Run(CPaneAudioTree::ID_RENAME, {{L"B", 0}});
    EXPECT_EQ(L"B[P1;]" + kCustom + L"[Mine;]", Listed());
    EXPECT_EQ(L"Kx[]", ListText(UserList(), L"KXEffect"));
    EXPECT_NE(std::string::npos, ReadAll(UserList()).find("<Other x=\"1\""));
    // Read back, the custom group keeps its DIY sub-group with its projects.
    m_pPane.reset();
    Create();
    EXPECT_NE(nullptr, Tree().GetChildItem(Item(L"Mine")));
}

// The list commands on a pane of the default list, a list "A", "已下载" and the custom group, each
// row with the messages it shows and the lists it leaves (tree and file alike).
TEST_F(PaneSingPrjTest, ListCommands)
{
    const std::wstring def = Text(10);
    const std::wstring p1 = Path(L"lib\\SimplifiedEffect\\VSTSING\\P1.spj");
    const std::wstring p2 = Path(L"lib\\SimplifiedEffect\\VSTSING\\P2.spj");
    WriteUserList({{def, {{L"P1", p1}, {L"P2", p2}}}, {L"A", {{L"P1", p1}}}, {kDownloaded, {}}, {L"Empty", {}}});
    Create();
    const std::wstring custom = kCustom + L"[Mine;]";
    const std::wstring start = def + L"[P1;P2;]A[P1;]" + kDownloaded + L"[]Empty[]" + custom;
    ASSERT_EQ(start, Shown());
    const std::wstring notEmpty = L"\x4E0D\x80FD\x5220\x9664\x4E0D\x4E3A\x7A7A\x7684\x5217\x8868\xFF01";
    const std::wstring kept = L"\x8BE5\x5217\x8868\x4E0D\x80FD\x5220\x9664\xFF01";
    struct SCase
    {
        const char* label;
        std::wstring select;  // a group's name, or "group/entry"
        UINT command;
        std::vector<SAnswer> answers;
        std::vector<std::wstring> texts;  // of the message boxes, each from its start
        std::wstring after;
    };
    const SCase cases[] = {
        {"new list, empty name", def, CPaneAudioTree::ID_NEW_GROUP, {{L"  ", 0}, {nullptr, IDOK}}, {Text(361)}, start},
        {"new list, name taken", def, CPaneAudioTree::ID_NEW_GROUP, {{L"a", 0}, {nullptr, IDOK}}, {Text(195)}, start},
        {"new list after the selected", L"A", CPaneAudioTree::ID_NEW_GROUP, {{L"New", 0}}, {},
         def + L"[P1;P2;]A[P1;]New[]" + kDownloaded + L"[]Empty[]" + custom},
        {"rename the default list", def, CPaneAudioTree::ID_RENAME, {{nullptr, IDOK}}, {Text(198)}, L""},
        {"rename a list", L"New", CPaneAudioTree::ID_RENAME, {{L"Renamed", 0}}, {},
         def + L"[P1;P2;]A[P1;]Renamed[]" + kDownloaded + L"[]Empty[]" + custom},
        {"rename onto another file", def + L"/P1", CPaneAudioTree::ID_RENAME, {{L"P2", 0}, {nullptr, IDOK}}, {Text(199)}, L""},
        {"delete a list with entries", L"A", CPaneAudioTree::ID_DELETE_GROUP, {{nullptr, IDOK}}, {notEmpty}, L""},
        {"delete an empty list", L"Empty", CPaneAudioTree::ID_DELETE_GROUP, {{nullptr, IDOK}}, {Text(196)},
         def + L"[P1;P2;]A[P1;]Renamed[]" + kDownloaded + L"[]" + custom},
        {"delete the downloads", kDownloaded, CPaneAudioTree::ID_DELETE_GROUP, {{nullptr, IDOK}}, {kept}, L""},
        {"first list up", def, CPaneAudioTree::ID_MOVE_GROUP_UP, {}, {}, L""},
        {"last list down", kCustom, CPaneAudioTree::ID_MOVE_GROUP_DOWN, {}, {}, L""},
        {"move into a list holding it", def + L"/P1", CPaneAudioTree2::ID_MOVE_TO_LIST_FIRST + 1, {{nullptr, IDOK}},
         {Formatted(399, L"P1", L"A")}, L""},
        {"move", def + L"/P2", CPaneAudioTree2::ID_MOVE_TO_LIST_FIRST + 2, {}, {},
         def + L"[P1;]A[P1;]Renamed[P2;]" + kDownloaded + L"[]" + custom},
        {"clear", L"A", CPaneAudioTree::ID_EMPTY_GROUP, {{nullptr, IDYES}}, {Text(201)},
         def + L"[P1;]A[]Renamed[P2;]" + kDownloaded + L"[]" + custom},
        {"remove an entry", L"Renamed/P2", CPaneAudioTree::ID_DELETE_ITEM, {{nullptr, IDOK}}, {Text(257)},
         def + L"[P1;]A[]Renamed[]" + kDownloaded + L"[]" + custom},
    };
    std::wstring expected = start;
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        const size_t nSlash = c.select.find(L'/');
        const HTREEITEM hGroup = Item(c.select.substr(0, nSlash));
        ASSERT_NE(nullptr, hGroup);
        HTREEITEM hSelect = hGroup;
        if (nSlash != std::wstring::npos)
        {
            const std::wstring entry = c.select.substr(nSlash + 1);
            for (hSelect = Tree().GetChildItem(hGroup); hSelect != nullptr && entry != (LPCWSTR)Tree().GetItemText(hSelect);)
                hSelect = Tree().GetNextSiblingItem(hSelect);
            ASSERT_NE(nullptr, hSelect);
        }
        Tree().SelectItem(hSelect);
        const std::vector<std::wstring> shown = Run(c.command, c.answers);
        ASSERT_EQ(c.texts.size(), shown.size());
        for (size_t i = 0; i < shown.size(); ++i)
            EXPECT_EQ(0u, shown[i].find(c.texts[i])) << prjpane::Utf8(shown[i]);
        if (!c.after.empty())
            expected = c.after;
        EXPECT_EQ(expected, Shown());
        EXPECT_EQ(expected, Listed());
    }
    EXPECT_TRUE(TestFolder::Exists(p1) && TestFolder::Exists(p2)) << "the files stay";
}

// An entry's new name renames its file in its folder; the open view follows the file under its
// new path and name; double-clicking the entry has the main dialog load it.
TEST_F(PaneSingPrjTest, RenamedEntryFollowedByTheViewAndUsed)
{
    Create();
    const std::wstring p1 = Path(L"lib\\SimplifiedEffect\\VSTSING\\P1.spj");
    const std::wstring renamed = Path(L"lib\\SimplifiedEffect\\VSTSING\\Sing.spj");
    ASSERT_TRUE(m_Host.m_File.OpenPrjFileByPath(p1.c_str()));
    Tree().SelectItem(Item(L"P1"));
    EXPECT_TRUE(Run(CPaneAudioTree::ID_RENAME, {{L"Sing", 0}}).empty());
    EXPECT_FALSE(TestFolder::Exists(p1));
    EXPECT_TRUE(TestFolder::Exists(renamed));
    EXPECT_EQ(renamed, std::wstring(m_Host.m_View.GetProjectPath()));
    ASSERT_FALSE(m_Host.m_View.m_Titles.empty());
    EXPECT_EQ(L"Sing.spj", m_Host.m_View.m_Titles.back());
    EXPECT_EQ(std::wstring(Text(10)) + L"[Sing;P2;]" + kCustom + L"[Mine;]", Listed());

    const HTREEITEM hItem = Item(L"P2");
    Tree().EnsureVisible(hItem);
    CRect rc;
    ASSERT_TRUE(Tree().GetItemRect(hItem, rc, TRUE));
    uitest::PostDoubleClick(Tree().m_hWnd, rc.CenterPoint());
    ASSERT_TRUE(uitest::WaitFor([this] { return !m_Host.m_Used.empty(); }));
    EXPECT_EQ((WPARAM)CPaneSingPrj::PANE_VST, m_Host.m_Used[0].first);
    EXPECT_EQ(Path(L"lib\\SimplifiedEffect\\VSTSING\\P2.spj"), m_Host.m_Used[0].second);
    EXPECT_EQ(L"P2.spj", m_Host.m_View.m_Titles.back()) << "the loaded project is named after its file";

    // A file that went away meanwhile is not handed on.
    ASSERT_TRUE(DeleteFileW(renamed.c_str()));
    Tree().SelectItem(Item(L"Sing"));
    EXPECT_EQ(std::vector<std::wstring>{Text(193)}, Run(CPaneAudioTree::ID_OPEN_ITEM, {{nullptr, IDOK}}));
    EXPECT_EQ(1u, m_Host.m_Used.size());
}

// Deleting an entry's file: a file already gone loses its entry quietly; a file the system
// refuses to delete keeps it (204).
TEST_F(PaneSingPrjTest, DeletingFiles)
{
    Create();
    const std::wstring p1 = Path(L"lib\\SimplifiedEffect\\VSTSING\\P1.spj");
    const std::wstring p2 = Path(L"lib\\SimplifiedEffect\\VSTSING\\P2.spj");
    ASSERT_TRUE(DeleteFileW(p1.c_str()));
    Tree().SelectItem(Item(L"P1"));
    const std::vector<std::wstring> gone = Run(CPaneAudioTree::ID_DELETE_FILE, {{nullptr, IDOK}});
    ASSERT_EQ(1u, gone.size());
    EXPECT_EQ(0u, gone[0].find(Text(402)));
    EXPECT_EQ(std::wstring(Text(10)) + L"[P2;]" + kCustom + L"[Mine;]", Listed());

    SetFileAttributesW(p2.c_str(), FILE_ATTRIBUTE_READONLY);
    Tree().SelectItem(Item(L"P2"));
    const std::vector<std::wstring> refused = Run(CPaneAudioTree::ID_DELETE_FILE, {{nullptr, IDOK}, {nullptr, IDOK}});
    SetFileAttributesW(p2.c_str(), FILE_ATTRIBUTE_NORMAL);
    ASSERT_EQ(2u, refused.size());
    EXPECT_EQ(std::wstring(Text(204)), refused[1]);
    EXPECT_EQ(std::wstring(Text(10)) + L"[P2;]" + kCustom + L"[Mine;]", Listed());
    EXPECT_TRUE(TestFolder::Exists(p2));
}

// Files already listed are named in one message, the first ten and "……" for the rest; a folder
// adds only its new projects and names the others.
TEST_F(PaneSingPrjTest, AddingFilesAndFoldersNamesWhatIsListed)
{
    TestFolder::MakeFolders(m_Folder / L"other\\many");
    std::vector<prjpane::SGroup> groups(1);
    groups[0].name = L"Many";
    std::vector<std::wstring> files;
    for (int i = 0; i < 11; ++i)
    {
        const std::wstring name = L"D" + std::to_wstring(i);
        ASSERT_TRUE(Project(L"other\\many\\", name));
        files.push_back(Path(L"other\\many\\" + name + L".spj"));
        groups[0].items.push_back({name, files.back()});
    }
    WriteUserList(groups);
    Create();
    Tree().SelectItem(Item(L"Many"));
    m_pPane->m_Files = files;
    const std::vector<std::wstring> shown = Run(CPaneAudioTree::ID_ADD_FILES, {{nullptr, IDOK}});
    ASSERT_EQ(1u, shown.size());
    std::wstring names;
    for (int i = 0; i < 10; ++i)
        names += L"\nD" + std::to_wstring(i);
    EXPECT_EQ(std::wstring(Text(488)) + names + L"\n\x2026\x2026", shown[0]);

    ASSERT_TRUE(Project(L"other\\many\\", L"New"));
    m_pPane->m_strFolder = Path(L"other\\many");
    const std::vector<std::wstring> folder = Run(CPaneAudioTree::ID_ADD_FOLDER, {{nullptr, IDOK}});
    ASSERT_EQ(1u, folder.size());
    EXPECT_EQ(0u, folder[0].find(std::wstring(Text(489)).substr(0, std::wstring(Text(489)).find(L'%'))));
    const std::wstring listed = Listed();
    EXPECT_NE(std::wstring::npos, listed.find(L"D10;New;]")) << prjpane::Utf8(listed);
}

// Save as: the current engine's project saved under a new name joins the list after its entry.
TEST_F(PaneSingPrjTest, SaveAsFilesTheNewProject)
{
    Create();
    const std::wstring p1 = Path(L"lib\\SimplifiedEffect\\VSTSING\\P1.spj");
    ASSERT_TRUE(m_Host.m_File.OpenPrjFileByPath(p1.c_str()));
    m_Host.m_pEngine.reset(new CFakeEffector(1, 1, p1));
    m_Host.m_File.m_strChoice = Path(L"other\\Copy.spj");
    Tree().SelectItem(Item(L"P1"));
    Run(CPaneSingPrj::ID_SAVE_AS, {});
    EXPECT_TRUE(TestFolder::Exists(Path(L"other\\Copy.spj")));
    EXPECT_EQ(std::wstring(Text(10)) + L"[P1;Copy;P2;]" + kCustom + L"[Mine;]", Listed());
    EXPECT_EQ(L"Copy", Selected());
    // The current effect is found again.
    Tree().SelectItem(Item(L"Mine"));
    Run(CPaneSingPrj::ID_FIND_CURRENT, {});
    EXPECT_EQ(L"P1", Selected());
}

// The move menu offers up to 150 lists, and a move reaches every one of them.
TEST_F(PaneSingPrjTest, MovesReachEveryOfferedList)
{
    std::vector<prjpane::SGroup> groups;
    groups.push_back({L"First", {{L"P1", Path(L"lib\\SimplifiedEffect\\VSTSING\\P1.spj")}}});
    for (int i = 1; i < 160; ++i)
        groups.push_back({L"L" + std::to_wstring(i), {}});
    WriteUserList(groups);
    Create();
    Tree().SelectItem(Item(L"P1"));
    CSkinMenu menu;
    CSkinMenu subs[2];
    ASSERT_TRUE(m_pPane->BuildContextMenu(menu, subs, Item(L"P1")));
    EXPECT_EQ(150, GetMenuItemCount(subs[0].GetSafeHmenu()));
    EXPECT_EQ((UINT)CPaneAudioTree2::ID_MOVE_TO_LIST_LAST, GetMenuItemID(subs[0].GetSafeHmenu(), 149));
    menu.DestroyItems();
    subs[0].DestroyItems();
    Run(CPaneAudioTree2::ID_MOVE_TO_LIST_FIRST + 120, {});
    EXPECT_EQ(nullptr, Tree().GetChildItem(Item(L"First")));
    EXPECT_EQ(L"P1", std::wstring(Tree().GetItemText(Tree().GetChildItem(Item(L"L120")))));
    EXPECT_NE(std::wstring::npos, Listed().find(L"L120[P1;]"));
}

namespace
{
// A menu as text: each item's command id ("~" before a greyed one), "P" for a submenu, "-" for a
// separator.
std::wstring MenuText(HMENU hMenu)
{
    std::wstring text;
    for (int i = 0; i < GetMenuItemCount(hMenu); ++i)
    {
        MENUITEMINFOW info = {sizeof(info), MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU};
        GetMenuItemInfoW(hMenu, i, TRUE, &info);
        if (!text.empty())
            text += L" ";
        if (info.hSubMenu != nullptr)
            text += L"P";
        else if (info.wID == 0)
            text += L"-";
        else
            text += ((info.fState & MFS_GRAYED) ? L"~" : L"") + std::to_wstring(info.wID);
    }
    return text;
}
} // namespace

// The context menu by what is under the cursor: an entry (save as only for the current engine's
// project), the groups by their names, the DIY sub-groups, and no item; the move submenu greys the
// entry's own list, the custom list and the downloads. A screenshot keeps the entry's menu.
TEST_F(PaneSingPrjTest, ContextMenus)
{
    const std::wstring p1 = Path(L"lib\\SimplifiedEffect\\VSTSING\\P1.spj");
    const std::wstring p2 = Path(L"lib\\SimplifiedEffect\\VSTSING\\P2.spj");
    WriteUserList({{Text(10), {{L"P1", p1}, {L"P2", p2}}}, {L"A", {{L"P1", p1}}}, {kDownloaded, {}}});
    Create();
    m_Host.m_pEngine.reset(new CFakeEffector(1, 1, p1));
    const std::wstring ends = L" 43029 43028";
    struct SCase
    {
        const char* label;
        HTREEITEM item;
        std::wstring menu;
        std::wstring sub;
    };
    const SCase cases[] = {
        {"current entry", Item(L"P1"), L"43467 43486 43030 43032 - 43037 43487 P -" + ends, L"~43050 43051 ~43052 ~43053"},
        {"other entry", Item(L"P2"), L"43467 43030 43032 - 43037 43487 P -" + ends, L"~43050 43051 ~43052 ~43053"},
        {"first list", Item(Text(10)), L"P 43036 - 43032 43027 ~43034 43035 43487 -" + ends, L"43031 43033"},
        {"a list", Item(L"A"), L"P 43036 - 43032 43027 43034 43035 43487 -" + ends, L"43031 43033"},
        {"downloads", Item(kDownloaded), L"~43032 ~43027 43034 43035 43487 -" + ends, L""},
        {"custom", Item(kCustom), L"43485 ~43032 ~43027 43034 ~43035 43487 -" + ends, L""},
        {"a DIY folder", Item(L"Mine"), L"43487 -" + ends, L""},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        ASSERT_NE(nullptr, c.item);
        CSkinMenu menu;
        CSkinMenu subs[2];
        ASSERT_TRUE(m_pPane->BuildContextMenu(menu, subs, c.item));
        EXPECT_EQ(c.menu, MenuText(menu.GetSafeHmenu()));
        EXPECT_EQ(c.sub, subs[0].GetSafeHmenu() != nullptr ? MenuText(subs[0].GetSafeHmenu()) : L"");
        menu.DestroyItems();
        subs[0].DestroyItems();
    }
    for (bool bSelected : {true, false})
    {
        Tree().SelectItem(bSelected ? Item(L"A") : nullptr);
        CSkinMenu menu;
        CSkinMenu subs[2];
        ASSERT_TRUE(m_pPane->BuildContextMenu(menu, subs, nullptr));
        EXPECT_EQ(bSelected ? L"P 43036" + ends : L"43026" + ends, MenuText(menu.GetSafeHmenu()));
        menu.DestroyItems();
        subs[0].DestroyItems();
    }

    ::SetWindowPos(m_Main.m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    const HTREEITEM hEntry = Item(L"P1");
    Tree().SelectItem(hEntry);
    CRect rc;
    ASSERT_TRUE(Tree().GetItemRect(hEntry, rc, TRUE));
    Tree().ClientToScreen(rc);
    bool bShot = false;
    uitest::ModalScript script;
    script.When("the menu", [] { const HWND h = FindWindowW(L"#32768", nullptr); return h != nullptr && IsWindowVisible(h); },
                [&bShot] {
                    const HWND hMenu = FindWindowW(L"#32768", nullptr);
                    RedrawWindow(hMenu, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
                    bShot = uitest::SaveScreenshot(hMenu, L"QX47Cpl-pane-menu");
                    EndMenu();
                });
    script.Start();
    m_pPane->ShowContextMenu(CPoint(rc.left + 20, rc.bottom), hEntry);
    EXPECT_TRUE(script.Finished()) << script.Failure();
    EXPECT_TRUE(bShot);
}

// Showing an entry's file closes the Explorer window already open on its folder, and no window
// of another program that happens to carry the same title.
TEST_F(PaneSingPrjTest, OpenLocationClosesOnlyExplorer)
{
    Create();
    const std::wstring folder = Path(L"lib\\SimplifiedEffect\\VSTSING");
    const HINSTANCE hInstance = GetModuleHandleW(nullptr);
    std::vector<HWND> windows;
    for (const wchar_t* cls : {L"CabinetWClass", L"QxTestOtherProgram"})
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = hInstance;
        wc.lpszClassName = cls;
        RegisterClassW(&wc);
        windows.push_back(CreateWindowExW(WS_EX_TOOLWINDOW, cls, folder.c_str(), WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                          hInstance, nullptr));
        ASSERT_NE(nullptr, windows.back());
    }
    Tree().SelectItem(Item(L"P1"));
    Run(CPaneAudioTree::ID_OPEN_FOLDER, {});
    EXPECT_TRUE(uitest::WaitFor([&] { return !IsWindow(windows[0]); }, 20000));
    EXPECT_TRUE(IsWindow(windows[1])) << "posted at the same time as the close of the Explorer window";
    DestroyWindow(windows[1]);
    EXPECT_TRUE(CloseOpenedExplorer()) << "Explorer opened on the entry's folder";
}

// The custom list holds a sub-group per DIY folder. Moved up and down, it keeps every sub-group
// and entry in the tree and in the list file; expand all and collapse all reach the sub-groups.
TEST_F(PaneSingPrjTest, AListWithSubGroupsMovesWholeAndExpandsToItsDepth)
{
    ASSERT_TRUE(Project(L"lib\\SimplifiedEffect\\VSTDiy\\Mine\\", L"M2"));
    TestFolder::MakeFolders(m_Folder / L"lib\\SimplifiedEffect\\VSTDiy\\Other");
    ASSERT_TRUE(Project(L"lib\\SimplifiedEffect\\VSTDiy\\Other\\", L"O1"));
    const std::wstring p1 = Path(L"lib\\SimplifiedEffect\\VSTSING\\P1.spj");
    WriteUserList({{Text(10), {{L"P1", p1}}}, {L"A", {{L"P1", p1}}}});
    Create();
    const std::wstring def = std::wstring(Text(10)) + L"[P1;]";
    const std::wstring a = L"A[P1;]";
    // The folders' files come in the file system's order.
    const std::wstring start = DeepText(Tree(), Tree().GetRootItem());
    ASSERT_EQ(0u, start.find(def + a));
    const std::wstring custom = start.substr((def + a).size());
    for (const wchar_t* part : {L"Mine[", L"Other[", L"M1;", L"M2;", L"O1;"})
        EXPECT_NE(std::wstring::npos, custom.find(part)) << prjpane::Utf8(custom);
    ASSERT_EQ(0u, custom.find(kCustom + L"["));

    const struct
    {
        UINT command;
        std::wstring after;
    } moves[] = {
        {CPaneAudioTree::ID_MOVE_GROUP_UP, def + custom + a},
        {CPaneAudioTree::ID_MOVE_GROUP_UP, custom + def + a},
        {CPaneAudioTree::ID_MOVE_GROUP_DOWN, def + custom + a},
        {CPaneAudioTree::ID_MOVE_GROUP_DOWN, def + a + custom},
    };
    for (const auto& m : moves)
    {
        SCOPED_TRACE(prjpane::Utf8(m.after));
        Tree().SelectItem(Item(kCustom));
        Run(m.command, {});
        EXPECT_EQ(m.after, DeepText(Tree(), Tree().GetRootItem()));
        EXPECT_EQ(m.after, DeepListText(UserList(), L"VSTEffect"));
        EXPECT_EQ(kCustom, Selected());
    }
    Create();
    EXPECT_EQ(def + a + custom, DeepText(Tree(), Tree().GetRootItem())) << "as the file keeps it";

    // Every group at every depth opens and closes, and its node keeps the state.
    const HTREEITEM hCustom = Item(kCustom);
    ASSERT_NE(nullptr, hCustom);
    for (const UINT command : {CPaneAudioTree::ID_EXPAND_ALL, CPaneAudioTree::ID_COLLAPSE_ALL})
    {
        SCOPED_TRACE(command);
        const bool bExpand = command == CPaneAudioTree::ID_EXPAND_ALL;
        Run(command, {});
        int nGroups = 0;
        for (HTREEITEM h = Tree().GetChildItem(hCustom); h != nullptr; h = Tree().GetNextSiblingItem(h), ++nGroups)
        {
            EXPECT_EQ(bExpand, (Tree().GetItemState(h, TVIS_EXPANDED) & TVIS_EXPANDED) != 0) << prjpane::Utf8((LPCWSTR)Tree().GetItemText(h));
            const CTreeData* pNode = (const CTreeData*)Tree().GetItemData(h);
            ASSERT_NE(nullptr, pNode);
            EXPECT_EQ(bExpand ? 0 : 1, pNode->m_bCollapsed);
        }
        EXPECT_EQ(2, nGroups);
        EXPECT_EQ(bExpand, (Tree().GetItemState(hCustom, TVIS_EXPANDED) & TVIS_EXPANDED) != 0);
        if (bExpand)
        {
            EXPECT_TRUE(uitest::SaveScreenshot(m_Main.m_hWnd, L"QX47Cpl-list-subgroups"));
        }
    }
}

// Files chosen for a list that are gone by the time they are added are passed over; the others
// join the list and its file.
TEST_F(PaneSingPrjTest, AddingFilesPassesOverOneThatVanished)
{
    const std::wstring p1 = Path(L"lib\\SimplifiedEffect\\VSTSING\\P1.spj");
    WriteUserList({{L"Many", {{L"P1", p1}}}});
    Create();
    for (const wchar_t* name : {L"F1", L"F3"})
        ASSERT_TRUE(Project(L"other\\", name));
    Tree().SelectItem(Item(L"Many"));
    m_pPane->m_Files = {Path(L"other\\F1.spj"), Path(L"other\\Gone.spj"), Path(L"other\\F3.spj")};
    EXPECT_TRUE(Run(CPaneAudioTree::ID_ADD_FILES, {}).empty()) << "no message";
    EXPECT_EQ(L"Many[P1;F1;F3;]" + kCustom + L"[Mine;]", Shown());
    EXPECT_EQ(L"Many[P1;F1;F3;]" + kCustom + L"[Mine;]", Listed());
}
