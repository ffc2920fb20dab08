// The library pane base on the test display: the group commands answered in the skinned input
// and message boxes as a user answers them (names refused, the default group kept, rename moving
// the project file and following the open view, moves at the ends, emptying, deleting files),
// the width kept within its bounds and stored, and every change in the list file at once.
#include <gtest/gtest.h>
#include <EffPrjTreeData.h>
#include <IRackShell.h>
#include <PaneAudioTree.h>
#include <SettingConfig.h>
#include <SoftEffPrjTreeData.h>
#include <UIInputDlg.h>
#include <ViewEx.h>
#include <uitest/UiTest.h>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "support/PluginPaneRig.h"
#include "support/SkinnedBoxes.h"
#include "TestFolder.h"

namespace
{
// A project pane of the VST projects as the concrete panes make theirs.
class CTestPane : public CPaneAudioTree
{
public:
    CTestPane() : CPaneAudioTree(50003)
    {
        m_pRoot = new CSoftEffPrjTreeData;
        m_pRoot->m_strName = L"VSTEffect";
    }
    CTreeData* CreateTreeData() override { return new CSoftEffPrjTreeData; }
    void OnOpenItem() override { ++m_nOpened; }
    int m_nOpened = 0;
};

// A view with a project open, as the current view of the main window.
class CProjectView : public CViewEx
{
public:
    void CancelHandTool() override {}
    CString GetProjectPath() override { return m_strPath; }
    void SetProjectPath(CString strPath) override { m_strPath = strPath; }
    void SetProjectTitle(CString strTitle) override { m_strTitle = strTitle; }
    CString m_strPath;
    CString m_strTitle;
};

class CPaneShell : public IRackShell
{
public:
    void AddPrjFileToTree(LPCWSTR) override {}
    HWND GetMainHwnd() override { return m_hMain; }
    BOOL CanShowProgress() override { return FALSE; }
    BOOL IsCompactLayout() override { return m_bCompact; }
    void ShowProgress(int) override {}
    void SetProgressPos(int) override {}
    void ArmHideProgress() override {}
    void ShowPluginPage() override {}
    bool GetLibraryRecords(int, std::vector<PLUG_RECORD>&) override { return false; }
    CViewEx* GetCurrentView() override { return &m_View; }
    void LayoutPanes(int nWidth) override { m_Widths.push_back(nWidth); }
    HWND m_hMain = nullptr;
    BOOL m_bCompact = FALSE;
    CProjectView m_View;
    std::vector<int> m_Widths;
};
} // namespace

class PaneAudioTreeTest : public ::testing::Test
{
protected:
    PaneAudioTreeTest() : m_Folder(L"pane") {}
    void SetUp() override
    {
        m_nOldWidth = CSettingConfig::m_ConfigData.m_PanelWidth;
        LPCTSTR szClass = AfxRegisterWndClass(0, ::LoadCursor(NULL, IDC_ARROW), (HBRUSH)::GetStockObject(GRAY_BRUSH));
        ASSERT_TRUE(m_Main.CreateEx(WS_EX_TOOLWINDOW, szClass, L"Veltaphon", WS_POPUP | WS_CLIPCHILDREN, 100, 100, 700,
                                    420, NULL, NULL));
        m_pBoxes.reset(new CSkinnedBoxes(m_Main.m_hWnd));
        ASSERT_TRUE(m_pBoxes->HasSkin());
        m_Shell.m_hMain = m_Main.m_hWnd;
        m_Pane.SetShell(&m_Shell);
        m_Pane.m_strListFile = (m_Folder / L"PlgEffList.xml").c_str();
        ASSERT_TRUE(m_Pane.Create(L"", WS_VISIBLE, CRect(0, 0, 220, 400), &m_Main, 43480));
        m_Main.ShowWindow(SW_SHOWNA);
        m_hDefault = AddGroup(Text(10));
    }
    void TearDown() override
    {
        m_Pane.DestroyWindow();
        m_pBoxes.reset();
        m_Main.DestroyWindow();
        CSettingConfig::m_ConfigData.m_PanelWidth = m_nOldWidth;
    }

    CVividTree& Tree() { return m_Pane.m_Tree; }
    // A group made as a concrete pane makes its groups: inserted, then the list written.
    HTREEITEM AddGroup(const wchar_t* pszName)
    {
        const HTREEITEM hItem = m_Pane.InsertGroup(pszName, TVI_LAST, nullptr);
        m_Pane.SaveList();
        return hItem;
    }
    // A project file in the test folder, listed under the group.
    HTREEITEM AddProject(HTREEITEM hGroup, const std::wstring& fileName)
    {
        const std::wstring path = m_Folder / fileName;
        EXPECT_TRUE(TestFolder::WriteBytes(path, "VEK"));
        SPrjEntry entry;
        entry.strName = fileName.substr(0, fileName.rfind(L'.')).c_str();
        entry.strPath = path.c_str();
        return m_Pane.AddPrjItem(hGroup, &entry);
    }
    // The section as the list file holds it now, read into a fresh tree by the family's reader
    // (every entry whose file exists, a file listed twice included).
    std::wstring ListFile()
    {
        CEffPrjTreeData root;
        root.m_strName = L"VSTEffect";
        return ListText(root, m_Pane.m_strListFile);
    }
    // The tree as the same text.
    std::wstring Shown() { return TreeText(Tree()); }

    // Runs the command while a script answers its boxes in turn: with an input title the first
    // answer is the input box's (the typed name, or null to cancel), then each message box gets
    // its button. The texts of the message boxes shown.
    struct SAnswer
    {
        const wchar_t* input;
        int button;
    };
    std::vector<std::wstring> Run(UINT nCommand, const std::vector<SAnswer>& answers, int nInputTitle = 0)
    {
        return RunAction([this, nCommand] { m_Pane.SendMessage(WM_COMMAND, nCommand, 0); }, answers, nInputTitle);
    }
    std::vector<std::wstring> RunAction(const std::function<void()>& action, const std::vector<SAnswer>& answers,
                                        int nInputTitle = 0)
    {
        std::vector<std::wstring> shown;
        uitest::ModalScript script;
        const std::wstring caption = Text(1);
        const std::wstring title = nInputTitle != 0 ? Text(nInputTitle) : L"";
        for (size_t i = 0; i < answers.size(); ++i)
        {
            const SAnswer a = answers[i];
            if (i == 0 && nInputTitle != 0)
                AnswerInput(script, title, a.input);
            else
                AnswerBox(script, caption, a.button, shown);
        }
        script.Start();
        action();
        EXPECT_TRUE(script.Finished()) << script.Failure();
        return shown;
    }
    // The text is put into the edit as a whole and confirmed: no keys, so no focus is needed
    // while other programs on the display take the activation.
    static void AnswerInput(uitest::ModalScript& script, const std::wstring& title, const wchar_t* pszTyped)
    {
        const auto box = [title] { return uitest::FindTopLevel(nullptr, title.c_str()); };
        const auto edit = [box] { return box() != nullptr ? GetDlgItem(box(), CUIInputDlg::kEditId) : nullptr; };
        script.When("the input box", [box, edit] { return edit() != nullptr && IsWindowVisible(box()); },
                    [box, edit, pszTyped] {
                        if (pszTyped != nullptr)
                            SetWindowTextW(edit(), pszTyped);
                        uitest::PostButtonClick(box(), pszTyped != nullptr ? IDOK : IDCANCEL);
                    });
    }

    // Each box is a window of its own: the next step waits for a box other than the one answered.
    void AnswerBox(uitest::ModalScript& script, const std::wstring& caption, int nButton, std::vector<std::wstring>& shown)
    {
        const auto box = [this, caption] {
            const HWND h = uitest::FindTopLevel(nullptr, caption.c_str());
            return h != m_hAnswered ? h : nullptr;
        };
        script.When("a message box", [box] { return box() != nullptr; },
                    [this, box, nButton, &shown] {
                        const HWND hBox = box();
                        wchar_t szText[512] = {};
                        GetWindowTextW(uitest::FindDescendant(hBox, L"Static", nullptr), szText, 512);
                        shown.push_back(szText);
                        m_hAnswered = hBox;
                        uitest::PostButtonClick(hBox, nButton);
                    });
    }

    TestFolder m_Folder;
    CWnd m_Main;
    CPaneShell m_Shell;
    CTestPane m_Pane;
    std::unique_ptr<CSkinnedBoxes> m_pBoxes;
    HTREEITEM m_hDefault = nullptr;
    HWND m_hAnswered = nullptr;
    int m_nOldWidth = 200;
};

// New group and rename through the input box: empty and duplicate names refused with their
// messages, the default group not deleted; a new group goes after the selected one; every
// accepted change is in the list file at once.
TEST_F(PaneAudioTreeTest, GroupNamesAskedInTheInputBox)
{
    const HTREEITEM hLive = AddGroup(L"Live");
    HTREEITEM hAgain = hLive;
    CString strExists;
    strExists.Format(Text(401), L"LIVE");
    EXPECT_EQ(std::vector<std::wstring>{(LPCWSTR)strExists},
              RunAction([&] { hAgain = AddGroup(L" LIVE "); }, {{nullptr, IDOK}}));
    EXPECT_EQ(nullptr, hAgain) << "a duplicate in other letters";
    struct SCase
    {
        const char* label;
        HTREEITEM select;
        UINT command;
        int title;
        const wchar_t* typed;
        std::vector<std::wstring> messages;
        std::wstring shown;
    };
    const std::wstring def = Text(10);
    const SCase cases[] = {
        {"new, empty", m_hDefault, CPaneAudioTree::ID_NEW_GROUP, 340, L"  ", {Text(361)}, def + L"[]Live[]"},
        {"new, duplicate", m_hDefault, CPaneAudioTree::ID_NEW_GROUP, 340, L"live", {Text(195)}, def + L"[]Live[]"},
        {"new after the selected", m_hDefault, CPaneAudioTree::ID_NEW_GROUP, 340, L" Studio ", {}, def + L"[]Studio[]Live[]"},
        {"rename to its own name in other letters", hLive, CPaneAudioTree::ID_RENAME, 71, L"LIVE", {Text(195)},
         def + L"[]Studio[]Live[]"},
        {"rename, empty", hLive, CPaneAudioTree::ID_RENAME, 71, L"", {Text(361)}, def + L"[]Studio[]Live[]"},
        {"rename", hLive, CPaneAudioTree::ID_RENAME, 71, L"Stage", {}, def + L"[]Studio[]Stage[]"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        Tree().SelectItem(c.select);
        std::vector<SAnswer> answers = {{c.typed, IDOK}};
        for (size_t i = 0; i < c.messages.size(); ++i)
            answers.push_back({nullptr, IDOK});
        EXPECT_EQ(c.messages, Run(c.command, answers, c.title));
        EXPECT_EQ(c.shown, Shown());
        EXPECT_EQ(c.shown, ListFile()) << "written at once";
    }
    // The default group cannot be deleted; a group named after the program keeps its name (198).
    Tree().SelectItem(m_hDefault);
    EXPECT_EQ(std::vector<std::wstring>{Text(197)}, Run(CPaneAudioTree::ID_DELETE_GROUP, {{nullptr, IDOK}}));
    EXPECT_EQ(def + L"[]Studio[]Stage[]", ListFile());
    Tree().SelectItem(AddGroup(Text(1)));
    EXPECT_EQ(std::vector<std::wstring>{Text(198)}, Run(CPaneAudioTree::ID_RENAME, {{nullptr, IDOK}}));
    const std::wstring named = std::wstring(Text(1)) + L"[]";
    EXPECT_EQ(def + L"[]Studio[]Stage[]" + named, ListFile());
    // The command renames the default group like any other (its menus grey the entry out).
    Tree().SelectItem(m_hDefault);
    EXPECT_TRUE(Run(CPaneAudioTree::ID_RENAME, {{L"Everyday", IDOK}}, 71).empty());
    EXPECT_EQ(L"Everyday[]Studio[]Stage[]" + named, Shown());
    EXPECT_EQ(L"Everyday[]Studio[]Stage[]" + named, ListFile());
    EXPECT_TRUE(uitest::SaveScreenshot(m_Pane.m_hWnd, L"Veltaphon-pane"));
}

// Renaming an entry moves its file within its folder with the extension in lower case and
// follows a project open in the current view; a name taken by another file is refused (199).
TEST_F(PaneAudioTreeTest, RenameMovesTheProjectFile)
{
    const HTREEITEM hShow = AddProject(m_hDefault, L"Show.SPJ");
    AddProject(m_hDefault, L"Taken.spj");
    m_Shell.m_View.m_strPath = (m_Folder / L"Show.SPJ").c_str();
    Tree().SelectItem(hShow);
    EXPECT_EQ(std::vector<std::wstring>{Text(199)}, Run(CPaneAudioTree::ID_RENAME, {{L"Taken", IDOK}, {nullptr, IDOK}}, 71));
    EXPECT_TRUE(TestFolder::Exists(m_Folder / L"Show.SPJ"));

    Tree().SelectItem(hShow);
    EXPECT_TRUE(Run(CPaneAudioTree::ID_RENAME, {{L"Premiere", IDOK}}, 71).empty());
    const std::wstring moved = m_Folder / L"Premiere.spj";
    EXPECT_TRUE(TestFolder::Exists(moved));
    EXPECT_FALSE(TestFolder::Exists(m_Folder / L"Show.SPJ"));
    const CTreeData* node = (const CTreeData*)Tree().GetItemData(Tree().GetSelectedItem());
    EXPECT_EQ(CString(moved.c_str()), node->GetPath());
    EXPECT_EQ(CString(moved.c_str()), m_Shell.m_View.m_strPath);
    EXPECT_EQ(CString(L"Premiere.spj"), m_Shell.m_View.m_strTitle);
    EXPECT_EQ(std::wstring(Text(10)) + L"[Premiere;Taken;]", ListFile());
}

// Moving an entry into a group that lists the same file (399) moves nothing; into another group
// it moves. Groups move up and down but not past the ends; emptying keeps the group.
TEST_F(PaneAudioTreeTest, MovesAndEmptying)
{
    const HTREEITEM hA = AddGroup(L"A");
    const HTREEITEM hB = AddGroup(L"B");
    AddProject(hA, L"One.spj");
    const HTREEITEM hTwo = AddProject(hA, L"Two.spj");
    // The same file listed in B too, as another list may have it.
    SPrjEntry again;
    again.strName = L"Two";
    again.strPath = CString((m_Folder / L"TWO.spj").c_str());
    CTreeData* pAgain = ((CTreeData*)Tree().GetItemData(hB))->AddChildData(&again);
    Tree().SetItemData(Tree().InsertItem(L"Two", hB), (DWORD_PTR)pAgain);
    const std::wstring def = Text(10);

    Tree().SelectItem(hTwo);
    CString expected;
    expected.Format(Text(399), L"Two", L"B");
    EXPECT_EQ(std::vector<std::wstring>{(LPCWSTR)expected}, Run(CPaneAudioTree::ID_MOVE_TO_GROUP_FIRST + 2, {{nullptr, IDOK}}));
    Tree().SelectItem(hTwo);
    EXPECT_TRUE(Run(CPaneAudioTree::ID_MOVE_TO_GROUP_FIRST + 0, {}).empty());
    EXPECT_EQ(def + L"[Two;]A[One;]B[Two;]", ListFile());

    struct SCase
    {
        const char* label;
        const wchar_t* group;
        UINT command;
        std::wstring order;
    };
    const SCase cases[] = {
        {"first up", def.c_str(), CPaneAudioTree::ID_MOVE_GROUP_UP, def + L"[Two;]A[One;]B[Two;]"},
        {"last down", L"B", CPaneAudioTree::ID_MOVE_GROUP_DOWN, def + L"[Two;]A[One;]B[Two;]"},
        {"down", def.c_str(), CPaneAudioTree::ID_MOVE_GROUP_DOWN, L"A[One;]" + def + L"[Two;]B[Two;]"},
        {"up", L"B", CPaneAudioTree::ID_MOVE_GROUP_UP, L"A[One;]B[Two;]" + def + L"[Two;]"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        Tree().SelectItem(m_Pane.GetGroupItem(c.group));
        Run(c.command, {});
        EXPECT_EQ(c.order, Shown());
        EXPECT_EQ(c.order, ListFile());
        EXPECT_EQ(std::wstring(c.group), std::wstring(Tree().GetItemText(Tree().GetSelectedItem())));
    }

    Tree().SelectItem(m_Pane.GetGroupItem(L"A"));
    const std::vector<std::wstring> asked = Run(CPaneAudioTree::ID_EMPTY_GROUP, {{nullptr, IDYES}});
    ASSERT_EQ(1u, asked.size());
    EXPECT_EQ(std::wstring(Text(201)) + L"\xFF1A" + L"A", asked[0]);
    EXPECT_EQ(L"A[]B[Two;]" + def + L"[Two;]", ListFile());
    EXPECT_TRUE(TestFolder::Exists(m_Folder / L"One.spj")) << "the files stay";
}

// Deleting a file: a file the system will not delete keeps its entry (204); a file already gone
// loses its entry silently; a deleted file's entry goes.
TEST_F(PaneAudioTreeTest, DeletingFiles)
{
    const HTREEITEM hKept = AddProject(m_hDefault, L"Locked.spj");
    const HTREEITEM hGone = AddProject(m_hDefault, L"Gone.spj");
    const HTREEITEM hDone = AddProject(m_hDefault, L"Done.spj");
    SetFileAttributesW((m_Folder / L"Locked.spj").c_str(), FILE_ATTRIBUTE_READONLY);
    const std::wstring def = Text(10);
    struct SCase
    {
        const char* label;
        HTREEITEM item;
        const wchar_t* goneBefore;        // a file another program deleted meanwhile
        std::vector<std::wstring> after;  // texts after the question
        std::wstring list;
    };
    const SCase cases[] = {
        {"refused", hKept, nullptr, {Text(204)}, def + L"[Locked;Gone;Done;]"},
        {"already gone", hGone, L"Gone.spj", {}, def + L"[Locked;Done;]"},
        {"deleted", hDone, nullptr, {}, def + L"[Locked;]"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        if (c.goneBefore != nullptr)
        {
            ASSERT_TRUE(DeleteFileW((m_Folder / c.goneBefore).c_str()));
        }
        Tree().SelectItem(c.item);
        std::vector<SAnswer> answers = {{nullptr, IDOK}};
        for (size_t i = 0; i < c.after.size(); ++i)
            answers.push_back({nullptr, IDOK});
        const std::vector<std::wstring> shown = Run(CPaneAudioTree::ID_DELETE_FILE, answers);
        ASSERT_EQ(1 + c.after.size(), shown.size());
        EXPECT_EQ(0u, shown[0].find(Text(402)));
        EXPECT_EQ(c.after, std::vector<std::wstring>(shown.begin() + 1, shown.end()));
        EXPECT_EQ(c.list, ListFile());
        EXPECT_EQ(c.list, Shown());
    }
    EXPECT_TRUE(TestFolder::Exists(m_Folder / L"Locked.spj"));
    EXPECT_FALSE(TestFolder::Exists(m_Folder / L"Done.spj"));
    SetFileAttributesW((m_Folder / L"Locked.spj").c_str(), FILE_ATTRIBUTE_NORMAL);
}

// The pane's width stays within 150 and 600 while it is sized and is stored with the panes laid
// out anew; in the compact layout it is neither sized from its edge nor stored.
TEST_F(PaneAudioTreeTest, WidthKeptWithinBoundsAndStored)
{
    struct SCase
    {
        int asked;
        int kept;
    };
    const SCase cases[] = {{100, 150}, {320, 320}, {900, 600}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.asked);
        RECT rc = {0, 0, c.asked, 400};
        m_Pane.SendMessage(WM_SIZING, WMSZ_RIGHT, (LPARAM)&rc);
        EXPECT_EQ(c.kept, rc.right - rc.left);
        m_Pane.SetWindowPos(nullptr, 0, 0, rc.right - rc.left, 400, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
        EXPECT_EQ(c.kept, CSettingConfig::m_ConfigData.m_PanelWidth);
        ASSERT_FALSE(m_Shell.m_Widths.empty());
        EXPECT_EQ(c.kept, m_Shell.m_Widths.back());
        CRect rcTree;
        Tree().GetWindowRect(rcTree);
        EXPECT_EQ(c.kept - 2, rcTree.Width());
    }
    CRect rcPane;
    m_Pane.GetWindowRect(rcPane);
    const LPARAM edge = MAKELPARAM(rcPane.right - 1, rcPane.top + 50);
    EXPECT_EQ(HTRIGHT, m_Pane.SendMessage(WM_NCHITTEST, 0, edge));
    m_Shell.m_bCompact = TRUE;
    EXPECT_NE(HTRIGHT, m_Pane.SendMessage(WM_NCHITTEST, 0, edge));
    const size_t nLayouts = m_Shell.m_Widths.size();
    m_Pane.SetWindowPos(nullptr, 0, 0, 250, 400, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    EXPECT_EQ(600, CSettingConfig::m_ConfigData.m_PanelWidth);
    EXPECT_EQ(nLayouts, m_Shell.m_Widths.size());
    CRect rcTree;
    Tree().GetWindowRect(rcTree);
    EXPECT_EQ(250, rcTree.Width()) << "the whole width in the compact layout";
}
