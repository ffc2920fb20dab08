// The plug-in manager on the test display, over a plug-in pane with its list file: the columns of
// each record, the start on the default list, the list commands answered in the skinned boxes,
// plug-in files checked by real loads in the engine of the dialog's kind, the context menus, and
// the scans of both kinds. Every change is looked for in the pane's tree and in the list file.
#include <gtest/gtest.h>
#include <DlgPlugInManage.h>
#include <EffPrjTreeData.h>
#include <LibraryTree.h>
#include <PaneAudioTree.h>
#include <SoftPluginTreeData.h>
#include <ViewEx.h>
#include <uitest/UiTest.h>
#include <shlobj.h>
#include <functional>
#include <memory>
#include "support/PrjFileRig.h"
#include "support/SkinnedBoxes.h"

namespace
{
// The channels text hangs on the unique ID: 100000 gives "n/n", any other number "2/2". The delay
// is the same 7 in each record, so a row that lost its delay column shows at once. Path and name
// must fit the record's fixed arrays, terminator included, because wcscpy_s does not cut a longer
// text.
PLUG_RECORD Record(const wchar_t* pszPath, const wchar_t* pszName, int nUniqueID, int nExamined, int nLoadable)
{
    PLUG_RECORD r;
    wcscpy_s(r.path, pszPath);
    wcscpy_s(r.name, pszName);
    wcscpy_s(r.channels, nUniqueID == 100000 ? L"n/n" : L"2/2");
    r.uniqueID = nUniqueID;
    r.examined = nExamined;
    r.loadable = nLoadable;
    r.delay = 7;
    return r;
}

// The VST plug-in pane as the concrete pane makes it; its scan is recorded, not carried out.
class CTestPluginPane : public CPaneAudioTree
{
public:
    CTestPluginPane() : CPaneAudioTree(50001)
    {
        // The root is of the same type that CreateTreeData() makes, and its name is the section
        // that ListFile() later asks the list file for.
        m_pRoot = new CSoftPluginTreeData;
        m_pRoot->m_strName = L"VSTPlugin";
    }
    CTreeData* CreateTreeData() override { return new CSoftPluginTreeData; }
    // Leaves one line per call, such as "Mine|C:\Chosen|KX|report": the group's caption, the
    // folder, the kind (any nKind but 0 is KX) and whether a summary was asked for. Nothing is
    // added to the tree, so a list stays as empty after a scan as it was before.
    void ScanFolder(HTREEITEM hGroup, CString strFolder, int nKind, BOOL bReport) override
    {
        // The joined CString is a temporary that lives to the end of this statement, by which time
        // the vector holds its own copy of the text.
        m_Scans.push_back((LPCWSTR)(m_Tree.GetItemText(hGroup) + L"|" + strFolder + (nKind ? L"|KX" : L"|VST") +
                                    (bReport ? L"|report" : L"")));
    }
    std::vector<std::wstring> m_Scans;
};

// Stands in for the current view, from which the dialog learns its kind: with "HardPlugIn" as the
// type the caption and the scans are those of KX, with the default "SoftPlugIn" those of VST.
class CKindView : public CViewEx
{
public:
    void CancelHandTool() override {}
    // Returns a reference, so the type has to be a member; a test changes the kind by assigning to
    // it before the dialog is made.
    CString& GetViewType() override { return m_strType; }
    SonaferDealEntry* GetDealEntry() override { return m_pEngine; }
    CString m_strType = L"SoftPlugIn";
    // Not owned: it points at the fixture's m_Vst, which must outlive the view.
    SonaferDealEntry* m_pEngine = nullptr;
};

// The system's folder and file dialogs answer with what the test queued.
class CScriptedManageDlg : public CDlgPlugInManage
{
public:
    using CDlgPlugInManage::CDlgPlugInManage;
    // What ChooseFolder() returns: 1 for a chosen folder, 0 for a dialog that was cancelled, which
    // passes silently, and any other value is the number of the text that tells why there is no
    // folder, such as 208.
    int m_nFolderAnswer = 0;
    CString m_strFolder;
    std::vector<std::wstring> m_Files;
    bool m_bSystemFolderBrowser = false;   // the real browser, driven by the test

protected:
    // Hands out the queued folder whatever the answer is, so a dialog that scanned without looking
    // at the returned value would leave an extra line in the pane's m_Scans.
    int ChooseFolder(CString& strFolder) override
    {
        if (m_bSystemFolderBrowser)
            return CDlgPlugInManage::ChooseFolder(strFolder);
        strFolder = m_strFolder;
        return m_nFolderAnswer;
    }
    // An empty queue counts as a cancelled file dialog. The queue is not used up, so a second
    // click gets the same files until the test sets others.
    BOOL ChoosePluginFiles(CStringArray& paths) override
    {
        for (const std::wstring& f : m_Files)
            paths.Add(f.c_str());
        return !m_Files.empty();
    }
};
} // namespace

// These column texts come from static functions, so they are tested without a window or a pane.
TEST(PlugInManageColumns, TextsFollowTheRecord)
{
    // A file name is shown when the path has both a backslash and a dot, and the dot may stand
    // anywhere: "C:\VST\Gain" gives nothing, while "C:\V.1\Gain" gives "Gain" although its dot
    // belongs to the folder.
    const struct
    {
        const wchar_t* path;
        const wchar_t* fileName;
    } names[] = {{L"C:\\VST\\Gain.dll", L"Gain.dll"}, {L"Gain.dll", L""}, {L"C:\\VST\\Gain", L""},
                 {L"C:\\V.1\\Gain", L"Gain"}};
    for (const auto& n : names)
        EXPECT_EQ(std::wstring(n.fileName), (LPCWSTR)CDlgPlugInManage::FileNameText(n.path)) << n.path;

    // The examined flag decides first: with 0 the text is 282 whatever the loadable flag says.
    // After an examination, loadable 1 gives 283 and 0 gives 284.
    const struct
    {
        int examined, loadable, text;
    } checks[] = {{0, 0, 282}, {0, 1, 282}, {1, 1, 283}, {1, 0, 284}};
    for (const auto& c : checks)
        EXPECT_EQ(std::wstring(Text(c.text)), (LPCWSTR)CDlgPlugInManage::CheckText(Record(L"", L"", 1, c.examined, c.loadable)));
    // Exactly -1 means that there is no unique ID and leaves the column blank; other negative
    // numbers are real IDs, as -5 shows.
    EXPECT_EQ(L"", std::wstring(CDlgPlugInManage::UniqueIDText(Record(L"", L"", -1, 0, 0))));
    EXPECT_EQ(L"-5", std::wstring(CDlgPlugInManage::UniqueIDText(Record(L"", L"", -5, 0, 0))));
}

// Each test fills the pane through AddGroup() and AddEntry(), then gives Run() a script that works
// the dialog while DoModal() blocks, and compares the dialog's rows with PaneTree() and
// ListFile(). The window helpers work on m_hDlg and so are usable only inside script steps.
class PlugInManageTest : public ::testing::Test
{
protected:
    PlugInManageTest() : m_Folder(L"manage"), m_Copies(m_Folder), m_Vst(nullptr, 0) {}

    void SetUp() override
    {
        // A plain popup is enough as the main window: it is the parent of the pane, the owner
        // given to the dialog and the window the skinned boxes are set up with.
        LPCTSTR szClass = AfxRegisterWndClass(0, ::LoadCursor(NULL, IDC_ARROW), (HBRUSH)::GetStockObject(GRAY_BRUSH));
        ASSERT_TRUE(m_Main.CreateEx(WS_EX_TOOLWINDOW, szClass, L"Veltaphon", WS_POPUP | WS_CLIPCHILDREN, 40, 40, 300,
                                    420, NULL, NULL));
        m_pBoxes.reset(new CSkinnedBoxes(m_Main.m_hWnd));
        ASSERT_TRUE(m_pBoxes->HasSkin());
        // The list file and the pane's folder both lie in the test's own folder, so saving a list
        // touches nothing outside it.
        m_Pane.m_strListFile = (m_Folder / L"PlgEffList.xml").c_str();
        m_Pane.m_strPaneFolder = m_Folder.Path().c_str();
        ASSERT_TRUE(m_Pane.Create(L"", WS_VISIBLE, CRect(0, 0, 220, 400), &m_Main, 43480));
        m_Main.ShowWindow(SW_SHOWNA);
        m_View.m_pEngine = &m_Vst;
    }
    // Runs also when an assertion in SetUp() failed, so some of the windows may not exist;
    // DestroyWindow() on a CWnd without a window just returns. The boxes are released while the
    // main window they were given still exists, and the main window goes last.
    void TearDown() override
    {
        m_Pane.DestroyWindow();
        m_pBoxes.reset();
        m_Main.DestroyWindow();
    }

    // Saves at once, so the list file knows the group before the dialog opens. Entries added
    // earlier are written by the same save.
    HTREEITEM AddGroup(const wchar_t* pszName)
    {
        const HTREEITEM h = m_Pane.InsertGroup(pszName, TVI_LAST, nullptr);
        m_Pane.SaveList();
        return h;
    }
    // Adds the record to the group's data and a tree item that points at that same data, since
    // PaneTree() reads the data and the pane shows the items. It does not save: a test that needs
    // the entry in the list file calls SaveList() afterwards. The group must be a valid item whose
    // data is a CTreeData.
    void AddEntry(HTREEITEM hGroup, const PLUG_RECORD& record)
    {
        CTreeData* pEntry = ((CTreeData*)m_Pane.m_Tree.GetItemData(hGroup))->AddChildData(&record);
        m_Pane.m_Tree.SetItemData(m_Pane.m_Tree.InsertItem(pEntry->GetName(), hGroup, TVI_LAST), (DWORD_PTR)pEntry);
    }
    // The section as the list file holds it: "group[entry;...]" in order.
    std::wstring ListFile()
    {
        // Read into a fresh root on each call, so the text shows what is on disk and not what the
        // pane holds in memory. "(none)" tells a section that could not be loaded from one that
        // has no groups, which gives an empty text.
        CSoftPluginTreeData root;
        if (!CTreeData::LoadFromXml(&root, m_Pane.m_strListFile, L"VSTPlugin"))
            return L"(none)";
        return Describe(root);
    }
    // Has the same form as ListFile(), so comparing the two shows that pane and file agree in
    // names and order.
    std::wstring PaneTree() { return Describe(*m_Pane.m_pRoot); }
    // A group "Mine" with the entry "Gain" followed by an empty group "Beta" gives
    // "Mine[Gain;]Beta[]". Only names are described; paths and figures are not compared this way.
    static std::wstring Describe(const CTreeData& root)
    {
        std::wstring text;
        for (int g = 0; g < root.GetChildCount(); ++g)
        {
            text += std::wstring(root.GetChildAt(g)->GetName()) + L"[";
            for (int i = 0; i < root.GetChildAt(g)->GetChildCount(); ++i)
                text += std::wstring(root.GetChildAt(g)->GetChildAt(i)->GetName()) + L";";
            text += L"]";
        }
        return text;
    }

    // Runs the dialog while the script's steps drive it; the dialog window is m_hDlg meanwhile.
    void Run(CScriptedManageDlg& dlg, const std::function<void(uitest::ModalScript&)>& steps)
    {
        // The whole script is laid down before DoModal(), which returns only when the dialog has
        // closed. What the steps capture by reference must therefore live until Run() returns.
        uitest::ModalScript script;
        // The condition also stores the window: m_hDlg is assigned on each try and stays null
        // until DoModal() has created the dialog. The later steps rely on this one having passed.
        script.When("the dialog", [this, &dlg] { return (m_hDlg = dlg.m_hWnd) != nullptr && IsWindowVisible(m_hDlg); },
                    [] {});
        steps(script);
        // Posted, not sent, so that this step has returned before the dialog starts to close.
        script.Then("close", [this] { ::PostMessageW(m_hDlg, WM_COMMAND, IDCANCEL, 0); });
        script.Start();
        dlg.DoModal();
        // A dialog that closed early would skip the expectations inside the remaining steps
        // without a word; this check turns that into a failure.
        EXPECT_TRUE(script.Finished()) << script.Failure();
    }
    // Clicks the button, then answers the message box that comes with its button; the text shown.
    void ClickAndAnswer(uitest::ModalScript& script, int nButton, int nAnswer, std::wstring& shown)
    {
        // Click and answer are separate steps because the message box runs its own modal loop
        // inside the button's handler. The text goes to the caller's string by reference, so that
        // string must outlive the run.
        script.Then("click", [this, nButton] { uitest::PostButtonClick(m_hDlg, nButton); });
        script.When("the box", [] { return uitest::FindTopLevel(nullptr, Text(1)) != nullptr; },
                    [nAnswer, &shown] {
                        // The box is known by its caption, text 1, and its message is read from
                        // its static control, cut at 511 characters.
                        const HWND hBox = uitest::FindTopLevel(nullptr, Text(1));
                        wchar_t szText[512] = {};
                        GetWindowTextW(uitest::FindDescendant(hBox, L"Static", nullptr), szText, 512);
                        shown = szText;
                        uitest::PostButtonClick(hBox, nAnswer);
                    });
        // Boxes share one caption, so without this wait the next step that looks for a box could
        // find the one just answered.
        script.When("the box is gone", [] { return uitest::FindTopLevel(nullptr, Text(1)) == nullptr; }, [] {});
    }
    HWND Lists() { return GetDlgItem(m_hDlg, CDlgPlugInManage::IDC_LISTS); }
    HWND Plugins() { return GetDlgItem(m_hDlg, CDlgPlugInManage::IDC_PLUGINS); }
    std::vector<std::wstring> ListRows()
    {
        // LB_GETTEXT takes no buffer size, so list names in these tests must stay below 128
        // characters.
        std::vector<std::wstring> rows;
        const int n = (int)SendMessageW(Lists(), LB_GETCOUNT, 0, 0);
        for (int i = 0; i < n; ++i)
        {
            wchar_t sz[128] = {};
            SendMessageW(Lists(), LB_GETTEXT, i, (LPARAM)sz);
            rows.push_back(sz);
        }
        return rows;
    }
    // Gives -1 (LB_ERR) when no row is selected.
    int Selected() { return (int)SendMessageW(Lists(), LB_GETCURSEL, 0, 0); }
    // The plug-in list's rows, columns joined with "|".
    std::vector<std::wstring> PluginRows()
    {
        // The seven columns are file name, check result, channels, delay, path, unique ID and
        // name, as in "Gain.dll|...|2/2|7|C:\VST\Gain.dll|1234|Gain". A blank column leaves two
        // bars side by side. Texts over 299 characters are cut by the buffer.
        std::vector<std::wstring> rows;
        const int n = ListView_GetItemCount(Plugins());
        for (int i = 0; i < n; ++i)
        {
            std::wstring row;
            for (int c = 0; c < 7; ++c)
            {
                wchar_t sz[300] = {};
                ListView_GetItemText(Plugins(), i, c, sz, 300);
                row += (c ? L"|" : L"") + std::wstring(sz);
            }
            rows.push_back(row);
        }
        return rows;
    }
    // The popup menu's items as "id:text", after which the menu is closed unchosen.
    static std::vector<std::wstring> TakeMenu()
    {
        std::vector<std::wstring> items;
        // "#32768" is the window class the system gives to popup menus; the menu handle is asked
        // from that window.
        const HWND hMenuWnd = uitest::FindTopLevel(L"#32768", nullptr);
        const HMENU hMenu = (HMENU)SendMessageW(hMenuWnd, 0x01E1 /* MN_GETHMENU */, 0, 0);
        // GetMenuItemCount() gives -1 for an invalid handle, so a menu that is not there yields an
        // empty list rather than a failure here.
        for (int i = 0; i < GetMenuItemCount(hMenu); ++i)
        {
            wchar_t sz[128] = {};
            GetMenuStringW(hMenu, i, sz, 128, MF_BYPOSITION);
            items.push_back(std::to_wstring(GetMenuItemID(hMenu, i)) + L":" + sz);
        }
        // EndMenu() closes the menu of the calling thread, which works because the step runs
        // inside the menu's own loop. No command results from it, so the tests post the menu's
        // command themselves.
        EndMenu();
        return items;
    }
    void SelectRow(int nRow)
    {
        // LB_SETCURSEL sends no notification to the parent. The selection change is therefore sent
        // by hand; without it the plug-in list would go on showing the former list.
        SendMessageW(Lists(), LB_SETCURSEL, nRow, 0);
        SendMessageW(m_hDlg, WM_COMMAND, MAKEWPARAM(CDlgPlugInManage::IDC_LISTS, LBN_SELCHANGE), (LPARAM)Lists());
    }

    // Without a backslash rfind() gives npos, and npos + 1 is 0, so the whole text comes back.
    static std::wstring NameOf(const std::wstring& path) { return path.substr(path.rfind(L'\\') + 1); }
    static HWND BrowserTree(HWND hBrowser) { return uitest::FindDescendant(hBrowser, WC_TREEVIEWW, nullptr); }
    static std::wstring ItemText(HWND hTree, HTREEITEM hItem)
    {
        wchar_t sz[MAX_PATH] = {};
        TVITEMW item = {};
        item.mask = TVIF_HANDLE | TVIF_TEXT;
        item.hItem = hItem;
        item.pszText = sz;
        item.cchTextMax = MAX_PATH;
        // A tree view may answer with a pointer to a text of its own instead of filling the
        // buffer. Such an answer, a null item and a failed query all give an empty text.
        return hItem != nullptr && SendMessageW(hTree, TVM_GETITEMW, 0, (LPARAM)&item) && item.pszText == sz ? sz : L"";
    }
    // The name of the folder chosen in the browser's tree.
    static std::wstring ChosenInTree(HWND hBrowser)
    {
        // With nothing selected the selection is null and the name is empty.
        const HWND hTree = BrowserTree(hBrowser);
        return ItemText(hTree, TreeView_GetSelection(hTree));
    }
    static bool Select(HWND hTree, HTREEITEM hItem)
    {
        // EnsureVisible gives 0 when it had no need to scroll, which is no failure; it is called
        // for its effect, and the result hangs on the item and on the selection.
        return hItem != nullptr && TreeView_EnsureVisible(hTree, hItem) >= 0 && TreeView_SelectItem(hTree, hItem);
    }
    // Opens the item and finds its child whose name passes the test.
    static HTREEITEM OpenedChild(HWND hTree, HTREEITEM hParent, const std::function<bool(const std::wstring&)>& fits)
    {
        // Expanding comes first, because the folder browser may fill in a folder's children only
        // when it is opened. Null when no child fits, which Select() accepts.
        TreeView_Expand(hTree, hParent, TVE_EXPAND);
        for (HTREEITEM h = TreeView_GetChild(hTree, hParent); h != nullptr; h = TreeView_GetNextSibling(hTree, h))
            if (fits(ItemText(hTree, h)))
                return h;
        return nullptr;
    }
    // The drive, shown as "label (C:)", lies one or two levels below the desktop.
    static void ChooseDrive(HWND hBrowser, const std::wstring& drive)
    {
        const HWND hTree = BrowserTree(hBrowser);
        const auto isDrive = [&drive](const std::wstring& name) {
            // For "C:" the last four characters must be "(C:)": "System (C:)" has 11 characters,
            // so the comparison starts at 7. The size check comes first because the subtraction
            // would wrap round on a shorter name.
            return name.size() >= drive.size() + 2 && name.compare(name.size() - drive.size() - 2, std::wstring::npos,
                                                                    L"(" + drive + L")") == 0;
        };
        const HTREEITEM hRoot = TreeView_GetRoot(hTree);
        // The root's own children are tried first, then the children of each of them, opened one
        // after another until the drive turns up. If it is not found, Select() gets null and
        // leaves the selection as it was.
        HTREEITEM hDrive = OpenedChild(hTree, hRoot, isDrive);
        for (HTREEITEM h = TreeView_GetChild(hTree, hRoot); hDrive == nullptr && h != nullptr;
             h = TreeView_GetNextSibling(hTree, h))
            hDrive = OpenedChild(hTree, h, isDrive);
        Select(hTree, hDrive);
    }
    // Opens the chosen folder and chooses its subfolder of that name, as a user's clicks would.
    static void ChooseSubfolder(HWND hBrowser, const std::wstring& name)
    {
        // Starts from the folder selected at the time, so the caller must wait until the level
        // above is selected. Letter case is ignored, as it is in Windows file names.
        const HWND hTree = BrowserTree(hBrowser);
        Select(hTree, OpenedChild(hTree, TreeView_GetSelection(hTree), [&name](const std::wstring& text) {
                   return _wcsicmp(text.c_str(), name.c_str()) == 0;
               }));
    }

    // Declared before m_Copies, which is built from it: members are made in the order of
    // declaration and destroyed in reverse, so the folder outlives the copies.
    TestFolder m_Folder;
    CRecorderCopies m_Copies;
    // Declared before m_View, which holds a pointer to it.
    SonaferDealEntry m_Vst;
    CWnd m_Main;
    std::unique_ptr<CSkinnedBoxes> m_pBoxes;
    CTestPluginPane m_Pane;
    CKindView m_View;
    // Set by the first step of Run() and not cleared afterwards, so it is stale once the dialog
    // has closed.
    HWND m_hDlg = nullptr;
};

// Rows find their lists by data: an unnamed list has no row, and the default list (the second
// row, third list) still shows its own plug-ins.
TEST_F(PlugInManageTest, StartsOnTheDefaultListWithItsColumns)
{
    const HTREEITEM hAlpha = AddGroup(L"Alpha");
    AddEntry(hAlpha, Record(L"C:\\VST\\Alpha.dll", L"Alpha", 11, 1, 1));
    // This group stands at index 1 of the pane but has no row. A manager that took row 1 for group
    // 1 would show "Hidden" where the default list's plug-ins belong.
    const HTREEITEM hUnnamed = AddGroup(L"Unnamed");
    ((CTreeData*)m_Pane.m_Tree.GetItemData(hUnnamed))->SetName(L"");
    AddEntry(hUnnamed, Record(L"C:\\VST\\Hidden.dll", L"Hidden", 12, 1, 1));
    const HTREEITEM hDefault = AddGroup(Text(10));
    // The four records cover the column cases: a plug-in that passed, one that failed and has no
    // ID, one with "n/n" channels, and one not examined whose path has no folder and so no file
    // name.
    AddEntry(hDefault, Record(L"C:\\VST\\Gain.dll", L"Gain", 1234, 1, 1));
    AddEntry(hDefault, Record(L"C:\\VST\\Broken.dll", L"Broken", -1, 1, 0));
    AddEntry(hDefault, Record(L"C:\\VST\\DaLoader501.dll", L"DaLoader501", 100000, 1, 1));
    AddEntry(hDefault, Record(L"NoFolder", L"Fresh", -1, 0, 0));

    CScriptedManageDlg dlg(&m_View, &m_Pane, &m_Main);
    Run(dlg, [this](uitest::ModalScript& script) {
        script.Then("check", [this] {
            wchar_t szCaption[64] = {};
            GetWindowTextW(m_hDlg, szCaption, 64);
            EXPECT_EQ(std::wstring(Text(460)), szCaption);
            EXPECT_EQ((std::vector<std::wstring>{L"Alpha", Text(10)}), ListRows());
            // Row 1 is the default list, chosen at the start although "Alpha" stands before it.
            EXPECT_EQ(1, Selected());
            const std::wstring passed = Text(283), failed = Text(284), never = Text(282);
            EXPECT_EQ((std::vector<std::wstring>{L"Gain.dll|" + passed + L"|2/2|7|C:\\VST\\Gain.dll|1234|Gain",
                                                 L"Broken.dll|" + failed + L"|2/2|7|C:\\VST\\Broken.dll||Broken",
                                                 L"DaLoader501.dll|" + passed +
                                                     L"|n/n|7|C:\\VST\\DaLoader501.dll|100000|DaLoader501",
                                                 L"|" + never + L"|2/2|7|NoFolder||Fresh"}),
                      PluginRows());
            wchar_t szHeading[64] = {};
            LVCOLUMNW column = {};
            column.mask = LVCF_TEXT | LVCF_WIDTH;
            column.pszText = szHeading;
            column.cchTextMax = 64;
            // Column 4 is the path, the widest text of a row.
            ListView_GetColumn(Plugins(), 4, &column);
            EXPECT_EQ(std::wstring(Text(279)), szHeading);
            EXPECT_EQ(320, column.cx);
            EXPECT_TRUE(ListView_GetExtendedListViewStyle(Plugins()) & LVS_EX_FULLROWSELECT);
            // Alpha has one plug-in against the four of the default list, so the count shows that
            // the rows were replaced and not added to.
            SelectRow(0);
            EXPECT_EQ(1u, PluginRows().size());
            SelectRow(1);
            // Lets the waiting paint messages through, so the picture shows the list just
            // selected.
            uitest::PumpPending();
            EXPECT_TRUE(uitest::SaveScreenshot(m_hDlg, L"Veltaphon-manager"));
        });
    });
}

// The dialog is wider than an 800 x 600 main window: it opens centred on that window and wholly
// on the screen, so neither of its sides hangs past the main window more than the other.
TEST_F(PlugInManageTest, OpensCentredOnAnEightHundredPixelMainWindow)
{
    AddGroup(Text(10));
    const CRect rcMain(240, 100, 1040, 700);
    // Replaces the 300 x 420 window of SetUp() with one of 800 x 600 whose centre is (640, 400).
    m_Main.SetWindowPos(nullptr, rcMain.left, rcMain.top, rcMain.Width(), rcMain.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    CRect rcDlg;
    CScriptedManageDlg dlg(&m_View, &m_Pane, &m_Main);
    Run(dlg, [&](uitest::ModalScript& script) {
        // The rectangle has to be taken while the dialog is open; the window no longer exists when
        // Run() returns.
        script.Then("placed", [&] {
            ::GetWindowRect(m_hDlg, rcDlg);
            EXPECT_TRUE(uitest::SaveScreenshot(::GetDesktopWindow(), L"Veltaphon-manager-placed"));
        });
    });
    SCOPED_TRACE(testing::Message() << "dialog " << rcDlg.left << "," << rcDlg.top << " - " << rcDlg.right << ","
                                    << rcDlg.bottom);
    // Guards the premise of the test: with a narrower dialog the case of a dialog hanging over
    // both sides would not be tested.
    EXPECT_GT(rcDlg.Width(), rcMain.Width()) << "the template is no longer wider than the main window";
    // One pixel is allowed because half of an odd width or height is rounded.
    EXPECT_NEAR(rcMain.CenterPoint().x, rcDlg.CenterPoint().x, 1);
    EXPECT_NEAR(rcMain.CenterPoint().y, rcDlg.CenterPoint().y, 1);
    EXPECT_GE(rcDlg.left, 0);
    EXPECT_LE(rcDlg.right, ::GetSystemMetrics(SM_CXSCREEN));
}

// One session of the dialog goes through new, move, delete and clear, each step building on the
// rows the one before left. The box texts are collected during the run and compared after it.
TEST_F(PlugInManageTest, ListCommandsChangeThePaneAndTheListFile)
{
    AddGroup(Text(10));
    const HTREEITEM hMine = AddGroup(L"Mine");
    // The list file keeps only entries whose files exist.
    const std::wstring gain = m_Folder / L"Gain.dll";
    ASSERT_TRUE(TestFolder::WriteBytes(gain, "MZ"));
    AddEntry(hMine, Record(gain.c_str(), L"Gain", 1234, 1, 1));
    // AddEntry() has not written the entry, and the first comparison with the list file expects
    // "Mine[Gain;]".
    m_Pane.SaveList();
    const std::wstring def = Text(10);
    // One text for each ClickAndAnswer() below, in order; the steps hold references to these
    // strings until Run() returns.
    std::wstring shown[6];

    CScriptedManageDlg dlg(&m_View, &m_Pane, &m_Main);
    Run(dlg, [&](uitest::ModalScript& script) {
        // New list, named in the skinned input box.
        script.Then("new", [this] { uitest::PostButtonClick(m_hDlg, CDlgPlugInManage::IDC_NEW_LIST); });
        script.When("the input box", [] { return uitest::FindTopLevel(nullptr, Text(340)) != nullptr; }, [] {
            const HWND hBox = uitest::FindTopLevel(nullptr, Text(340));
            // The spaces round the name must be trimmed: the pane and the file are expected to
            // hold "Beta".
            SetWindowTextW(GetDlgItem(hBox, CUIInputDlg::kEditId), L"  Beta ");
            uitest::PostButtonClick(hBox, IDOK);
        });
        script.When("Beta listed", [this] { return ListRows().size() == 3; }, [&] {
            // The new list comes last and is selected, row 2 of three.
            EXPECT_EQ(2, Selected());
            EXPECT_EQ(def + L"[]Mine[Gain;]Beta[]", PaneTree());
            EXPECT_EQ(PaneTree(), ListFile());
            // Move up on the first row and down on the last change nothing.
            SelectRow(0);
            // Moving opens no box, so the command can be sent and its effect is complete on the
            // next line.
            SendMessageW(m_hDlg, WM_COMMAND, CDlgPlugInManage::IDC_MOVE_UP, 0);
            SelectRow(2);
            SendMessageW(m_hDlg, WM_COMMAND, CDlgPlugInManage::IDC_MOVE_DOWN, 0);
            EXPECT_EQ(def + L"[]Mine[Gain;]Beta[]", ListFile());
            SelectRow(1);
            // "Mine" goes from row 1 to row 0 and the selection goes with it, which the next
            // checks confirm in the rows, the plug-ins and the file.
            SendMessageW(m_hDlg, WM_COMMAND, CDlgPlugInManage::IDC_MOVE_UP, 0);
            EXPECT_EQ((std::vector<std::wstring>{L"Mine", def, L"Beta"}), ListRows());
            EXPECT_EQ(0, Selected());
            EXPECT_EQ(1u, PluginRows().size()) << "the moved list stays shown";
            EXPECT_EQ(L"Mine[Gain;]" + def + L"[]Beta[]", ListFile());
            // Row 1 is now the default list. Deleting it is refused with text 197, a box with
            // nothing to decide, hence IDOK as its answer.
            SelectRow(1);
        });
        ClickAndAnswer(script, CDlgPlugInManage::IDC_DELETE_LIST, IDOK, shown[0]);
        script.Then("select Mine", [this] { SelectRow(0); });
        // Answered with No first and then with Yes. The question coming a second time and the
        // check after it show that the list is emptied by the Yes.
        ClickAndAnswer(script, CDlgPlugInManage::ID_CLEAR_LIST, IDNO, shown[1]);
        ClickAndAnswer(script, CDlgPlugInManage::ID_CLEAR_LIST, IDYES, shown[2]);
        script.Then("emptied", [&] {
            EXPECT_TRUE(PluginRows().empty());
            EXPECT_EQ(L"Mine[]" + def + L"[]Beta[]", ListFile());
            // Beta, an empty list that is not the default one, can be deleted after the question
            // of text 405.
            SelectRow(2);
        });
        ClickAndAnswer(script, CDlgPlugInManage::IDC_DELETE_LIST, IDYES, shown[3]);
        script.Then("deleted", [&] {
            EXPECT_EQ((std::vector<std::wstring>{L"Mine", def}), ListRows());
            EXPECT_EQ(1, Selected()) << "the row before the deleted last row";
            EXPECT_EQ(L"Mine[]" + def + L"[]", ListFile());
            EXPECT_EQ(PaneTree(), ListFile());
            // Takes the selection away, so that the next two commands meet a dialog with no list
            // selected: deleting then gives text 207 and adding a plug-in text 210.
            SendMessageW(Lists(), LB_SETCURSEL, (WPARAM)-1, 0);
        });
        ClickAndAnswer(script, CDlgPlugInManage::IDC_DELETE_LIST, IDOK, shown[4]);
        ClickAndAnswer(script, CDlgPlugInManage::IDC_ADD_PLUGIN, IDOK, shown[5]);
    });
    EXPECT_EQ(std::wstring(Text(197)), shown[0]);
    EXPECT_EQ(std::wstring(Text(201)), shown[1]);
    EXPECT_EQ(std::wstring(Text(405)), shown[3]);
    EXPECT_EQ(std::wstring(Text(207)), shown[4]);
    EXPECT_EQ(std::wstring(Text(210)), shown[5]);
}

// Files are checked by real loads in the VST engine (the dialog's kind): plug-ins are listed with
// their figures, a file that is no plug-in is passed over, a unique ID already listed is named.
TEST_F(PlugInManageTest, AddedPluginsAreCheckedAndRemovedByMenu)
{
    AddGroup(Text(10));
    AddGroup(L"Other");
    // 0x41414141 is 1094795585 in decimal, the number seen below in the file name, the unique ID
    // and the plug-in's name. The second copy has another ID, so the two do not count as
    // duplicates.
    const std::wstring a = m_Copies.Make(0x41414141, 2, 2, 6);
    const std::wstring b = m_Copies.Make(0x42424242, 1, 1, 1);
    const std::wstring junk = m_Folder / L"NotAPlugin.dll";
    ASSERT_TRUE(TestFolder::WriteBytes(junk, "MZ but nothing more"));
    std::wstring shown;
    std::vector<std::wstring> plugMenu, listMenu;

    CScriptedManageDlg dlg(&m_View, &m_Pane, &m_Main);
    // The order matters: the junk file stands between two plug-ins, so passing it over must not
    // end the loop, and the second "a" comes when the first is already listed. Just one box is
    // answered, the one that names the duplicate.
    dlg.m_Files = {a, junk, b, a};
    Run(dlg, [&](uitest::ModalScript& script) {
        ClickAndAnswer(script, CDlgPlugInManage::IDC_ADD_PLUGIN, IDOK, shown);
        script.Then("listed", [&] {
            const std::wstring passed = Text(283);
            EXPECT_EQ((std::vector<std::wstring>{
                          L"Rec1094795585.dll|" + passed + L"|2/6|0|" + a + L"|1094795585|Rec1094795585",
                          L"Rec1111638594.dll|" + passed + L"|1/1|0|" + b + L"|1111638594|Rec1111638594"}),
                      PluginRows());
            EXPECT_EQ(std::wstring(Text(10)) + L"[Rec1094795585;Rec1111638594;]Other[]", ListFile());
            EXPECT_EQ(PaneTree(), ListFile());
            EXPECT_EQ(4u, TreeView_GetCount(m_Pane.m_Tree.m_hWnd)) << "two lists and two entries";
            // The same file is welcome in another list.
            SelectRow(1);
            // The queue is changed while the dialog runs; the click that follows reads it anew. A
            // unique ID counts as a duplicate within one list, so "a" is taken here without a box.
            dlg.m_Files = {a};
            uitest::PostButtonClick(m_hDlg, CDlgPlugInManage::IDC_ADD_PLUGIN);
        });
        script.When("added to Other", [this] { return PluginRows().size() == 1; }, [this] {
            SelectRow(0);
            // Row 1 of the default list is the second plug-in, the one the menu command is to
            // remove.
            ListView_SetItemState(Plugins(), 1, LVIS_SELECTED, LVIS_SELECTED);
            // The list view's own notification of a right click, posted so the menu's loop runs
            // the script's next steps.
            static NMHDR s_nm;
            // Static because the posted message carries only a pointer, and it is handled after
            // this step has returned, when a local would be gone.
            s_nm = {Plugins(), (UINT_PTR)CDlgPlugInManage::IDC_PLUGINS, (UINT)NM_RCLICK};
            ::PostMessageW(m_hDlg, WM_NOTIFY, s_nm.idFrom, (LPARAM)&s_nm);
        });
        script.When("the plug-in menu", [] { return uitest::FindTopLevel(L"#32768", nullptr) != nullptr; },
                    [&] { plugMenu = TakeMenu(); });
        // The menu was closed without a choice, so its command is posted here, once the menu's
        // loop has ended.
        script.When("menu closed", [] { return uitest::FindTopLevel(L"#32768", nullptr) == nullptr; },
                    [this] { ::PostMessageW(m_hDlg, WM_COMMAND, CDlgPlugInManage::ID_REMOVE, 0); });
        script.When("removed", [this] { return PluginRows().size() == 1; }, [&] {
            // Only the selected row went; the entry in the other list has the same unique ID as
            // the one that stays and is untouched.
            EXPECT_EQ(std::wstring(Text(10)) + L"[Rec1094795585;]Other[Rec1094795585;]", ListFile());
            RECT rc = {};
            // Gives the rectangle of row 1 in the list box's own coordinates, which WM_RBUTTONUP
            // also uses. Row 0 is selected at this moment, so the next step can tell that the
            // right click moved the selection.
            SendMessageW(Lists(), LB_GETITEMRECT, 1, (LPARAM)&rc);
            ::PostMessageW(Lists(), WM_RBUTTONUP, 0, MAKELPARAM(rc.left + 5, rc.top + 2));
        });
        script.When("the list menu", [] { return uitest::FindTopLevel(L"#32768", nullptr) != nullptr; }, [&] {
            EXPECT_EQ(1, Selected()) << "the row under the pointer";
            listMenu = TakeMenu();
        });
        // The same command that removed a plug-in after the plug-in menu now deletes the list
        // after the list menu, and this time a question comes first.
        script.When("menu closed", [] { return uitest::FindTopLevel(L"#32768", nullptr) == nullptr; },
                    [this] { ::PostMessageW(m_hDlg, WM_COMMAND, CDlgPlugInManage::ID_REMOVE, 0); });
        script.When("the question", [] { return uitest::FindTopLevel(nullptr, Text(1)) != nullptr; },
                    [] { uitest::PostButtonClick(uitest::FindTopLevel(nullptr, Text(1)), IDYES); });
        script.When("list deleted", [this] { return ListRows().size() == 1; },
                    [this] { EXPECT_EQ(std::wstring(Text(10)) + L"[Rec1094795585;]", ListFile()); });
    });
    CString strExpected;
    // Text 191 is a format that takes the path of the duplicate file.
    strExpected.Format(Text(191), a.c_str());
    EXPECT_EQ((LPCWSTR)strExpected, shown);
    EXPECT_EQ((std::vector<std::wstring>{std::to_wstring(CDlgPlugInManage::ID_REMOVE) + L":" + std::wstring(Text(285))}), plugMenu);
    EXPECT_EQ((std::vector<std::wstring>{std::to_wstring(CDlgPlugInManage::ID_REMOVE) + L":" + std::wstring(Text(228)),
                                         std::to_wstring(CDlgPlugInManage::ID_CLEAR_LIST) + L":" + std::wstring(Text(229))}),
              listMenu);
}

// The KX kind: its caption, the pane's own folder scanned into the default list (made at the end
// when missing; the list file is the scan's to write), a chosen folder scanned into the selected
// list with a summary, and the reasons for no folder.
TEST_F(PlugInManageTest, ScansOfTheKxKind)
{
    AddGroup(L"Mine");
    // Set before the dialog is made. The engine stays the same, which does no harm here as the
    // pane records its scans and loads nothing.
    m_View.m_strType = L"HardPlugIn";
    std::wstring shown;
    CScriptedManageDlg dlg(&m_View, &m_Pane, &m_Main);
    Run(dlg, [&](uitest::ModalScript& script) {
        script.Then("scan all", [&] {
            wchar_t szCaption[64] = {};
            GetWindowTextW(m_hDlg, szCaption, 64);
            EXPECT_EQ(std::wstring(Text(459)), szCaption);
            // Can be sent rather than posted, since the recorded scan returns at once and no box
            // opens.
            SendMessageW(m_hDlg, WM_COMMAND, CDlgPlugInManage::IDC_SCAN_ALL, 0);
            EXPECT_EQ((std::vector<std::wstring>{L"Mine", Text(10)}), ListRows());
            EXPECT_EQ(1, Selected());
            EXPECT_EQ(L"Mine[]" + std::wstring(Text(10)) + L"[]", PaneTree());
            EXPECT_EQ(L"Mine[]", ListFile()) << "the dialog itself writes no list file";
            SelectRow(0);
            // The three answers in turn: 1 scans the folder into "Mine", 0 does nothing, and 208
            // is left for the click below, which is a step of its own because it opens a box.
            dlg.m_nFolderAnswer = 1;
            dlg.m_strFolder = L"C:\\Chosen";
            SendMessageW(m_hDlg, WM_COMMAND, CDlgPlugInManage::IDC_ADD_FOLDER, 0);
            dlg.m_nFolderAnswer = 0;
            SendMessageW(m_hDlg, WM_COMMAND, CDlgPlugInManage::IDC_ADD_FOLDER, 0);
            dlg.m_nFolderAnswer = 208;
        });
        ClickAndAnswer(script, CDlgPlugInManage::IDC_ADD_FOLDER, IDOK, shown);
    });
    EXPECT_EQ(std::wstring(Text(208)), shown);
    // Two scans for four commands: the pane's own folder without a summary, then the chosen folder
    // with one. The cancelled and the refused choice left no line although the folder was still
    // queued.
    EXPECT_EQ((std::vector<std::wstring>{std::wstring(Text(10)) + L"|" + std::wstring(m_Folder.Path()) + L"|KX",
                                         L"Mine|C:\\Chosen|KX|report"}),
              m_Pane.m_Scans);
}

// A folder deeper than the old MAX_PATH limit chosen in the system's folder browser: the pane
// scans that folder itself, or the manager refuses with text 208; no cut path reaches the scan.
TEST_F(PlugInManageTest, LongFolderFromTheBrowserIsScannedWholeOrRefused)
{
    // The shell lists the subfolders of a folder whose path is within the old limit: the last
    // folder below such a one takes the name that brings its path to 305 characters.
    std::wstring folder = m_Folder.Path();
    // Each level is remembered, so that they can be removed one by one at the end.
    std::vector<std::wstring> levels;
    for (int i = 0; folder.size() < 305; ++i)
    {
        // The room left for the next name after its backslash. With a start of 60 characters the
        // paths grow by 50 a level, to 110, 160 and 210; then 94 are left.
        const size_t nLeft = 305 - folder.size() - 1;
        const bool bLast = folder.size() > 200 || nLeft < 80;
        // "Plugins", one digit and "-" make 9 characters, so the last name gets nLeft - 9 more and
        // the path ends at exactly 305. The other names have 40 more. The filling letter changes
        // with each level, so no two names are alike.
        folder += L"\\Plugins" + std::to_wstring(i) + L"-" + std::wstring(bLast ? nLeft - 9 : 40, L'a' + i);
        levels.push_back(folder);
        // The "\\?\" prefix lifts the MAX_PATH limit, without which a folder this deep could not
        // be created.
        ASSERT_TRUE(CreateDirectoryW((L"\\\\?\\" + folder).c_str(), nullptr)) << GetLastError();
    }
    ASSERT_EQ(305u, folder.size());
    const std::wstring ownName = NameOf(folder);
    AddGroup(L"Mine");
    std::wstring shown;
    std::wstring chosenText;
    HWND hBrowser = nullptr;
    const auto browser = [&] {
        const HWND h = uitest::FindTopLevel(L"#32770", nullptr, m_hDlg);
        // "#32770" is the class of any standard dialog, so the browser is told apart by a child
        // window that shows text 403.
        return h != nullptr && uitest::FindDescendant(h, nullptr, Text(403)) != nullptr ? h : HWND(nullptr);
    };
    CScriptedManageDlg dlg(&m_View, &m_Pane, &m_Main);
    // From here ChooseFolder() runs the real browser, and the queued folder and answer are not
    // used.
    dlg.m_bSystemFolderBrowser = true;
    Run(dlg, [&](uitest::ModalScript& script) {
        script.Then("add from folder", [&] {
            SelectRow(0);
            uitest::PostButtonClick(m_hDlg, CDlgPlugInManage::IDC_ADD_FOLDER);
        });
        // The user walks down the browser's tree from the drive, one folder at a time.
        script.When("the browser", [&] { return (hBrowser = browser()) != nullptr; },
                    [&] { ChooseDrive(hBrowser, folder.substr(0, 2)); });
        std::wstring shownName = L"(" + folder.substr(0, 2) + L")";
        // Adds one step for each folder of the path while the script is being built; none of them
        // runs before the dialog is open.
        for (size_t pos = folder.find(L'\\'); pos != std::wstring::npos; pos = folder.find(L'\\', pos + 1))
        {
            // For the last folder the inner find() gives npos, and the huge count that results is
            // cut by substr() to the end of the path.
            const std::wstring name = folder.substr(pos + 1, folder.find(L'\\', pos + 1) - pos - 1);
            // Waiting for the level above is needed because ChooseSubfolder() starts from the
            // selected folder. The names are captured by value, as they change with each turn of
            // the loop, and the browser's window by reference, as it is known only during the run.
            script.When("the folder above is chosen",
                        [&, shownName] {
                            const std::wstring chosen = ChosenInTree(hBrowser);
                            // Compares the end of the text, since a drive is shown with its label
                            // before "(C:)".
                            return chosen.size() >= shownName.size() &&
                                   chosen.compare(chosen.size() - shownName.size(), std::wstring::npos, shownName) == 0;
                        },
                        [&, name] { ChooseSubfolder(hBrowser, name); });
            shownName = name;
        }
        // The condition also keeps the last name seen, so the check after the run can show how far
        // the tree was followed.
        script.When("the long folder is chosen", [&] { return (chosenText = ChosenInTree(hBrowser)) == ownName; },
                    [&] {
                        uitest::PumpPending();
                        EXPECT_TRUE(uitest::SaveScreenshot(hBrowser, L"Veltaphon-manager-long-folder"));
                        uitest::PostButtonClick(hBrowser, IDOK);
                    });
        script.When("scanned or refused",
                    [&] { return !m_Pane.m_Scans.empty() || uitest::FindTopLevel(nullptr, Text(1)) != nullptr; },
                    [&] {
                        const HWND hBox = uitest::FindTopLevel(nullptr, Text(1));
                        // No box means that the scan was recorded; the text then stays empty,
                        // which selects the check made after the run.
                        if (hBox == nullptr)
                            return;
                        wchar_t sz[512] = {};
                        GetWindowTextW(uitest::FindDescendant(hBox, L"Static", nullptr), sz, 512);
                        shown = sz;
                        EXPECT_TRUE(uitest::SaveScreenshot(hBox, L"Veltaphon-manager-long-folder-refused"));
                        uitest::PostButtonClick(hBox, IDOK);
                    });
        // Run() adds its closing step after this one, and the dialog should not be told to close
        // while a box is still open over it.
        script.When("no box", [] { return uitest::FindTopLevel(nullptr, Text(1)) == nullptr; }, [] {});
    });
    // Deepest first, because RemoveDirectoryW() takes only empty folders, and with the same prefix
    // that was needed to make them.
    for (auto level = levels.rbegin(); level != levels.rend(); ++level)
        RemoveDirectoryW((L"\\\\?\\" + *level).c_str());
    EXPECT_EQ(ownName, chosenText) << "the browser's tree reached the long folder";
    // The recorded line must hold all 305 characters of the folder, so a path cut at the old limit
    // would fail the comparison.
    if (shown.empty())
        EXPECT_EQ((std::vector<std::wstring>{L"Mine|" + folder + L"|VST|report"}), m_Pane.m_Scans);
    else
        EXPECT_EQ(Text(208), shown) << "refused, with no scan";
    // A refusal must not come together with a scan.
    EXPECT_TRUE(m_Pane.m_Scans.empty() || shown.empty());
}
