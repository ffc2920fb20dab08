// The edit states through real mouse and key messages into a canvas window: the transition
// table, the selection rule, the move gesture with its undo through the engine's history, the
// hand drag, Tab cycling, and the bands as drawn.
#include "CanvasFixture.h"
#include <functional>
#include <typeinfo>
#include <type_traits>
#include <cstring>

namespace
{
// Routes the view's events to the dispatcher and paints as the controller does.
class CDispatcherSink : public ICanvasSink
{
public:
    // Keeps references only, so the dispatcher, the list and the selection must outlive the sink.
    CDispatcherSink(CEditStatusDealEntry& entry, CDrawObjList& list, CSelObjList& sel)
        : m_Entry(entry), m_List(list), m_Sel(sel)
    {
    }
    // The order sets what covers what: the layers' objects lie at the bottom, the current
    // handler's drawing over them, and the selected objects on top. With nothing selected the last
    // pass is skipped.
    void Paint(HDC hDC) override
    {
        m_List.PaintMulti(hDC);
        m_Entry.Paint(hDC);
        if (m_Sel.GetCount() > 0)
            m_List.PaintSelObj(hDC);
    }
    void OnMouseMove(UINT f, CPoint p) override { m_Entry.OnMouseMove(f, p); }
    void OnLButtonDown(UINT f, CPoint p) override { m_Entry.OnLButtonDown(f, p); }
    void OnLButtonUp(UINT f, CPoint p) override { m_Entry.OnLButtonUp(f, p); }
    void OnLButtonDblClk(UINT f, CPoint p) override { m_Entry.OnLButtonDblClk(f, p); }
    void OnRButtonDown(UINT f, CPoint p) override { m_Entry.OnRButtonDown(f, p); }
    void OnRButtonUp(UINT f, CPoint p) override { m_Entry.OnRButtonUp(f, p); }
    void OnMouseWheel(UINT f, short d, CPoint p) override { m_Entry.OnMouseWheel(f, d, p); }
    void OnKeyDown(UINT k, UINT r, UINT f) override { m_Entry.OnKeyDown(k, r, f); }
    void OnKeyUp(UINT k, UINT r, UINT f) override { m_Entry.OnKeyUp(k, r, f); }

private:
    CEditStatusDealEntry& m_Entry;
    CDrawObjList& m_List;
    CSelObjList& m_Sel;
};

// The kind of handler a test expects in the dispatcher. NONE stands for an empty m_pCurDeal, and
// is also what Current returns for a type it does not know.
enum Handler { NONE, SELECT, MOVE, HAND };

const char* NameOf(Handler h)
{
    switch (h)
    {
    case SELECT: return typeid(CSelectDeal).name();
    case MOVE: return typeid(CMoveDeal).name();
    case HAND: return typeid(CHandCurseMoveScreen).name();
    default: return "";
    }
}

// Input goes from m_Input to the window, from the view to m_Sink, and on to m_Entry, whose current
// handler works on m_ObjList and the layers. The tests then read the results in four places: m_Log
// for calls to the layers, the view's log for messages sent, m_State for the edit state and m_Sel
// for the selection.
class EditStateTest : public CCanvasFixture
{
protected:
    void SetUp() override
    {
        CCanvasFixture::SetUp();
        m_Entry.InitEditStatusDealEntry(m_View.m_hWnd, &m_View.m_Transform, &m_ObjList, &m_State, &m_Graph,
                                        &m_UnRedo, &m_View.m_ScrollHelper);
        m_View.SetSink(&m_Sink);
        m_pBox1 = AddBox(m_Graph, 1, 100, 100, "Gain 1");
        m_pBox2 = AddBox(m_Graph, 2, 300, 120, "Gain 2");
    }
    void TearDown() override
    {
        // The sink goes first, so that nothing the base class does to the view while closing down
        // can reach the dispatcher.
        m_View.SetSink(nullptr);
        CCanvasFixture::TearDown();
    }
    Handler Current() const
    {
        if (m_Entry.m_pCurDeal == nullptr)
            return NONE;
        // Compares the exact dynamic type, so a class derived from one of the three handlers would
        // not count as that handler.
        for (Handler h : {SELECT, MOVE, HAND})
            if (strcmp(typeid(*m_Entry.m_pCurDeal).name(), NameOf(h)) == 0)
                return h;
        return NONE;
    }
    // Puts the dispatcher in a state with a handler of the given kind.
    void Enter(OpOBJ_TYPE state, Handler h)
    {
        // Only the handler comes from SetEditDealStatus. The state is then overwritten directly,
        // which lets a row pair a state with an empty handler, such as OP_OBJ_HAND with NONE.
        m_Entry.SetEditDealStatus(h == SELECT ? OP_OBJ_SELECT : h == MOVE ? OP_OBJ_MOVE : h == HAND ? OP_OBJ_HAND : OP_OBJ_IDLE, 0);
        m_State = state;
    }

    CEditStatusDealEntry m_Entry;
    // Must stay below m_Entry: members are built in the order of declaration, and the sink binds a
    // reference to the dispatcher.
    CDispatcherSink m_Sink{m_Entry, m_ObjList, m_Sel};
    CSmpEffect* m_pBox1 = nullptr;
    CSmpEffect* m_pBox2 = nullptr;
};
} // namespace

// The dispatcher owns its handler: a copy would hold the same handler and both would delete it.
TEST(EditStateDispatcher, CannotBeCopied)
{
    const struct {
        const char* name;
        bool allowed;
    } cases[] = {
        {"copy construction", std::is_copy_constructible<CEditStatusDealEntry>::value},
        {"copy assignment", std::is_copy_assignable<CEditStatusDealEntry>::value},
    };
    // The traits turn the question into a value, so a class that became copyable would fail its
    // row by name.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(c.allowed);
    }
}

// Each row sets a state and a handler, fires one trigger, and checks the state, the kind of
// handler and whether it is still the same object. In the row names 2 is OP_OBJ_LINE, 3 is
// OP_OBJ_MOVE, 4 is OP_OBJ_SELECT and 5 is OP_OBJ_HAND.
TEST_F(EditStateTest, TransitionTable)
{
    typedef std::function<void()> Trigger;
    const Trigger press = [this] { m_Input.Click(500, 400); };
    const Trigger symMove = [this] { m_Entry.OnSymMove(); };
    const Trigger hand = [this] { m_Entry.OnMmMouseHand(); };
    const Trigger escape = [this] { m_Input.KeyDown(VK_ESCAPE); };
    const Trigger rightUp = [this] { m_Input.RightClick(500, 400); };
    // The trigger runs long after set has returned, so type and keep are captured by value;
    // references to them would dangle.
    auto set = [this](OpOBJ_TYPE type, int keep) { return Trigger([=, this] { m_Entry.SetEditDealStatus(type, keep); }); };
    const struct
    {
        const char* name;
        OpOBJ_TYPE before;
        Handler installed;
        Trigger trigger;
        OpOBJ_TYPE after;
        Handler handler;
        bool sameHandler;
    } rows[] = {
        {"press while idle", OP_OBJ_IDLE, NONE, press, OP_OBJ_SELECT, SELECT, false},
        {"press while inserting, no handler", OP_OBJ_INSERT, NONE, press, OP_OBJ_SELECT, SELECT, false},
        {"press in state 5 without a handler", OP_OBJ_HAND, NONE, press, OP_OBJ_HAND, NONE, false},
        {"second press reuses the select handler", OP_OBJ_SELECT, SELECT, press, OP_OBJ_SELECT, SELECT, true},
        {"move toggle off", OP_OBJ_MOVE, MOVE, symMove, OP_OBJ_IDLE, NONE, false},
        {"move toggle on from idle", OP_OBJ_IDLE, NONE, symMove, OP_OBJ_MOVE, MOVE, false},
        {"move toggle on from select", OP_OBJ_SELECT, SELECT, symMove, OP_OBJ_MOVE, MOVE, false},
        {"hand toggle off", OP_OBJ_HAND, HAND, hand, OP_OBJ_IDLE, NONE, false},
        {"hand toggle on", OP_OBJ_IDLE, NONE, hand, OP_OBJ_HAND, HAND, false},
        {"set 5 in 5 leaves it", OP_OBJ_HAND, HAND, set(OP_OBJ_HAND, 1), OP_OBJ_IDLE, NONE, false},
        {"set 3 in 3 without keep leaves it", OP_OBJ_MOVE, MOVE, set(OP_OBJ_MOVE, 0), OP_OBJ_IDLE, NONE, false},
        {"set 3 in 3 with keep reinstalls", OP_OBJ_MOVE, MOVE, set(OP_OBJ_MOVE, 1), OP_OBJ_MOVE, MOVE, false},
        {"set 4", OP_OBJ_IDLE, NONE, set(OP_OBJ_SELECT, 0), OP_OBJ_SELECT, SELECT, false},
        {"set 5", OP_OBJ_SELECT, SELECT, set(OP_OBJ_HAND, 0), OP_OBJ_HAND, HAND, false},
        {"set 2 drops the handler", OP_OBJ_SELECT, SELECT, set(OP_OBJ_LINE, 0), OP_OBJ_LINE, NONE, false},
        {"Escape in select", OP_OBJ_SELECT, SELECT, escape, OP_OBJ_IDLE, NONE, false},
        {"Escape in move", OP_OBJ_MOVE, MOVE, escape, OP_OBJ_IDLE, NONE, false},
        {"Escape without handler", OP_OBJ_INSERT, NONE, escape, OP_OBJ_INSERT, NONE, false},
        {"right up in the hand handler", OP_OBJ_HAND, HAND, rightUp, OP_OBJ_IDLE, HAND, true},
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.name);
        Enter(r.before, r.installed);
        // A mark on the handler before, which a fresh handler does not carry.
        if (m_Entry.m_pCurDeal != nullptr)
            m_Entry.m_pCurDeal->m_ptLastMove = CPoint(999, 999);
        r.trigger();
        EXPECT_EQ(r.after, m_State);
        // State and handler are checked apart because they can differ: the last row ends in
        // OP_OBJ_IDLE with the hand handler still installed.
        EXPECT_EQ(r.handler, Current());
        if (r.handler != NONE)
        {
            // Works in both directions. Where sameHandler is false the mark must be gone, which is
            // how the row that sets 3 with keep proves a new object although state and kind look
            // unchanged.
            EXPECT_EQ(r.sameHandler, m_Entry.m_pCurDeal->m_ptLastMove == CPoint(999, 999));
        }
    }
}

// The vertical distance decides the rule. A drag of 50 across on one y runs SelectObjByRect, a
// drag that also goes 50 down runs SelectObjByReverseRect, and one of 2 by 2 still counts as a
// click.
TEST_F(EditStateTest, SelectionRuleDependsOnY)
{
    const struct
    {
        const char* name;
        CPoint from, to;
        const char* op;
        std::vector<int> selected;
    } rows[] = {
        {"50 x 50 diagonal", {80, 80}, {130, 130}, "box:SelectObjByReverseRect", {1}},
        {"50 across on one y", {90, 90}, {250, 90}, "box:SelectObjByRect", {}},
        {"2 x 2 is a click", {120, 130}, {122, 132}, "box:SelectObjByPoint", {1}},
        {"a click", {320, 140}, {320, 140}, "box:SelectObjByPoint", {2}},
    };
    // The selection carries over from row to row. The empty result of the second row, and the
    // change from 1 to 2 in the last, therefore also show that a new gesture replaces the old
    // selection.
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.name);
        m_Log.Clear();
        m_Input.Down(r.from.x, r.from.y);
        // A plain click has no drag step between press and release.
        if (r.to != r.from)
            m_Input.Drag(r.to.x, r.to.y);
        m_Input.Up(r.to.x, r.to.y);
        EXPECT_EQ(1, m_Log.Count(r.op));
        // The prefixes match all three selection calls, so a gesture that ran a second rule as
        // well would push the sum above 2.
        EXPECT_EQ(2, m_Log.CountPrefix("link:Select") + m_Log.CountPrefix("box:Select")) << "one call per layer";
        std::vector<int> ids;
        for (int i = 0; i < m_Sel.GetCount(); ++i)
            ids.push_back(m_Sel[i].m_nPlugInID);
        EXPECT_EQ(r.selected, ids);
        EXPECT_EQ(OP_OBJ_SELECT, m_State);
    }
}

TEST_F(EditStateTest, MoveGestureAppliesOnSecondReleaseAndUndoes)
{
    m_Entry.SetEditDealStatus(OP_OBJ_MOVE, 0);
    m_Sel.Add(CSelObj::Effect(1));
    m_Input.Click(200, 200);   // the first release anchors the move
    EXPECT_EQ(0, m_Log.CountPrefix("box:Move"));
    // The offset is measured from the anchor: 230 - 200 is 30 and 215 - 200 is 15. The last
    // argument 0 marks a preview, which leaves the box's own m_x and m_y alone.
    m_Input.Hover(230, 215);
    EXPECT_EQ(1, m_Log.Count("box:Move(30,15,0)")) << "a preview";
    EXPECT_EQ(CPoint(100, 100), CPoint(m_pBox1->m_x, m_pBox1->m_y));
    // The second release repeats the offset with 1 as the last argument, and only now does the box
    // go from (100, 100) to (130, 115).
    m_Input.Click(230, 215);
    EXPECT_EQ(1, m_Log.Count("box:Move(30,15,1)"));
    EXPECT_EQ(CPoint(130, 115), CPoint(m_pBox1->m_x, m_pBox1->m_y));
    EXPECT_EQ(CPoint(300, 120), CPoint(m_pBox2->m_x, m_pBox2->m_y)) << "only the selection moves";
    EXPECT_EQ(1, m_View.CountCommand(ID_PLUGINS_MOVED));
    // Stops the test here if no move was recorded, since Undo would then have nothing to take
    // back.
    ASSERT_TRUE(m_UnRedo.UndoEnable());
    EXPECT_EQ(CUnRedo::RESULT_MOVED, m_UnRedo.Undo());
    EXPECT_EQ(CPoint(100, 100), CPoint(m_pBox1->m_x, m_pBox1->m_y));
}

TEST_F(EditStateTest, FirstReleaseOnEmptySelectionSelectsAtThePoint)
{
    m_Entry.SetEditDealStatus(OP_OBJ_MOVE, 0);
    // The point lies in box 2, which starts at (300, 120). This one release both selects the box
    // and anchors the move, so the next click, 10 further on each axis, already brings it to (310,
    // 130).
    m_Input.Click(320, 140);
    EXPECT_TRUE(m_Sel.IsPluginSelected(2));
    m_Input.Hover(330, 150);
    m_Input.Click(330, 150);
    EXPECT_EQ(CPoint(310, 130), CPoint(m_pBox2->m_x, m_pBox2->m_y));
}

// Cancelling goes through the same path as a finished move, but with a zero offset. The layers
// drop their preview, the moved message goes out once, and no undo step is recorded. A right click
// stays in the move state; Escape leaves it.
TEST_F(EditStateTest, RightClickAndEscapeCancelTheMove)
{
    const struct
    {
        const char* name;
        std::function<void(CInput&)> cancel;
        OpOBJ_TYPE after;
    } rows[] = {
        {"right click", [](CInput& in) { in.RightClick(260, 260); }, OP_OBJ_MOVE},
        {"Escape", [](CInput& in) { in.KeyDown(VK_ESCAPE); }, OP_OBJ_IDLE},
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.name);
        // Keep must be 1. The right click row ends in OP_OBJ_MOVE, and asking for that state again
        // without keep would switch it off before the Escape row starts.
        m_Entry.SetEditDealStatus(OP_OBJ_MOVE, 1);
        // Box 1 is still selected from the row before; without this it would be in the list twice.
        m_Sel.CancleSelect();
        m_Sel.Add(CSelObj::Effect(1));
        m_Log.Clear();
        m_View.ClearLog();
        m_Input.Click(200, 200);
        m_Input.Hover(260, 260);
        ASSERT_EQ(CPoint(60, 60), m_BoxLayer.m_ptPreview);
        r.cancel(m_Input);
        EXPECT_EQ(1, m_Log.Count("box:Move(0,0,1)"));
        EXPECT_EQ(1, m_View.CountCommand(ID_PLUGINS_MOVED));
        EXPECT_EQ(CPoint(0, 0), m_BoxLayer.m_ptPreview) << "no box stays displaced";
        EXPECT_EQ(CPoint(100, 100), CPoint(m_pBox1->m_x, m_pBox1->m_y));
        EXPECT_EQ(r.after, m_State);
        EXPECT_FALSE(m_UnRedo.UndoEnable()) << "nothing to undo";
    }
}

TEST_F(EditStateTest, RepeatTheLastMove)
{
    m_Entry.SetEditDealStatus(OP_OBJ_MOVE, 0);
    m_Sel.Add(CSelObj::Effect(2));
    // With no finished move to repeat, the call must reach no box and send no message.
    m_Entry.OnReOneDo();
    EXPECT_EQ(0, m_Log.CountPrefix("box:Move")) << "no move yet";
    EXPECT_EQ(0, m_View.CountCommand(ID_PLUGINS_MOVED));
    m_Input.Click(200, 200);
    m_Input.Hover(212, 193);
    m_Input.Click(212, 193);
    // Only the view's log is cleared. m_Log still holds the gesture's own move, so the repeat
    // brings its count to 2 while the message count starts again and reaches 1.
    m_View.ClearLog();
    m_Entry.OnReOneDo();
    EXPECT_EQ(2, m_Log.Count("box:Move(12,-7,1)"));
    // Two moves of (12, -7) add up: 300 + 24 is 324 and 120 - 14 is 106.
    EXPECT_EQ(CPoint(324, 106), CPoint(m_pBox2->m_x, m_pBox2->m_y));
    EXPECT_EQ(1, m_View.CountCommand(ID_PLUGINS_MOVED));
}

TEST_F(EditStateTest, HandDragKeepsTheGrabbedPointUnderTheCursor)
{
    for (int layer : {0, -3, 4})
    {
        SCOPED_TRACE(layer);
        m_View.m_Transform.SetCurrZoomLayer(layer);
        // The drag of the layer before left the origin displaced, so each layer starts again from
        // (0, 0).
        m_View.m_Transform.SetPhyOrigin(0, 0);
        m_Entry.SetEditDealStatus(OP_OBJ_HAND, 0);
        m_View.ClearLog();
        m_Input.Down(100, 100);
        // The physical point under the cursor at the press. Each drag step must shift the physical
        // origin so that the new cursor position maps back to it. At layer 0, a drag to (160, 130)
        // needs the origin at (-60, -30), as -60 + 160 is 100 again.
        const CPoint grab = m_View.m_Transform.LogToPhy(CPoint(100, 100));
        for (CPoint to : {CPoint(160, 130), CPoint(40, 200), CPoint(300, 50)})
        {
            m_Input.Drag(to.x, to.y);
            const CPoint under = m_View.m_Transform.LogToPhy(to);
            // At layer 0 the factor is 1 and the match is exact. The other layers round to whole
            // units when converting, hence the tolerance of 1.
            EXPECT_NEAR(grab.x, under.x, layer == 0 ? 0 : 1);
            EXPECT_NEAR(grab.y, under.y, layer == 0 ? 0 : 1);
        }
        EXPECT_NE(CPoint(0, 0), m_View.m_Transform.GetPhyOrigin());
        m_Input.Up(300, 50);
        // One message for the whole gesture, although it had three drag steps.
        EXPECT_EQ(1, m_View.CountCommand(ID_PLUGINS_MOVED));
        // Asking for the hand state while in it switches it off, so the next layer can enter it
        // afresh.
        m_Entry.SetEditDealStatus(OP_OBJ_HAND, 0);
        EXPECT_EQ(OP_OBJ_IDLE, m_State);
    }
}

TEST_F(EditStateTest, TabCyclesThroughEffectIds)
{
    m_Graph.RemoveAll();
    // Added out of order, so the cycle must follow the numbers and not the position in the list:
    // 1, 4, 9, 20000, 20001 and back to 1. With nothing selected it begins at the lowest.
    for (int id : {4, 20001, 1, 20000, 9})
        AddBox(m_Graph, id, 0, 0);
    const struct
    {
        int selected;   // 0: nothing
        int next;
    } rows[] = {{9, 20000}, {20001, 1}, {0, 1}, {4, 9}, {20000, 20001}};
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.selected);
        m_Sel.CancleSelect();
        if (r.selected != 0)
            m_Sel.Add(CSelObj::Effect(r.selected));
        m_View.ClearLog();
        // Tab acts on release, so no key press is sent.
        m_Input.KeyUp(VK_TAB);
        ASSERT_EQ(1, m_Sel.GetCount());
        EXPECT_EQ(r.next, m_Sel[0].m_nPlugInID);
        EXPECT_EQ(CSelObj::TYPE_EFFECT, m_Sel[0].m_nType);
        EXPECT_EQ(1, m_View.CountUndoState());
    }
    m_Input.KeyUp('A');
    // The log was not cleared after the last row, so a count still at 1 means that this key added
    // nothing.
    EXPECT_EQ(1, m_View.CountUndoState()) << "only Tab";
}

// The bands read back from a memory DC: dotted (some pixels of the pen, some of the background
// along an edge), hollow inside.
TEST_F(EditStateTest, BandsAreDottedAndHollow)
{
    CSelectDeal select;
    select.InitEditStatusDeal(NULL, &m_View.m_Transform, &m_ObjList, &m_State, &m_UnRedo, nullptr);
    // The corners and m_bBand are set directly in place of a drag, and no window is needed because
    // Paint draws into the DC it is given.
    select.m_nStartX = 10, select.m_nStartY = 10, select.m_nCurX = 90, select.m_nCurY = 50, select.m_bBand = 1;
    CMoveDeal move;
    move.InitEditStatusDeal(NULL, &m_View.m_Transform, &m_ObjList, &m_State, &m_UnRedo, nullptr);
    move.m_nBandStartX = 10, move.m_nBandStartY = 10, move.m_nBandEndX = 90, move.m_nBandEndY = 50, move.m_bBand = 1;
    const struct
    {
        const char* name;
        CEditStatusDeal* deal;
        COLORREF pen;
    } rows[] = {{"select band", &select, RGB(255, 0, 0)}, {"move band", &move, RGB(255, 255, 255)}};
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.name);
        // A new bitmap for each row keeps the first band's pixels out of the second count.
        CMemoryBitmap bitmap(100, 60);
        const HDC hMem = bitmap.hDC;
        r.deal->Paint(hMem);
        int top = 0, gap = 0, left = 0;
        // Stops 2 pixels short of both corners, so the vertical edges do not count. Each of the 76
        // pixels adds to either top or gap, and a solid line would leave gap at 0.
        for (int x = 12; x < 88; ++x)
            (::GetPixel(hMem, x, 10) == r.pen ? top : gap) += 1;
        for (int y = 12; y < 48; ++y)
            left += ::GetPixel(hMem, 10, y) == r.pen;
        EXPECT_GT(top, 10);
        EXPECT_GT(gap, 10) << "dotted, not solid";
        EXPECT_GT(left, 5);
        EXPECT_EQ(RGB(0, 0, 0), ::GetPixel(hMem, 50, 30)) << "hollow";
        EXPECT_EQ(RGB(0, 0, 0), ::GetPixel(hMem, 95, 30)) << "nothing outside";
    }
}

// Both bands over the boxes, as a person would see them.
TEST_F(EditStateTest, ScreenshotOfBothBands)
{
    // The dispatcher holds one handler at a time, so it cannot show both bands. This sink paints
    // the normal picture first and then draws two handlers of its own over it.
    class CTwoBands : public CDispatcherSink
    {
    public:
        using CDispatcherSink::CDispatcherSink;
        void Paint(HDC hDC) override
        {
            CDispatcherSink::Paint(hDC);
            m_Select.Paint(hDC);
            m_Move.Paint(hDC);
        }
        CSelectDeal m_Select;
        CMoveDeal m_Move;
    } bands(m_Entry, m_ObjList, m_Sel);
    bands.m_Select.InitEditStatusDeal(m_View.m_hWnd, &m_View.m_Transform, &m_ObjList, &m_State, &m_UnRedo, nullptr);
    bands.m_Move.InitEditStatusDeal(m_View.m_hWnd, &m_View.m_Transform, &m_ObjList, &m_State, &m_UnRedo, nullptr);
    bands.m_Select.m_nStartX = 60, bands.m_Select.m_nStartY = 60, bands.m_Select.m_nCurX = 250, bands.m_Select.m_nCurY = 230;
    bands.m_Select.m_bBand = 1;
    bands.m_Move.m_nBandStartX = 280, bands.m_Move.m_nBandStartY = 90, bands.m_Move.m_nBandEndX = 460;
    bands.m_Move.m_nBandEndY = 260, bands.m_Move.m_bBand = 1;
    // With box 2 selected, the picture also includes the pass for selected objects.
    m_Sel.Add(CSelObj::Effect(2));
    m_View.SetSink(&bands);
    const uitest::PngImage shot = RenderView(m_View, L"Tessel-bands");
    int red = 0, white = 0;
    for (int x = 62; x < 248; ++x)
        red += shot.GetPixel(x, 60) == RGB(255, 0, 0);
    for (int x = 282; x < 458; ++x)
        white += shot.GetPixel(x, 90) == RGB(255, 255, 255);
    // The scan covers 186 pixels of the select band's top edge and 176 of the move band's. As the
    // lines are dotted, only a part of them can match, hence the low limit.
    EXPECT_GT(red, 20);
    EXPECT_GT(white, 20);
    // The point lies within the select band, which spans 60 to 250 across and 60 to 230 down, so a
    // filled band would hide the box's colour here.
    EXPECT_EQ(RGB(60, 90, 140), shot.GetPixel(140, 150)) << "box 1 shows through the hollow band";
}
