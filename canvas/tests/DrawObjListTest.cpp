// The object list's fan-out to its layers (order, null layers, when nothing is called), the
// messages it sends, the selection list, and what the layers are bound to.
#include "CanvasFixture.h"
#include <functional>

namespace
{
// Logs the selection's size at the moment the layers are asked to select everything.
class CCountingLayer : public CRecordingLayer
{
public:
    using CRecordingLayer::CRecordingLayer;
    // Runs while the list is calling the layer, so n is the selection as the layer finds it, not
    // as the whole call leaves it.
    void OnSelectAll() override { Log("OnSelectAll n=" + std::to_string(m_pSelObjList->GetCount())); }
};

class DrawObjListTest : public CCanvasFixture
{
protected:
    void SetUp() override
    {
        CCanvasFixture::SetUp();
        m_Layers.RemoveAll();
        // The null between A and B puts an empty slot in the path of a fan-out. Both layers write
        // to the one m_Log, so their order shows in a single list.
        m_Layers.Add(&m_A);
        m_Layers.Add(nullptr);
        m_Layers.Add(&m_B);
        m_ObjList.InitDrawMulti(m_View.m_hWnd, &m_Graph, &m_View.m_Transform, &m_UnRedo);
    }
    CCountingLayer m_A{"A", &m_Log};
    CCountingLayer m_B{"B", &m_Log};
};
} // namespace

// SelectObjByRect is the one row that runs from the last layer to the first; the other rows run
// from A to B.
TEST_F(DrawObjListTest, DispatchOrder)
{
    // DeleteObj reaches no layer while nothing is selected, so its row needs this entry.
    m_Sel.Add(CSelObj::Effect(1));
    typedef std::function<void(CDrawObjList&)> Call;
    const struct
    {
        const char* op;
        Call call;
        std::vector<std::string> expected;
    } rows[] = {
        {"SelectObjByPoint", [](CDrawObjList& l) { l.SelectObjByPoint(CPoint(1, 1), 0, 0); },
         {"A:SelectObjByPoint", "B:SelectObjByPoint"}},
        {"SelectObjByRect", [](CDrawObjList& l) { l.SelectObjByRect(CRect(0, 0, 9, 9), 0, 0); },
         {"B:SelectObjByRect", "A:SelectObjByRect"}},
        {"SelectObjByReverseRect", [](CDrawObjList& l) { l.SelectObjByReverseRect(CRect(0, 0, 9, 9), 0, 0); },
         {"A:SelectObjByReverseRect", "B:SelectObjByReverseRect"}},
        {"DeleteObj", [](CDrawObjList& l) { l.DeleteObj(); }, {"A:DeleteObj", "B:DeleteObj"}},
        {"PaintMulti", [](CDrawObjList& l) { l.PaintMulti(NULL); }, {"A:PaintMulti", "B:PaintMulti"}},
        {"PaintSelObj", [](CDrawObjList& l) { l.PaintSelObj(NULL); }, {"A:PaintSelObj", "B:PaintSelObj"}},
        {"PaintSingle", [](CDrawObjList& l) { l.PaintSingle(NULL); }, {"A:PaintSingle", "B:PaintSingle"}},
        {"OnMouseMove", [](CDrawObjList& l) { l.OnMouseMove(0, CPoint()); }, {"A:OnMouseMove", "B:OnMouseMove"}},
        {"OnLButtonDown", [](CDrawObjList& l) { l.OnLButtonDown(0, CPoint()); }, {"A:OnLButtonDown", "B:OnLButtonDown"}},
        {"Move preview", [](CDrawObjList& l) { l.Move(CPoint(3, -4), 0); }, {"A:Move(3,-4,0)", "B:Move(3,-4,0)"}},
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.op);
        m_Log.Clear();
        m_View.ClearLog();
        r.call(m_ObjList);
        EXPECT_EQ(r.expected, m_Log.calls);
        // None of these calls sends the moved message, not even Move, whose last argument 0 marks
        // a preview.
        EXPECT_EQ(0, m_View.CountCommand(ID_PLUGINS_MOVED));
    }
}

TEST_F(DrawObjListTest, DeleteWithEmptySelectionCallsNothing)
{
    m_ObjList.DeleteObj();
    EXPECT_TRUE(m_Log.calls.empty());
}

TEST_F(DrawObjListTest, SelectAllEmptiesTheSelectionFirst)
{
    m_Sel.Add(CSelObj(3, CSelObj::TYPE_LINK, 1, 0, 4, 1));
    m_Sel.Add(CSelObj::Effect(7));
    // Two entries were put in, so n=0 from A as well as from B shows that the list was emptied
    // before the first layer was asked.
    m_ObjList.OnSelectAll();
    EXPECT_EQ((std::vector<std::string>{"A:OnSelectAll n=0", "B:OnSelectAll n=0"}), m_Log.calls);
}

TEST_F(DrawObjListTest, FinalMoveReachesEveryLayerAndSendsMoved)
{
    // A zero offset still counts as a final move, and the message goes out once, not once per
    // layer.
    m_ObjList.Move(CPoint(0, 0), 1);
    EXPECT_EQ((std::vector<std::string>{"A:Move(0,0,1)", "B:Move(0,0,1)"}), m_Log.calls);
    EXPECT_EQ(1, m_View.CountCommand(ID_PLUGINS_MOVED));
}

// The arrow keys and the numpad digits 2, 4, 6 and 8 send the moved message. The other keys tried
// here do not, yet they still reach both layers.
TEST_F(DrawObjListTest, DirectionKeysSendMoved)
{
    const struct
    {
        UINT vk;
        int sent;
    } rows[] = {{VK_LEFT, 1},    {VK_UP, 1},      {VK_RIGHT, 1},   {VK_DOWN, 1},    {VK_NUMPAD2, 1}, {VK_NUMPAD4, 1},
                {VK_NUMPAD6, 1}, {VK_NUMPAD8, 1}, {VK_NUMPAD5, 0}, {VK_NUMPAD9, 0}, {'A', 0},        {VK_ESCAPE, 0},
                {VK_PRIOR, 0}};
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.vk);
        m_Log.Clear();
        m_View.ClearLog();
        m_ObjList.OnKeyDown(r.vk, 1, 0);
        EXPECT_EQ((std::vector<std::string>{"A:OnKeyDown", "B:OnKeyDown"}), m_Log.calls);
        EXPECT_EQ(r.sent, m_View.CountCommand(ID_PLUGINS_MOVED));
    }
}

TEST_F(DrawObjListTest, LayersAreBoundToTheListButNotToTheEditState)
{
    EXPECT_EQ(m_View.m_hWnd, m_A.m_hWnd);
    EXPECT_EQ(&m_Sel, m_B.m_pSelObjList);
    EXPECT_EQ(&m_Graph, m_A.m_pPlugInList);
    EXPECT_EQ(&m_View.m_Transform, m_B.m_pTransform);
    EXPECT_EQ(&m_UnRedo, m_A.m_pUnRedo);
    EXPECT_EQ(&m_View.m_ScrollHelper, m_B.m_pScrollHelper);
    EXPECT_EQ(nullptr, m_A.m_pEditStatus);
    EXPECT_EQ(0, m_A.m_nDrawMultiLine) << "a defined value before the editor hands its setting over";
    EXPECT_EQ(0, m_A.m_nMaxDrawLine);
    // Null paths must leave two empty strings.
    m_A.InitPlugInPath(nullptr, nullptr);
    EXPECT_TRUE(m_A.m_strPlugInPath.IsEmpty() && m_A.m_strPlugInName.IsEmpty());
}

TEST(SelObjList, EffectEntriesOnly)
{
    CSelObjList sel;
    sel.Add(CSelObj(5, CSelObj::TYPE_LINK, 1, 0, 6, 0));
    EXPECT_FALSE(sel.IsPluginSelected(5)) << "the owning end of a link is not a selected effect";
    sel.Add(CSelObj::Effect(6));
    EXPECT_TRUE(sel.IsPluginSelected(6));
    // The link entry was added first, so getting 6 shows that it is passed over.
    EXPECT_EQ(6, sel.FirstSelectedEffect());
    sel.CancleSelect();
    EXPECT_EQ(0, sel.GetCount());
    // Index 0 is out of range once the list is empty. MFC throws its exceptions as pointers, hence
    // the type.
    EXPECT_THROW(sel.GetAt(0), CInvalidArgException*);
}

// A refresh with no window must not invalidate anything (InvalidateRect(NULL) would repaint the
// whole desktop); with the window it invalidates the visible canvas.
TEST_F(DrawObjListTest, RefreshWithoutWindowDoesNothing)
{
    CSelectDeal deal;
    // This rectangle is the visible canvas, and so the exact update area expected at the end of
    // each row.
    m_View.m_Transform.SetPhyRect(CRect(0, 0, 100, 100));
    const struct
    {
        const char* name;
        std::function<void(HWND)> refresh;
    } rows[] = {
        {"layer", [&](HWND h) { m_A.m_hWnd = h; m_A.Refresh(); }},
        {"edit state", [&](HWND h) { deal.InitEditStatusDeal(h, &m_View.m_Transform, &m_ObjList, &m_State, &m_UnRedo, nullptr); deal.Refresh(); }},
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.name);
        // Painting at once clears what is still pending, such as the area the row before left
        // invalid. The assertion then makes sure that a later update area comes from refresh.
        m_View.UpdateWindow();
        RECT rc;
        ASSERT_FALSE(::GetUpdateRect(m_View.m_hWnd, &rc, FALSE));
        // The null call goes first, while the update area is empty, so that any invalidation by it
        // would show.
        r.refresh(NULL);
        EXPECT_FALSE(::GetUpdateRect(m_View.m_hWnd, &rc, FALSE));
        r.refresh(m_View.m_hWnd);
        EXPECT_TRUE(::GetUpdateRect(m_View.m_hWnd, &rc, FALSE)) << "the same call with the window invalidates";
        EXPECT_EQ(CRect(0, 0, 100, 100), CRect(rc));
    }
}
