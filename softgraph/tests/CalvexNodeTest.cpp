// The two ASIO nodes on the canvas: they stay through select all and delete, are never copied or
// counted as plug-ins, get no menu entries, and a double click asks the view for their channel
// dialog; a plug-in without an editor says so in the plain message box.
#include "SoftCanvasFixture.h"
#include "CanvasFixture.h"
#include "GraphHelpers.h"
#include "uitest/MessagePump.h"

TEST_F(SoftCanvasTest, SelectAllThenDeleteLeavesBothNodesDeselected)
{
    CSmpEffect* a = DragInGain(CPoint(200, 60), 1.0f);
    CSmpEffect* b = DragInGain(CPoint(380, 60), 1.0f);
    ASSERT_TRUE(a && b);
    DrawLink(In(), 0, a, 0);
    DrawLink(a, 0, b, 0);
    DrawLink(b, 0, Out(), 0);
    m_Log.Take();

    EXPECT_EQ(1, H().m_Calvex.OnCommand(ID_CALVEX_SELECT_ALL, 0));
    PluginState state;
    H().m_Calvex.CheckPluginState(state);
    EXPECT_EQ(2, state.nPlugins);
    EXPECT_EQ(2, state.nNodes) << "the nodes count only as nodes";
    EXPECT_EQ(6, state.nLines);
    EXPECT_EQ(0, H().m_Calvex.OnUpdateEditSelectAll(nullptr)) << "everything is selected";

    const int n1026 = H().UndoStateMessages();
    EXPECT_EQ(1, H().m_Calvex.OnCommand(ID_CALVEX_DELETE, 0));
    EXPECT_EQ(n1026 + 1, H().UndoStateMessages());
    EXPECT_EQ((std::vector<std::string>{"stop", "start(1)"}), m_Log.Take());
    ASSERT_EQ(2, Graph().GetCount());
    EXPECT_TRUE(In() && Out());
    EXPECT_EQ(0, H().Selection().GetCount());
    EXPECT_TRUE(Links().empty());
    ExpectOutputLevel(0, "nothing reaches the output");

    // The nodes alone cannot be deleted.
    ClickBox(In());
    ASSERT_EQ(1, H().Selection().GetCount());
    EXPECT_EQ(0, H().m_Calvex.OnUpdateEditDelete(nullptr));
    H().m_Calvex.OnCommand(ID_CALVEX_DELETE, 0);
    EXPECT_EQ(2, Graph().GetCount());
}

// Whether everything is selected leaves the ASIO nodes out: every plug-in and every link selected
// by a rubber band is everything (select all, which takes the nodes too, is everything as well).
TEST_F(SoftCanvasTest, EverythingSelectedLeavesTheNodesOut)
{
    CSmpEffect* a = DragInGain(CPoint(200, 60), 1.0f);
    CSmpEffect* b = DragInGain(CPoint(380, 60), 1.0f);
    ASSERT_TRUE(a && b);
    DrawLink(a, 0, b, 0);
    ClickBox(a);
    EXPECT_EQ(1, H().m_Calvex.OnUpdateEditSelectAll(nullptr)) << "b and the link are not selected";

    const CRect around = GraphKit::HitRect(*a) | GraphKit::HitRect(*b);
    ASSERT_TRUE(Mouse().MoveToCanvas(CPoint(around.left - 15, around.top - 15)));
    ASSERT_TRUE(Mouse().LeftDown());
    ASSERT_TRUE(Mouse().DragToCanvas(CPoint(around.right + 15, around.bottom + 15)));
    ASSERT_TRUE(Mouse().LeftUp());
    PluginState state;
    H().m_Calvex.CheckPluginState(state);
    ASSERT_EQ(2, state.nPlugins);
    ASSERT_FALSE(Links().empty());
    ASSERT_EQ((int)Links().size(), state.nLines) << "every link between them";
    ASSERT_EQ(0, state.nNodes) << "the band leaves both nodes outside";
    EXPECT_EQ(0, H().m_Calvex.OnUpdateEditSelectAll(nullptr)) << "every plug-in and link, no node";
    RenderView(H().m_View, L"Calvex-everything-but-the-nodes");
}

TEST_F(SoftCanvasTest, NodesAreNeverCopiedAndGetEmptyMenus)
{
    CSmpEffect* gain = DragInGain(CPoint(260, 60), 1.0f);
    ASSERT_NE(nullptr, gain);
    DrawLink(In(), 0, gain, 0);
    H().m_Calvex.OnEditSelectAll();
    H().m_Calvex.OnEditCopy();
    ASSERT_EQ(1, H().m_Calvex.m_CopyList.GetCount()) << "the gain only";
    EXPECT_EQ(gain->m_nPlugInID, H().m_Calvex.m_CopyList[0].m_nPlugInID);
    EXPECT_EQ(0, H().m_Calvex.m_CopyList[0].m_LineList.GetCount()) << "its link to the input node stays behind";

    H().m_Calvex.OnEditCancelSelect();
    s_Menus.clear();
    RightClick(CPoint(Out()->m_x + 20, Out()->m_y + 10));
    ASSERT_EQ(1u, s_Menus.size());
    EXPECT_TRUE(s_Menus[0].empty()) << "a right click on a node";
    ClickBox(In());
    s_Menus.clear();
    RightClick(CPoint(In()->m_x + 20, In()->m_y + 10));
    ASSERT_EQ(1u, s_Menus.size());
    EXPECT_TRUE(s_Menus[0].empty()) << "a selection of a node alone";
}

namespace
{
std::wstring g_strBoxText;
// Finds the plain message box (the system's dialog class, the language's caption), reads its text
// and presses OK.
VOID CALLBACK AnswerPlainBox(HWND, UINT, UINT_PTR idEvent, DWORD)
{
    HWND hBox = ::FindWindowW(L"#32770", CLanguage::GetInstance().GetString(1));
    if (hBox == nullptr || !::IsWindowVisible(hBox))
        return;
    ::KillTimer(nullptr, idEvent);
    wchar_t text[512] = {};
    ::GetDlgItemTextW(hBox, 0xFFFF, text, 511);
    g_strBoxText = text[0] != 0 ? text : L"(no text)";
    ::PostMessageW(hBox, WM_COMMAND, IDOK, 0);
}
} // namespace

TEST_F(SoftCanvasTest, DoubleClicksAskForTheChannelDialogOrSayThereIsNoEditor)
{
    CSmpEffect* gain = DragInGain(CPoint(260, 60), 1.0f);
    ASSERT_NE(nullptr, gain);
    for (CSmpEffect* node : {In(), Out()})
    {
        SCOPED_TRACE(node->m_nPlugInID);
        const size_t n = H().m_View.m_AsioDialogs.size();
        ASSERT_TRUE(Mouse().DoubleClick(CPoint(node->m_x + 20, node->m_y + 10)));
        ASSERT_TRUE(uitest::WaitFor([&] { return H().m_View.m_AsioDialogs.size() > n; }));
        EXPECT_EQ((WPARAM)node->m_nPlugInID, H().m_View.m_AsioDialogs.back());
    }
    ASSERT_TRUE(Mouse().DoubleClick(CPoint(gain->m_x + 20, gain->m_y + 10)));
    ASSERT_TRUE(uitest::WaitFor([&] { return !s_Boxes.empty(); }));
    EXPECT_EQ(nullptr, s_Boxes[0].hOwner);
    EXPECT_EQ(std::wstring(CLanguage::GetInstance().GetString(418)), s_Boxes[0].text);
    EXPECT_EQ(std::wstring(CLanguage::GetInstance().GetString(1)), s_Boxes[0].caption);
    EXPECT_EQ((UINT)MB_ICONWARNING, s_Boxes[0].nFlags);

    // The box as it is shipped: the system's own dialog, answered from a timer of this thread.
    CCalvex::s_pfnMessageBox.Set(m_pfnOldBox);
    g_strBoxText.clear();
    ::SetTimer(nullptr, 0, 100, &AnswerPlainBox);
    ASSERT_TRUE(Mouse().DoubleClick(CPoint(gain->m_x + 20, gain->m_y + 30)));
    ASSERT_TRUE(uitest::WaitFor([&] { return !g_strBoxText.empty(); }));
    EXPECT_EQ(std::wstring(CLanguage::GetInstance().GetString(418)), g_strBoxText);
}
