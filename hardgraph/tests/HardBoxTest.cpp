// Presses on effect boxes with the real mouse: the box on top wins, the fold button folds without
// a drag, a drag moves the whole selection as one step, a click narrows a multiple selection,
// and the arrow keys move by 5.
#include "HardCanvasFixture.h"
#include <algorithm>
#include "uitest/MessagePump.h"
#include "uitest/WindowInput.h"

namespace
{
std::vector<int> SelectedIds(CSelObjList& sel)
{
    std::vector<int> ids;
    for (int i = 0; i < sel.GetCount(); ++i)
        if (sel[i].m_nType == CSelObj::TYPE_EFFECT)
            ids.push_back(sel[i].m_nPlugInID);
    return ids;
}

} // namespace

TEST_F(HardCanvasTest, BoxPressesSelectFoldAndMoveTheSelection)
{
    Start(false);
    CSmpEffect* a = LoadKx("a.hdp", Through(), 100, 120);
    CSmpEffect* b = LoadKx("b.hdp", Through(), 260, 120);
    CSmpEffect* c = LoadKx("c.hdp", Through(), 420, 120);
    CSmpEffect* d = LoadKx("d.hdp", Through(), 450, 150);
    ASSERT_TRUE(a && b && c && d);
    const std::vector<int> one = {d->m_nPlugInID};

    // Overlapping boxes: the later one in the graph is on top.
    ASSERT_TRUE(Mouse().Click(CPoint(460, 160)));
    EXPECT_EQ(one, SelectedIds(H().Selection()));

    // The fold button of an unselected box folds it; the selection stays and nothing moves.
    const CPoint fold(a->m_x + a->m_rcBox.right - 9, a->m_y + 10);
    ASSERT_TRUE(Mouse().MoveToCanvas(fold));
    ASSERT_TRUE(Mouse().LeftDown());
    EXPECT_EQ(0, a->m_bUIAttrSet) << "folded";
    ASSERT_TRUE(Mouse().DragToCanvas(fold + CPoint(40, 40)));
    ASSERT_TRUE(Mouse().LeftUp());
    EXPECT_EQ(one, SelectedIds(H().Selection()));
    EXPECT_EQ(CPoint(100, 120), At(a));
    EXPECT_EQ(CPoint(450, 150), At(d));
    EXPECT_EQ(0, H().m_pUnRedo->StepCount());

    // A band around the folded A and B selects both; dragging B moves both as one step.
    ASSERT_TRUE(Mouse().MoveToCanvas(CPoint(90, 100)));
    ASSERT_TRUE(Mouse().LeftDown());
    ASSERT_TRUE(Mouse().DragToCanvas(CPoint(345, 230)));
    ASSERT_TRUE(Mouse().LeftUp());
    std::vector<int> both = SelectedIds(H().Selection());
    std::sort(both.begin(), both.end());
    ASSERT_EQ((std::vector<int>{a->m_nPlugInID, b->m_nPlugInID}), both);
    const size_t nCommands = H().m_View.m_Commands.size();
    ASSERT_TRUE(Mouse().MoveToCanvas(CPoint(280, 160)));
    ASSERT_TRUE(Mouse().LeftDown());
    ASSERT_TRUE(Mouse().DragToCanvas(CPoint(300, 190)));
    ASSERT_TRUE(Mouse().LeftUp());
    EXPECT_EQ(CPoint(120, 150), At(a));
    EXPECT_EQ(CPoint(280, 150), At(b));
    ASSERT_EQ(1, H().m_pUnRedo->StepCount());
    auto step = H().m_pUnRedo->CurrentStep();
    ASSERT_EQ(1u, step.size());
    EXPECT_EQ(OP_UPDATE, step[0]->m_op);
    ASSERT_EQ(2, (int)step[0]->m_pData->m_PluginUpdateList.GetCount());
    for (int i = 0; i < 2; ++i)
    {
        const SPluginUpdate& u = step[0]->m_pData->m_PluginUpdateList[i];
        CSmpEffect* e = Graph().GetPlugInByID(u.m_nPlugInID);
        ASSERT_NE(nullptr, e);
        EXPECT_EQ(CPoint(u.m_nNewX, u.m_nNewY), At(e));
        EXPECT_EQ(CPoint(u.m_nNewX - 20, u.m_nNewY - 30), CPoint(u.m_nOldX, u.m_nOldY));
    }
    EXPECT_EQ(1, std::count(H().m_View.m_Commands.begin() + nCommands, H().m_View.m_Commands.end(), (UINT)ID_PLUGINS_MOVED));

    // A click without a drag on a box of the selection narrows it to that box.
    ASSERT_TRUE(Mouse().Click(CPoint(290, 170)));
    EXPECT_EQ(std::vector<int>{b->m_nPlugInID}, SelectedIds(H().Selection()));
    EXPECT_EQ(1, H().m_pUnRedo->StepCount()) << "a click moves nothing";

    // The arrow keys move the selection by 5, one step per key.
    uitest::PostKey(H().CanvasWnd(), VK_RIGHT);
    uitest::PostKey(H().CanvasWnd(), VK_DOWN);
    ASSERT_TRUE(uitest::WaitFor([&] { return At(b) == CPoint(285, 155); }));
    EXPECT_EQ(3, H().m_pUnRedo->StepCount());
    H().Undo();
    EXPECT_EQ(CPoint(285, 150), At(b));
    H().Undo();
    H().Undo();
    EXPECT_EQ(CPoint(260, 120), At(b));
    EXPECT_EQ(CPoint(100, 120), At(a));
}

// A drag that starts exactly at canvas (0, 0) is a drag like any other.
TEST_F(HardCanvasTest, DragFromTheCanvasOriginIsRecorded)
{
    Start(false);
    CSmpEffect* e = LoadKx("origin.hdp", Through(), -10, -10);
    ASSERT_NE(nullptr, e);
    ASSERT_TRUE(Mouse().MoveToCanvas(CPoint(0, 0)));
    ASSERT_TRUE(Mouse().LeftDown());
    ASSERT_TRUE(Mouse().DragToCanvas(CPoint(40, 30)));
    ASSERT_TRUE(Mouse().LeftUp());
    EXPECT_EQ(CPoint(30, 20), At(e));
    ASSERT_EQ(1, H().m_pUnRedo->StepCount());
    H().Undo();
    EXPECT_EQ(CPoint(-10, -10), At(e));
}

// The move tool that the arrow keys start ends with a right click: a cancel commits (0, 0), which
// is a step of its own, also when no effect is selected (then a step with no update).
TEST_F(HardCanvasTest, ACancelledMoveIsAStepAsWell)
{
    Start(false);
    CSmpEffect* e = LoadKx("cancel.hdp", Through(), 100, 120);
    ASSERT_NE(nullptr, e);
    ASSERT_TRUE(Mouse().Click(CPoint(130, 130)));
    ASSERT_EQ(1, H().Selection().GetCount());
    uitest::PostKey(H().CanvasWnd(), VK_RIGHT);
    ASSERT_TRUE(uitest::WaitFor([&] { return At(e) == CPoint(105, 120); }));
    ASSERT_EQ(OP_OBJ_MOVE, H().m_Brennet.GetCurrEditStatus()) << "the arrow key started the move tool";
    ASSERT_EQ(1, H().m_pUnRedo->StepCount());
    struct Case
    {
        const char* what;
        bool selected;
        int updates;
        CPoint at;   // apart, so that the second click is no double click
    };
    const Case cases[] = {{"the box selected", true, 1, CPoint(500, 350)}, {"nothing selected", false, 0, CPoint(560, 250)}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (!c.selected)
            H().Selection().CancleSelect();
        const int steps = H().m_pUnRedo->StepCount();
        ASSERT_TRUE(Mouse().MoveToCanvas(c.at));
        ASSERT_TRUE(Mouse().RightDown());
        ASSERT_TRUE(Mouse().RightUp());
        EXPECT_EQ(CPoint(105, 120), At(e)) << "nothing moved";
        ASSERT_EQ(steps + 1, H().m_pUnRedo->StepCount());
        const auto step = H().m_pUnRedo->CurrentStep();
        ASSERT_EQ(1u, step.size());
        EXPECT_EQ(OP_UPDATE, step[0]->m_op);
        ASSERT_EQ(c.updates, (int)step[0]->m_pData->m_PluginUpdateList.GetCount());
        for (int i = 0; i < c.updates; ++i)
        {
            const SPluginUpdate& u = step[0]->m_pData->m_PluginUpdateList[i];
            EXPECT_EQ(CPoint(u.m_nOldX, u.m_nOldY), CPoint(u.m_nNewX, u.m_nNewY));
        }
    }
    H().Undo();
    H().Undo();
    EXPECT_EQ(CPoint(105, 120), At(e)) << "undoing the cancels moves nothing";
    H().Undo();
    EXPECT_EQ(CPoint(100, 120), At(e));
}
