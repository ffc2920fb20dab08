// Links drawn with the real mouse on the real compiler with the simulated card: how many a drop
// makes, replacing the link of an occupied input, drops that make nothing, deleting links and
// linked boxes, and a scripted run of edits, undos and redos after each of which every link is
// stored at both ends and the card holds the program of exactly the links the canvas shows.
#include "HardCanvasFixture.h"
#include <algorithm>
#include <functional>

namespace
{
using LinkSet = std::vector<std::vector<int>>;
}

TEST_F(HardCanvasTest, ADropMakesAsManyParallelLinksAsTheKeysSay)
{
    Start(true);
    CSmpEffect* source = LoadKx("four.hdp", Source(4), 60, 60);
    CSmpEffect* sink = LoadKx("two.hdp", Sink(), 320, 60);
    ASSERT_TRUE(source && sink);
    const int s = source->m_nPlugInID, k = sink->m_nPlugInID;
    struct Case
    {
        const char* what;
        UINT vk;
        LinkSet links;
    };
    const Case cases[] = {
        {"no key: the setting's two", 0, {{s, 2, k, 0}, {s, 3, k, 1}}},
        {"Shift: one", VK_SHIFT, {{s, 2, k, 0}}},
        {"Ctrl: sixteen, as many as the pins allow", VK_CONTROL, {{s, 2, k, 0}, {s, 3, k, 1}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        DrawLink(source, 2, sink, 0, c.vk);
        EXPECT_EQ(c.links, Links());
        ExpectLinksMirrored();
        ExpectCardHoldsTheShownLinks();
        EXPECT_EQ(0, H().Selection().GetCount());
        H().Undo();
        EXPECT_TRUE(Links().empty()) << "one step took them all back";
    }
}

// A drop on an input that is fed already replaces its link in one step; undoing the step brings
// the old link back and the card follows every time.
TEST_F(HardCanvasTest, ADropOnAnOccupiedInputReplacesItsLink)
{
    Start(true);
    CSmpEffect* first = LoadKx("first.hdp", Source(2), 60, 40);
    CSmpEffect* second = LoadKx("second.hdp", Source(2), 60, 220);
    CSmpEffect* sink = LoadKx("sink.hdp", Sink(), 340, 120);
    ASSERT_TRUE(first && second && sink);
    const int f = first->m_nPlugInID, s = second->m_nPlugInID, k = sink->m_nPlugInID;
    DrawLink(first, 0, sink, 0);
    ASSERT_EQ((LinkSet{{f, 0, k, 0}, {f, 1, k, 1}}), Links());
    ExpectCardHoldsTheShownLinks();
    const int steps = H().m_pUnRedo->StepCount();
    DrawLink(second, 1, sink, 1, VK_SHIFT);
    EXPECT_EQ((LinkSet{{f, 0, k, 0}, {s, 1, k, 1}}), Links());
    EXPECT_EQ(steps + 1, H().m_pUnRedo->StepCount());
    ExpectLinksMirrored();
    ExpectCardHoldsTheShownLinks();
    H().Undo();
    EXPECT_EQ((LinkSet{{f, 0, k, 0}, {f, 1, k, 1}}), Links());
    ExpectLinksMirrored();
    ExpectCardHoldsTheShownLinks();
}

// Drops that link nothing: a loop the compiler refuses, the box the drag began on, a port of the
// same kind, and folded or disconnected boxes. None leaves an end, a selection or a record.
TEST_F(HardCanvasTest, DropsThatLinkNothingLeaveNothing)
{
    Start(true);
    CSmpEffect* a = LoadKx("ta.hdp", Through(), 60, 60);
    CSmpEffect* b = LoadKx("tb.hdp", Through(), 300, 60);
    CSmpEffect* folded = LoadKx("tf.hdp", Through(), 300, 240);
    CSmpEffect* off = LoadKx("to.hdp", Through(), 60, 240);
    ASSERT_TRUE(a && b && folded && off);
    DrawLink(a, 0, b, 0, VK_SHIFT);
    const LinkSet before = Links();
    ASSERT_EQ(1u, before.size());
    const int steps = H().m_pUnRedo->StepCount();
    folded->m_bUIAttrSet = 0;
    off->m_bDisconnected = 1;
    struct Case
    {
        const char* what;
        CPoint from, to;
    };
    const CPoint foldedPort(folded->m_x + 5, folded->m_y + 36);
    const Case cases[] = {
        {"a loop", OutPort(*b, 0), InPort(*a, 1)},
        {"the start box", OutPort(*a, 1), InPort(*a, 1)},
        {"output to output", OutPort(*a, 1), OutPort(*b, 1)},
        {"a folded box", OutPort(*a, 1), foldedPort},
        {"a disconnected box", OutPort(*a, 1), InPort(*off, 0)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Mouse().MoveToCanvas(c.from));
        ASSERT_TRUE(Mouse().LeftDown());
        ASSERT_TRUE(Mouse().DragToCanvas(c.to));
        ASSERT_TRUE(Mouse().LeftUp());
        EXPECT_EQ(before, Links());
        ExpectLinksMirrored();
        EXPECT_EQ(0, H().Selection().GetCount());
        EXPECT_EQ(steps, H().m_pUnRedo->StepCount());
    }
}

// Select all and delete: every link goes in one step; a box linked to two others goes with its
// links in one record, beside the link layer's record (empty: no link was selected), and undo
// brings box and links back.
TEST_F(HardCanvasTest, DeletingLinksAndALinkedBoxIsOneStepEach)
{
    Start(true);
    CSmpEffect* source = LoadKx("dsrc.hdp", Source(2), 40, 60);
    CSmpEffect* mid = LoadKx("dmid.hdp", Through(), 260, 60);
    CSmpEffect* sink = LoadKx("dsnk.hdp", Sink(), 480, 60);
    ASSERT_TRUE(source && mid && sink);
    DrawLink(source, 0, mid, 0);
    DrawLink(mid, 0, sink, 0);
    const LinkSet all = Links();
    ASSERT_EQ(4u, all.size());
    ExpectCardHoldsTheShownLinks();

    H().Canvas().OnSelectAll();
    ASSERT_EQ(7, H().Selection().GetCount()) << "three boxes and four links";
    for (int i = H().Selection().GetCount() - 1; i >= 0; --i)
        if (H().Selection()[i].m_nType == CSelObj::TYPE_EFFECT)
            H().Selection().RemoveAt(i);
    const int steps = H().m_pUnRedo->StepCount();
    H().Delete();
    EXPECT_TRUE(Links().empty());
    EXPECT_EQ(steps + 1, H().m_pUnRedo->StepCount());
    ExpectCardHoldsTheShownLinks();
    H().Undo();
    EXPECT_EQ(all, Links());
    ExpectLinksMirrored();
    ExpectCardHoldsTheShownLinks();

    const int id = mid->m_nPlugInID;
    ASSERT_TRUE(Mouse().Click(CPoint(mid->m_x + 30, mid->m_y + 10)));
    H().Delete();
    EXPECT_EQ(nullptr, Graph().GetPlugInByID(id));
    EXPECT_TRUE(Links().empty());
    ExpectLinksMirrored();
    const auto step = H().m_pUnRedo->CurrentStep();
    ASSERT_EQ(2u, step.size()) << "the link layer's record, then the box's";
    EXPECT_EQ(OP_DELETE, step[0]->m_op);
    EXPECT_EQ(SOBJ_LINES, step[0]->m_pData->m_nKind);
    EXPECT_EQ(0, (int)step[0]->m_pData->m_LineList.GetCount()) << "no link was selected";
    EXPECT_EQ(OP_DELETE, step[1]->m_op);
    EXPECT_EQ(SOBJ_PLUGIN, step[1]->m_pData->m_nKind);
    EXPECT_EQ(4, (int)step[1]->m_pData->m_Plugin.m_LineList.GetCount()) << "one line per end at the others";
    ExpectCardHoldsTheShownLinks();
    H().Undo();
    EXPECT_EQ(all, Links());
    ExpectLinksMirrored();
    ExpectCardHoldsTheShownLinks();
}

// A run of links, replacements, deletes, undos and redos: no half link, no doubly fed input, and
// the card always holds the program of the links the canvas shows.
TEST_F(HardCanvasTest, AScriptedRunNeverLeavesHalfALink)
{
    Start(true);
    CSmpEffect* s1 = LoadKx("rs1.hdp", Source(2), 40, 40);
    CSmpEffect* s2 = LoadKx("rs2.hdp", Source(2), 40, 240);
    CSmpEffect* fx = LoadKx("rfx.hdp", Through(), 280, 120);
    CSmpEffect* sink = LoadKx("rsk.hdp", Sink(), 500, 120);
    ASSERT_TRUE(s1 && s2 && fx && sink);
    // Effects deleted and brought back by undo are new objects: the script finds them by ID.
    const int i1 = s1->m_nPlugInID, i2 = s2->m_nPlugInID, ifx = fx->m_nPlugInID, ik = sink->m_nPlugInID;
    auto E = [&](int id) { return Graph().GetPlugInByID(id); };
    auto link = [&](int out, int outPin, int in, int inPin, UINT vk) {
        ASSERT_TRUE(E(out) && E(in));
        DrawLink(E(out), outPin, E(in), inPin, vk);
    };
    const std::function<void()> script[] = {
        [&] { link(ifx, 0, ik, 0, 0); },
        [&] { link(i1, 0, ifx, 0, 0); },
        [&] { link(i2, 1, ifx, 1, VK_SHIFT); },
        [&] { link(i2, 0, ifx, 0, VK_SHIFT); },
        [&] { H().Undo(); },
        [&] { H().Undo(); },
        [&] { H().Redo(); },
        [&] {
            H().Canvas().OnSelectAll();
            H().Delete();
        },
        [&] { H().Undo(); },
        [&] { H().Redo(); },
        [&] { H().Undo(); },
        [&] { link(i1, 1, ifx, 1, VK_SHIFT); },
        [&] { H().Undo(); },
        [&] { H().Redo(); },
    };
    int n = 0;
    for (const auto& step : script)
    {
        SCOPED_TRACE(testing::Message() << "step " << ++n);
        step();
        ExpectLinksMirrored();
        ExpectCardHoldsTheShownLinks();
    }
}
