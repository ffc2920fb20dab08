// The compact program's build of the project panes: every group opens expanded whatever their
// number, the group filled at creation too, and the panes' folders are the program's own.
#include <PaneHardPrj.h>
#include <PaneSoftPrj.h>
#include <algorithm>
#include "support/ProjectPaneRig.h"

using namespace prjpane;

// Provides a main window and a test folder with four project files. The pane's window comes only
// with Create, so that a test can first write the list file the pane is to read.
class CplPaneProjectTest : public ::testing::Test
{
protected:
    CplPaneProjectTest() : m_Folder(L"cplprjpane") {}
    void SetUp() override
    {
        LPCTSTR szClass = AfxRegisterWndClass(0, ::LoadCursor(NULL, IDC_ARROW), (HBRUSH)::GetStockObject(GRAY_BRUSH));
        ASSERT_TRUE(m_Main.CreateEx(WS_EX_TOOLWINDOW, szClass, L"QX47Cpl", WS_POPUP, 60, 60, 260, 400, NULL, NULL));
        m_Main.ShowWindow(SW_SHOWNA);
        for (const wchar_t* name : {L"A.hpj", L"B.hpj", L"C.hpj", L"D.hpj"})
            ASSERT_TRUE(TestFolder::WriteBytes(m_Folder / name, "VEK"));
    }
    void TearDown() override
    {
        // The pane goes first, being a child of m_Main. In a test that never called Create it has
        // no window, and DestroyWindow then does nothing.
        m_Pane.DestroyWindow();
        m_Main.DestroyWindow();
    }
    void Create()
    {
        // Both paths must point into the test folder before the window is created, because the
        // pane loads its groups during creation.
        m_Pane.m_strListFile = (m_Folder / L"PlgEffList.xml").c_str();
        m_Pane.m_strPaneFolder = m_Folder.Path().c_str();
        ASSERT_TRUE(m_Pane.Create(L"", WS_VISIBLE, CRect(0, 0, 240, 400), &m_Main, 43473));
    }
    // One flag for each root item, in the order shown, so a comparison checks the number of groups
    // as well as their state.
    std::vector<bool> ExpandedGroups()
    {
        std::vector<bool> expanded;
        for (HTREEITEM h = m_Pane.m_Tree.GetRootItem(); h != nullptr; h = m_Pane.m_Tree.GetNextSiblingItem(h))
            expanded.push_back((m_Pane.m_Tree.GetItemState(h, TVIS_EXPANDED) & TVIS_EXPANDED) != 0);
        return expanded;
    }

    TestFolder m_Folder;
    CWnd m_Main;
    CPaneHardPrj m_Pane;
};

TEST_F(CplPaneProjectTest, FoldersAreTheProgramsOwn)
{
    // Checked without calling Create, which would replace the folder set by the constructor.
    const CString strProgram = CTreeData::GetProgramFolder();
    EXPECT_EQ(strProgram + L"\\KXEffect", m_Pane.m_strPaneFolder);
    CPaneSoftPrj soft;
    EXPECT_EQ(strProgram + L"\\VSTEffect", soft.m_strPaneFolder);
    EXPECT_EQ(strProgram + L"\\VSTEffect.ebak", soft.GetFactoryArchive());
}

TEST_F(CplPaneProjectTest, FourGroupsOpenExpanded)
{
    std::vector<SGroup> groups;
    for (const wchar_t* name : {L"A", L"B", L"C", L"D"})
        groups.push_back({name, {{name, m_Folder / (std::wstring(name) + L".hpj")}}});
    ASSERT_TRUE(TestFolder::WriteBytes(m_Folder / L"PlgEffList.xml", ListXml({{L"KXEffect", groups}})));
    Create();
    EXPECT_EQ(std::vector<bool>(4, true), ExpandedGroups());
}

TEST_F(CplPaneProjectTest, TheGroupFilledAtCreationOpensExpanded)
{
    // The list holds one group without projects; the four .hpj files from SetUp are expected to
    // end up in it during creation.
    ASSERT_TRUE(TestFolder::WriteBytes(m_Folder / L"PlgEffList.xml", ListXml({{L"KXEffect", {{L"Only", {}}}}})));
    Create();
    EXPECT_EQ(std::vector<bool>{true}, ExpandedGroups());
    const std::wstring shown = TreeText(m_Pane.m_Tree);
    EXPECT_EQ(4, std::count(shown.begin(), shown.end(), L';')) << "the four projects scanned in";
}
