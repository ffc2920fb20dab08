// The canvas controller through the harness: event routing, the wheel and zoom, the keys, the
// hit tests and their tips, undo of deletes and of a loaded effect, snapping, and screenshots.
#include "HarnessFixture.h"
#include <algorithm>
#include <cmath>
#include <functional>

namespace
{
// The fixture builds a small graph: ASIO input to gain A to ASIO output, with gain B left
// unlinked. Tests drive it through simulated input in window pixels or by calling the controller
// directly, then read the controller, selection, notes and undo record.
class TesselTest : public CHarnessFixture
{
protected:
    void SetUp() override
    {
        CHarnessFixture::SetUp();
        m_pA = h.LoadGain(150, 60);
        m_pB = h.LoadGain(150, 200);
        h.AddAsioNodes(CPoint(10, 40), CPoint(330, 40));
        // A fatal failure in SetUp keeps the test body from running, so the tests can use both
        // pointers unchecked. The links come last because they need the effects and the ASIO nodes
        // to exist.
        ASSERT_TRUE(m_pA != nullptr && m_pB != nullptr);
        h.Link(h.Effect(CSmpEffect::ASIO_INPUT_ID), 0, m_pA, 0);
        h.Link(m_pA, 0, h.Effect(CSmpEffect::ASIO_OUTPUT_ID), 0);
    }
    CRect GraphRect()
    {
        CRect rc;
        T().GetShowAllAreaRect(rc);
        return rc;
    }
    CSmpEffect* m_pA = nullptr;
    CSmpEffect* m_pB = nullptr;
};
} // namespace

TEST_F(TesselTest, InsertObjectTakesTheEventsFirst)
{
    h.m_State = OP_OBJ_INSERT;
    // The test hands the new object over and never deletes it; the Escape key below makes the
    // controller let go of it.
    T().m_pInsertObj = new CRecordingLayer("ins", &h.m_Log);
    in.Hover(400, 400);
    in.Click(400, 400);
    in.Send(WM_LBUTTONDBLCLK, MK_LBUTTON, 400, 400);
    in.RightClick(400, 400);
    in.KeyDown('A');
    in.KeyUp('A');
    // The whole sequence is compared, so an extra, missing or reordered call fails. The right
    // click contributes its release alone.
    EXPECT_EQ((std::vector<std::string>{"ins:OnMouseMove", "ins:OnLButtonDown", "ins:OnLButtonUp", "ins:OnLButtonDblClk",
                                        "ins:OnRButtonUp", "ins:OnKeyDown", "ins:OnKeyUp"}),
              h.m_Log.WithPrefix("ins:On"));
    EXPECT_EQ(nullptr, T().m_EditStatusDealEntry.m_pCurDeal) << "no handler was started";
    in.KeyDown(VK_ESCAPE);
    EXPECT_EQ(nullptr, T().m_pInsertObj) << "Escape drops the insert object";
    EXPECT_EQ(OP_OBJ_INSERT, h.m_State) << "the state is the editor's";
}

TEST_F(TesselTest, ArrowGoesToAPendingInsertObject)
{
    // With an effect selected, an arrow key would normally start a move, as the Keys test shows.
    // The pending insert object has to win over that.
    h.m_Sel.Add(CSelObj::Effect(m_pA->m_nPlugInID));
    h.m_State = OP_OBJ_INSERT;
    CRecordingLayer* pInsert = new CRecordingLayer("ins", &h.m_Log);
    T().m_pInsertObj = pInsert;
    in.KeyDown(VK_LEFT);
    EXPECT_EQ(pInsert, T().m_pInsertObj) << "the box being placed stays";
    EXPECT_EQ(1, h.m_Log.Count("ins:OnKeyDown"));
    EXPECT_EQ(OP_OBJ_INSERT, h.m_State);
    EXPECT_EQ(nullptr, T().m_EditStatusDealEntry.m_pCurDeal);
}

// Notes are stored in window pixels, not canvas units. With this zoom of about 1.61 and this
// origin, the click at (40, 30) lies near canvas point (125, 69), so a converted position would
// miss the expected values by far more than the tolerance.
TEST_F(TesselTest, NotesGetWindowPixels)
{
    Tr().SetCurrZoomLayer(-5);
    Tr().SetPhyOrigin(100, 50);
    Notes().m_NewText = h.MakeNote("here", 0, 0);
    Notes().m_bDrawNewText = 1;
    in.Click(40, 30);
    ASSERT_EQ(1, Notes().m_TextList.GetCount());
    EXPECT_NEAR(40, Notes().m_TextList[0].nOriginX, 1);
    EXPECT_NEAR(30, Notes().m_TextList[0].nOriginY, 1);
}

TEST_F(TesselTest, HandStateKeepsTipsAndNotesOut)
{
    AddNote("note", 400, 400);
    // OnMmMouseHand is a toggle: this call enters the hand state and the second one below leaves
    // it.
    T().OnMmMouseHand();
    const CPoint port = Px(CPoint(m_pA->m_x + 5, m_pA->m_y + 36));
    in.Hover(port.x, port.y);
    EXPECT_EQ(0, T().m_bPaintPortTip);
    EXPECT_EQ(0, T().m_bPortTipShown);
    in.Click(405, 405);
    EXPECT_TRUE(SelectedNotes().empty());
    T().OnMmMouseHand();
    in.Hover(port.x, port.y);
    EXPECT_EQ(1, T().m_bPortTipShown) << "outside the hand state the same hover shows the tip";
}

TEST_F(TesselTest, PressOnABoxDeselectsNotes)
{
    AddNote("note", 400, 400, 1);
    // Px turns a canvas point into the window pixel that the simulated mouse needs. The point lies
    // on the box but away from its ports.
    const CPoint box = Px(CPoint(m_pA->m_x + 30, m_pA->m_y + 10));
    in.Down(box.x, box.y);
    EXPECT_TRUE(SelectedNotes().empty());
    // The flag lives from press to release, so a later move can tell that the button went down on
    // a box.
    EXPECT_EQ(1, T().m_bPressOnPlugIn);
    in.Up(box.x, box.y);
    EXPECT_EQ(0, T().m_bPressOnPlugIn);
}

TEST_F(TesselTest, NoteDragKeepsTheHandlerStill)
{
    AddNote("note", 400, 400);
    // A recording handler is installed as the current one, so that mouse moves reaching it can be
    // counted.
    T().m_EditStatusDealEntry.m_pCurDeal = new CRecordingDeal(&h.m_Log);
    in.Down(405, 405);
    in.Drag(430, 420);
    in.Up(430, 420);
    EXPECT_EQ(0, h.m_Log.Count("deal:OnMouseMove"));
    // The note follows the pointer by its displacement: 430 - 405 = 25, and 400 + 25 = 425.
    EXPECT_EQ(425, Notes().m_TextList[0].nOriginX);
    in.Hover(300, 300);
    EXPECT_EQ(1, h.m_Log.Count("deal:OnMouseMove")) << "without a note drag the handler follows the mouse";
}

TEST_F(TesselTest, DoubleClickEditsANoteOnlyWhenAllowed)
{
    AddNote("note", 400, 400);
    T().m_EditStatusDealEntry.m_pCurDeal = new CRecordingDeal(&h.m_Log);
    // The callback plays the part of the note editor: it changes the text in place and returns
    // TRUE to accept it.
    h.m_Frame.m_fnEditNote = [](text_obj& n) { strcpy(n.szText, "edited"); return TRUE; };
    // The handler is called directly here and takes canvas coordinates, so the window pixel is
    // converted first.
    const CPoint p = Tr().LogToPhy(CPoint(405, 405));
    T().m_bEditTextOnDblClk = 0;
    T().OnLButtonDblClk(0, p);
    EXPECT_EQ(1, h.m_Log.Count("deal:OnLButtonDblClk"));
    EXPECT_EQ(0, h.m_Frame.m_nTextNotes);
    T().m_bEditTextOnDblClk = 1;
    T().OnLButtonDblClk(0, p);
    // The count is still 1 from the first double click, so the note edit replaced the handler's
    // call instead of adding to it.
    EXPECT_EQ(1, h.m_Log.Count("deal:OnLButtonDblClk"));
    EXPECT_EQ(1, h.m_Frame.m_nTextNotes);
    EXPECT_STREQ("edited", Notes().m_TextList[0].szText);
    // The index of the note being edited goes back to -1, meaning none, once the edit is done.
    EXPECT_EQ(-1, Notes().m_nEditIndex);
    ASSERT_TRUE(h.m_UnRedo.UndoEnable());
    h.m_UnRedo.Undo();
    EXPECT_STREQ("note", Notes().m_TextList[0].szText);
}

// A positive delta lowers the layer by one, which magnifies, and a zero or negative delta raises
// it. Layers stop at -10 and 10, so those rows expect no change.
TEST_F(TesselTest, CtrlWheelZoomsKeepingTheGraphCentred)
{
    const struct
    {
        int from;
        short delta;
        int to;
    } rows[] = {{0, 120, -1}, {0, -120, 1}, {0, 0, 1}, {-9, 120, -10}, {-10, 120, -10}, {10, -120, 10}, {3, 120, 2}};
    for (const auto& r : rows)
    {
        SCOPED_TRACE(testing::Message() << r.from << " " << r.delta);
        Tr().SetCurrZoomLayer(r.from);
        // The zoom centres in the client it sees; the paint after it may show or hide the bars.
        CRect client;
        ::GetClientRect(h.CanvasWnd(), client);
        in.Wheel(r.delta, MK_CONTROL, 350, 250);
        EXPECT_EQ(r.to, Tr().GetCurrZoomLayer());
        // At a limit no zoom takes place, and so there is no new centring to check.
        if (r.to == r.from)
            continue;
        const CRect g = GraphRect();
        const CPoint mid = Px(CPoint((g.left + g.right) / 2, (g.top + g.bottom) / 2));
        // Both centrings truncate in canvas units: a unit of error each, in pixels at the zoom.
        const double slack = 2 * std::max(1.0, Tr().GetZoom()) + 1;
        // At layer -10 the zoom of about 2.59 allows some 6.2 pixels of error; at zoom 1 or below
        // the slack is 3.
        EXPECT_NEAR(client.Width() / 2, mid.x, slack);
        EXPECT_NEAR(client.Height() / 2, mid.y, slack);
        EXPECT_EQ(Tr().GetPhyOrigin(), Tr().GetPhyRect().TopLeft());
    }
    Tr().SetCurrZoomLayer(-9);
    in.Wheel(120, MK_CONTROL, 350, 250);
    // Each layer changes the zoom by a factor of about 1.1, and ten of them give about 2.5937.
    EXPECT_NEAR(2.593743, Tr().GetZoom(), 5e-7);
}

TEST_F(TesselTest, BarsFollowTheZoom)
{
    // The layers visited are -1, -2, -3 and back to -2, so the bars are checked after zooming both
    // ways.
    for (short delta : {(short)120, (short)120, (short)120, (short)-120})
    {
        in.Wheel(delta, MK_CONTROL, 350, 250);
        // The bar data is brought up to date by the paint, so it must run before the values are
        // read.
        h.m_View.Repaint();
        CRect area = GraphRect();
        area.InflateRect(80, 80);
        // The display size and view origin of the bars are in window pixels, while the origin
        // limits below stay in canvas units. Hence the same widened area is compared once
        // converted and once as it is.
        const CRect expected = Tr().PhyToLog(area);
        const CScrollHelper& bars = h.m_View.m_ScrollHelper;
        SCOPED_TRACE(Tr().GetCurrZoomLayer());
        EXPECT_EQ(CSize(expected.Width(), expected.Height()), bars.GetDisplaySize());
        EXPECT_EQ(expected.TopLeft(), bars.m_ptViewOrg);
        EXPECT_EQ(area.left, bars.m_rcOrgLimit.left);
        EXPECT_EQ(area.top, bars.m_rcOrgLimit.top);
        EXPECT_EQ(Tr().GetCurrZoomLayer(), T().m_nLastZoomLayer);
    }
}

TEST_F(TesselTest, WheelScrollsWithinTheLimits)
{
    // Magnified, the graph (widened by 80) is larger than the window.
    for (int i = 0; i < 6; ++i)
        in.Wheel(120, MK_CONTROL, 350, 250);
    // The repaint refreshes the limits for the new zoom. They are copied afterwards, so later
    // wheel steps are held against fixed numbers.
    h.m_View.Repaint();
    const CRect limit = h.m_View.m_ScrollHelper.m_rcOrgLimit;
    // A wheel step is 60 window pixels, which at layer -6, zoom about 1.77, is some 34 canvas
    // units. From 50 above the limit the first step leaves about 16, and the second would pass the
    // limit and is held there.
    const int step = Tr().UnScale(60);
    Tr().SetPhyOrigin(limit.left + 50, limit.top + 50);
    in.Wheel(120, 0, 350, 250);
    EXPECT_EQ(CPoint(limit.left + 50, limit.top + 50 - step), Tr().GetPhyOrigin()) << "content moves down";
    in.Wheel(120, 0, 350, 250);
    in.Wheel(120, 0, 350, 250);
    EXPECT_EQ(limit.top, Tr().GetPhyOrigin().y) << "held at the top limit";
    in.Wheel(-120, MK_SHIFT, 350, 250);
    EXPECT_EQ(limit.left + 50 + step, Tr().GetPhyOrigin().x) << "Shift scrolls sideways";

    // Reduced, everything fits: the wheel moves nothing.
    for (int i = 0; i < 16; ++i)
        in.Wheel(-120, MK_CONTROL, 350, 250);
    // Sixteen notches lead from layer -6 to 10. The origin is read after the repaint, so that a
    // change made by painting isn't taken for a wheel move.
    h.m_View.Repaint();
    const CPoint org = Tr().GetPhyOrigin();
    in.Wheel(-120, 0, 350, 250);
    in.Wheel(-120, MK_SHIFT, 350, 250);
    EXPECT_EQ(org, Tr().GetPhyOrigin());
}

// The same keys act differently by context, and the steps build on one another: with nothing
// selected they pan the canvas, with Ctrl the arrow does nothing, and with a selection it moves
// the boxes. Keep the order, since the later origin checks rely on the earlier panning.
TEST_F(TesselTest, Keys)
{
    Tr().SetPhyOrigin(0, 0);
    in.KeyDown(VK_LEFT);
    EXPECT_EQ(CPoint(5, 0), Tr().GetPhyOrigin());
    EXPECT_EQ(1, h.m_View.CountCommand(ID_PLUGINS_MOVED));
    const int height = Tr().GetPhyRect().Height();
    in.KeyDown(VK_NEXT);
    EXPECT_EQ(CPoint(5, height), Tr().GetPhyOrigin());
    in.KeyDown(VK_PRIOR);
    in.KeyDown(VK_PRIOR);
    // Two pages up from one page down end one page above the start: height - 2 x height = -height.
    EXPECT_EQ(CPoint(5, -height), Tr().GetPhyOrigin());

    h.m_Sel.Add(CSelObj::Effect(m_pA->m_nPlugInID));
    const CPoint before(m_pA->m_x, m_pA->m_y);
    {
        // Ctrl counts as held until this block ends, so the next arrow key outside it is a plain
        // one.
        CHoldCtrl ctrl;
        h.m_View.ClearLog();
        h.m_Log.Clear();
        in.KeyDown(VK_LEFT);
        EXPECT_EQ(CPoint(5, -height), Tr().GetPhyOrigin()) << "swallowed with Ctrl";
        EXPECT_TRUE(h.m_Log.calls.empty());
        EXPECT_EQ(0, h.m_View.CountCommand(ID_PLUGINS_MOVED));
    }
    // With a selection the arrow starts a move handler and shifts the box by one unit, and the
    // canvas origin stays where panning left it.
    in.KeyDown(VK_LEFT);
    EXPECT_EQ(OP_OBJ_MOVE, h.m_State);
    EXPECT_NE(nullptr, dynamic_cast<CMoveDeal*>(T().m_EditStatusDealEntry.m_pCurDeal));
    EXPECT_EQ(CPoint(before.x - 1, before.y), CPoint(m_pA->m_x, m_pA->m_y)) << "the layers moved the selection";
    EXPECT_EQ(1, h.m_View.CountCommand(ID_PLUGINS_MOVED));
    EXPECT_EQ(CPoint(5, -height), Tr().GetPhyOrigin());

    h.m_View.ClearLog();
    // Tab acts on key release and passes the selection from A on to B.
    in.KeyUp(VK_TAB);
    EXPECT_EQ(m_pB->m_nPlugInID, h.m_Sel[0].m_nPlugInID);
    EXPECT_EQ(1, h.m_View.CountUndoState());
}

TEST_F(TesselTest, PortHitRectangles)
{
    // Input pin 0 of A and output pin 0 of B at the canvas point (100, 50).
    m_pA->m_x = 100 - m_pA->m_InputPins[0].x, m_pA->m_y = 50 - m_pA->m_InputPins[0].y;
    // B is placed 300 lower so that its output port can't overlap the input port of A in the
    // checks below.
    m_pB->m_x = 100 - m_pB->m_OutputPins[0].x, m_pB->m_y = 50 - m_pB->m_OutputPins[0].y + 300;
    // A port reaches 15 units into the box from its pin and 6 units above and below it. Left and
    // top edges count as inside, right and bottom edges don't: for the input pin at (100, 50), x =
    // 114 hits and x = 115 misses.
    const struct
    {
        CPoint p;
        BOOL hit;
        CRect port;
    } rows[] = {
        {{100, 44}, TRUE, {100, 44, 115, 56}}, {{114, 55}, TRUE, {100, 44, 115, 56}}, {{115, 50}, FALSE, {}},
        {{100, 56}, FALSE, {}},                {{99, 50}, FALSE, {}},                 {{85, 350}, TRUE, {85, 344, 100, 356}},
        {{99, 355}, TRUE, {85, 344, 100, 356}}, {{100, 350}, FALSE, {}},              {{84, 350}, FALSE, {}},
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE(testing::Message() << r.p.x << "," << r.p.y);
        // An impossible rectangle is set beforehand, so that a miss can be seen to leave the
        // stored port untouched.
        T().m_rcPort = CRect(-1, -1, -1, -1);
        EXPECT_EQ(r.hit, T().IsPointInPort(r.p));
        if (r.hit)
            EXPECT_EQ(r.port, T().m_rcPort);
        else
            EXPECT_EQ(CRect(-1, -1, -1, -1), T().m_rcPort) << "a miss keeps the last port";
    }
    for (auto skip : {std::function<void()>([&] { m_pA->m_bUIAttrSet = 0; }),
                      std::function<void()>([&] { m_pA->m_bUIAttrSet = 1, m_pA->m_bDisconnected = 1; })})
    {
        skip();
        EXPECT_FALSE(T().IsPointInPort(CPoint(100, 50))) << "collapsed and disconnected boxes are skipped";
        EXPECT_TRUE(T().PointInVstPort(CPoint(100, 50), *m_pA)) << "the one-effect test does not skip";
    }
}

TEST_F(TesselTest, AsioPortTips)
{
    CSmpEffect* pIn = h.Effect(CSmpEffect::ASIO_INPUT_ID);
    CSmpEffect* pOut = h.Effect(CSmpEffect::ASIO_OUTPUT_ID);
    // Output ports extend to the left of their pin and input ports to the right, so 5 units inward
    // lands within the 15-unit port.
    auto outPin = [&](int j) { return CPoint(pIn->m_x + pIn->m_OutputPins[j].x - 5, pIn->m_y + pIn->m_OutputPins[j].y); };
    auto inPin = [&](int i) { return CPoint(pOut->m_x + pOut->m_InputPins[i].x + 5, pOut->m_y + pOut->m_InputPins[i].y); };
    const struct
    {
        const char* name;
        CPoint p;
        const wchar_t* tip;
    } rows[] = {
        {"input node, channel 0", outPin(0), L"Mic 1"},   {"input node, channel 3", outPin(3), L"Mic 4"},
        {"input node, channel past the names", outPin(5), L""}, {"input node, pin without channel", outPin(12), L""},
        {"output node, channel 1", inPin(1), L"Out 2"},   {"output node, channel past the names", inPin(6), L""},
        {"a gain's pin", CPoint(m_pA->m_x + 3, m_pA->m_y + 36), L""},
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.name);
        T().m_bPortValid = 0;
        // A leftover text is planted so that rows expecting an empty tip prove that the hit clears
        // it.
        T().m_strPortTip = L"stale";
        ASSERT_TRUE(T().IsPointInPort(r.p));
        EXPECT_EQ(CString(r.tip), T().m_strPortTip);
        EXPECT_EQ(1, T().m_bPortValid) << "highlighted even without a tip";
    }
}

// The tip is the file name without its folder. Kind 0 drops the ending .dll and kind 1 drops .hdp;
// the match is case-sensitive, so Gain.DLL keeps its ending, as does a name whose ending belongs
// to the other kind.
TEST_F(TesselTest, NameTips)
{
    const struct
    {
        const char* path;
        int kind;
        const wchar_t* tip;
    } rows[] = {
        {"C:\\fx\\QxTestGain.dll", 0, L"QxTestGain"}, {"C:\\fx\\Noise.hdp", 1, L"Noise"},
        {"C:\\fx\\Noise.hdp", 0, L"Noise.hdp"},       {"C:\\fx\\Echo.dll", 1, L"Echo.dll"},
        {"C:\\fx\\Gain.DLL", 0, L"Gain.DLL"},          {"plain.dll", 0, L"plain"},
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.path);
        strcpy(m_pB->m_szPath, r.path);
        m_pB->m_nKind = r.kind;
        const CPoint p(m_pB->m_x + 20, m_pB->m_y + 30);
        ASSERT_TRUE(T().IsPointInVst(p));
        EXPECT_EQ(CString(r.tip), T().m_strPlugNameTip);
        EXPECT_EQ(CRect(p.x + 3, p.y, p.x + 12, p.y + 3), T().m_rcPlugNameTip);
    }
    m_pB->m_nKind = 0;
    // Collapsed, the box answers at 10 units below its top but no longer at 30.
    m_pB->m_bUIAttrSet = 0;
    EXPECT_FALSE(T().IsPointInVst(CPoint(m_pB->m_x + 20, m_pB->m_y + 30))) << "a collapsed box is its title strip";
    EXPECT_TRUE(T().IsPointInVst(CPoint(m_pB->m_x + 20, m_pB->m_y + 10)));
}

TEST_F(TesselTest, ShowAllPicksTheLayerThatFits)
{
    // The lowest layer from 0 to 10 at which the area fits the 700 by 500 view is chosen. A width
    // of 1400 is 718 pixels at layer 7 and 653 at layer 8, so 8 is taken. The 600 by 400 area
    // would fit magnified but stays at 0, and 7000 fits at no layer and gets 10.
    const struct
    {
        CRect area;
        int layer;
    } rows[] = {
        {{0, 0, 1400, 500}, 8}, {{0, 0, 600, 400}, 0}, {{-100, 50, 600, 1150}, 9}, {{0, 0, 7000, 100}, 10},
        {{0, 0, 769, 10}, 1},
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE(testing::Message() << r.area.Width() << "x" << r.area.Height());
        // Starting from a magnified layer shows that the choice doesn't depend on the current one.
        Tr().SetCurrZoomLayer(-4);
        T().OnShowAllObj(r.area);
        EXPECT_EQ(r.layer, Tr().GetCurrZoomLayer());
        const CPoint mid = Px(r.area.CenterPoint());
        EXPECT_NEAR(350, mid.x, 2);
        EXPECT_NEAR(250, mid.y, 2);
    }
}

TEST(TesselSnapping, ToTheGrid)
{
    CTessel t;
    // The grid step is 24. A remainder of up to 2 falls back and one of 3 or more goes on to the
    // next line: 26 = 24 + 2 gives 24, 27 gives 48. Negative values go toward zero, so -30 gives
    // -24.
    const int rows[][2] = {{26, 24}, {27, 48}, {0, 0}, {23, 24}, {-5, 0}, {-30, -24}, {2, 0}, {3, 24}, {48, 48}};
    for (const auto& r : rows)
    {
        int v = r[0];
        t.ModigyVstOffset_X(v);
        EXPECT_EQ(r[1], v) << r[0];
        CPoint p(r[0], r[0]);
        t.ModigyVstOffset(p);
        EXPECT_EQ(CPoint(r[1], r[1]), p) << r[0];
    }
}

TEST_F(TesselTest, DeleteNotesAndBoxesIsOneStep)
{
    AddNote("one", 400, 400, 1);
    AddNote("two", 400, 440, 0);
    h.m_Sel.Add(CSelObj::Effect(m_pB->m_nPlugInID));
    // The ID is kept because the pointer to B can't be relied on after the delete; from there on
    // the effect is looked up by ID.
    const int idB = m_pB->m_nPlugInID;
    in.KeyDown(VK_DELETE);
    EXPECT_EQ(1, Notes().m_TextList.GetCount());
    EXPECT_EQ(nullptr, h.Effect(idB));
    ASSERT_TRUE(h.m_UnRedo.UndoEnable());
    h.m_UnRedo.Undo();
    EXPECT_EQ(2, Notes().m_TextList.GetCount());
    ASSERT_NE(nullptr, h.Effect(idB));
    EXPECT_EQ(CPoint(150, 200), CPoint(h.Effect(idB)->m_x, h.Effect(idB)->m_y));
    EXPECT_FALSE(h.m_UnRedo.UndoEnable()) << "one step";
}

TEST_F(TesselTest, LoadedEffectIsSelectedAndRecorded)
{
    // Parameter, bypass and position are changed first, so the record must hold the effect's
    // current state and not that of its loading.
    m_pA->EffSetParameter(0, 0.25f);
    m_pA->m_bBypass = 1;
    m_pA->m_x = 130, m_pA->m_y = 70;
    const int id = m_pA->m_nPlugInID;
    h.m_View.ClearLog();
    T().SetSelAndUnRedo(m_pA);
    EXPECT_EQ(1, h.m_Sel.GetCount());
    EXPECT_TRUE(h.m_Sel.IsPluginSelected(id));
    EXPECT_EQ(1, h.m_View.CountCommand(ID_PLUGINS_MOVED));
    EXPECT_EQ(1, h.m_View.CountUndoState());
    const CUndoObj* pEdit = h.m_UnRedo.LastEdit();
    ASSERT_NE(nullptr, pEdit);
    EXPECT_EQ(OP_ADD, pEdit->m_op);
    const SPlugin& rec = pEdit->m_pData->m_Plugin;
    EXPECT_EQ(SOBJ_PLUGIN, pEdit->m_pData->m_nKind);
    EXPECT_STREQ(m_pA->m_szPath, rec.m_szPath);
    EXPECT_EQ(id, rec.m_nPlugInID);
    EXPECT_EQ(CPoint(130, 70), CPoint(rec.m_x, rec.m_y));
    EXPECT_EQ(1, rec.m_bBypass);
    EXPECT_EQ(0, rec.m_bDisconnect);
    EXPECT_EQ(0, rec.m_bMute);
    ASSERT_EQ(1, rec.m_ValueList.GetCount());
    EXPECT_FLOAT_EQ(0.25f, rec.m_ValueList[0]);
    ASSERT_TRUE(h.m_UnRedo.UndoEnable());
    h.m_UnRedo.Undo();
    EXPECT_EQ(nullptr, h.Effect(id)) << "undo takes the loaded effect out";
    h.m_UnRedo.Redo();
    // Undo removed the effect, so the pointer is fetched again by ID instead of using A.
    CSmpEffect* p = h.Effect(id);
    ASSERT_NE(nullptr, p) << "redo loads it again from the recorded path with its ID";
    EXPECT_EQ(CPoint(130, 70), CPoint(p->m_x, p->m_y));
    EXPECT_FLOAT_EQ(0.25f, p->EffGetParameter(0));
}

TEST_F(TesselTest, LoadedEffectWithUndoOffRecordsNothing)
{
    h.m_UnRedo.SetEnable(0);
    h.m_View.ClearLog();
    T().SetSelAndUnRedo(m_pB);
    // Recording is switched back on before the check, so that the answer reflects an empty record
    // and not the switch. Selection and notifications work with recording off.
    h.m_UnRedo.SetEnable(1);
    EXPECT_TRUE(h.m_Sel.IsPluginSelected(m_pB->m_nPlugInID));
    EXPECT_FALSE(h.m_UnRedo.UndoEnable());
    EXPECT_EQ(1, h.m_View.CountCommand(ID_PLUGINS_MOVED));
    EXPECT_EQ(1, h.m_View.CountUndoState());
    T().SetSelAndUnRedo(nullptr);
    // The log isn't cleared before the null call, so the count stays at the 1 from the call before
    // it.
    EXPECT_EQ(1, h.m_View.CountCommand(ID_PLUGINS_MOVED)) << "nothing for a null effect";
}

// The bare controller has a transform but no window. Pending invalidation of the harness window is
// used as the probe: it is flushed first, must stay empty through the bare calls, and must appear
// once the bound controller handles a move.
TEST_F(TesselTest, NoWindowNoInvalidation)
{
    CTessel bare;
    CTransform t;
    t.SetPhyRect(CRect(0, 0, 100, 100));
    bare.m_pTransform = &t;
    h.m_View.UpdateWindow();
    RECT rc;
    ASSERT_FALSE(::GetUpdateRect(h.CanvasWnd(), &rc, FALSE));
    bare.OnMouseMove(0, CPoint(10, 10));
    bare.OnSymDel();
    bare.OnLButtonDown(0, CPoint(10, 10));
    EXPECT_FALSE(::GetUpdateRect(h.CanvasWnd(), &rc, FALSE));
    T().OnMouseMove(0, CPoint(10, 10));
    EXPECT_TRUE(::GetUpdateRect(h.CanvasWnd(), &rc, FALSE)) << "the bound canvas invalidates its window";
}

// Screenshots at three zoom layers with the grid, a highlighted ASIO port with its channel tip
// and a selected note; and one with a box's name tip.
TEST_F(TesselTest, Screenshots)
{
    T().OnDrawBkGrid(TRUE);
    AddNote("A selected note", 420, 380, 1, 140);
    const struct
    {
        int layer;
        const wchar_t* name;
    } rows[] = {{0, L"Tessel-canvas-zoom0"}, {-5, L"Tessel-canvas-zoom-5"}, {5, L"Tessel-canvas-zoom+5"}};
    CSmpEffect* pIn = h.Effect(CSmpEffect::ASIO_INPUT_ID);
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.layer);
        // Each round starts from the restored view, and the wheel then steps one layer at a time
        // to the wanted one.
        T().OnRestoreShow();
        while (Tr().GetCurrZoomLayer() > r.layer)
            in.Wheel(120, MK_CONTROL, 350, 250);
        while (Tr().GetCurrZoomLayer() < r.layer)
            in.Wheel(-120, MK_CONTROL, 350, 250);
        h.m_View.Repaint();
        const CPoint pin(pIn->m_x + pIn->m_OutputPins[1].x, pIn->m_y + pIn->m_OutputPins[1].y);
        // Seven units left of the pin lies inside the output port, so channel 1 shows its tip, Mic
        // 2.
        const CPoint hover = Px(CPoint(pin.x - 7, pin.y));
        in.SendNow(WM_MOUSEMOVE, 0, hover.x, hover.y);
        ASSERT_EQ(CString(L"Mic 2"), T().m_strPortTip);
        uitest::PngImage shot = uitest::CaptureWindow(h.m_Frame.m_hWnd);
        EXPECT_TRUE(shot.Save((uitest::TestOutputFolder() + L"\\" + r.name + L".png").c_str()));
        const CPoint portMid = Px(CPoint(pin.x - 7, pin.y - 2));
        EXPECT_EQ(RGB(233, 250, 29), shot.GetPixel(portMid.x, portMid.y)) << "port highlight";
        // Notes keep their window pixels, so the outline is looked for at the same spot at each
        // zoom layer.
        EXPECT_EQ(RGB(255, 255, 0), shot.GetPixel(420, 390)) << "selected note outline";
        // Pixel rows 2 and 13 are sampled across the canvas, and a column counts once if either is
        // grey.
        int grid = 0;
        for (int x = 0; x < 700; ++x)
            grid += shot.GetPixel(x, 2) == RGB(128, 128, 128) || shot.GetPixel(x, 13) == RGB(128, 128, 128);
        EXPECT_GT(grid, 5) << "grid lines";
    }
    T().OnRestoreShow();
    h.m_View.Repaint();
    // The point is in the body of the box and clear of its ports, so the name tip appears and not
    // a port tip.
    const CPoint box = Px(CPoint(m_pA->m_x + 30, m_pA->m_y + 50));
    in.SendNow(WM_MOUSEMOVE, 0, box.x, box.y);
    ASSERT_EQ(CString(L"QxTestGain"), T().m_strPlugNameTip);
    uitest::PngImage shot = uitest::CaptureWindow(h.m_Frame.m_hWnd);
    EXPECT_TRUE(shot.Save((uitest::TestOutputFolder() + L"\\Tessel-canvas-nametip.png").c_str()));
    // The 70 by 22 pixel area searched starts just right of the pointer, where the tip is
    // anchored. A count is used because the exact glyph pixels depend on font rendering.
    int white = 0;
    for (int y = box.y - 2; y < box.y + 20; ++y)
        for (int x = box.x + 10; x < box.x + 80; ++x)
            white += shot.GetPixel(x, y) == RGB(255, 255, 255);
    EXPECT_GT(white, 10) << "the name tip is drawn";
}
