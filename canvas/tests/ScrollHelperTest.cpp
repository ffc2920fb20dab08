// The scroll bars of a real canvas window: line, page and thumb steps with their clamps, the
// canvas origin following the bar, the wheel moving only the bar, content that fits, the page
// rescale on a resize, and nothing at all without a window.
#include "CanvasFixture.h"

namespace
{
// The fixture gives each test a real view window and a display size of 2000 by 1500. The helper
// keeps its own position beside the one Windows stores in the bar, and the transform holds the
// canvas origin, so the tests check the three separately.
class ScrollHelperTest : public CCanvasFixture
{
protected:
    // The base SetUp has to come first, because the window it provides is measured here. The sizes
    // come from the window rectangle, which visible bars don't shrink, whereas the client
    // rectangle would lose their thickness.
    void SetUp() override
    {
        CCanvasFixture::SetUp();
        CRect rc;
        m_View.GetWindowRect(rc);
        m_nPageX = rc.Width();   // the client as if no bar were shown
        m_nPageY = rc.Height();
        Helper().SetDisplaySize(2000, 1500);
    }
    CScrollHelper& Helper() { return m_View.m_ScrollHelper; }
    CTransform& Transform() { return m_View.m_Transform; }
    // Sets the helper's position and both window bars, so that a test starts with them in
    // agreement. The canvas origin is left alone, so origin expectations count from the value set
    // through the transform.
    void SetPos(int cx, int cy)
    {
        Helper().SetScrollPos(CSize(cx, cy));
        m_View.SetScrollPos(SB_HORZ, cx);
        m_View.SetScrollPos(SB_VERT, cy);
    }
    int m_nPageX = 0;
    int m_nPageY = 0;
};
} // namespace

TEST_F(ScrollHelperTest, BarsTakeTheClientAsPage)
{
    EXPECT_EQ(CSize(m_nPageX, m_nPageY), Helper().GetPageSize());
    SCROLLINFO si = {sizeof(si), SIF_ALL};
    m_View.GetScrollInfo(SB_HORZ, &si);
    // 2000 units counted from 0 end at 1999.
    EXPECT_EQ(1999, si.nMax);
    EXPECT_EQ((UINT)m_nPageX, si.nPage);
    EXPECT_FALSE(Helper().ScrollBarIsDisable());
}

TEST_F(ScrollHelperTest, ScrollCodesMoveBarAndOrigin)
{
    // The last reachable position is the display size less one page, since the bar position marks
    // the leading edge of the page.
    const int maxX = 2000 - m_nPageX;
    const int maxY = 1500 - m_nPageY;
    const struct
    {
        const char* name;
        bool horz;
        int layer;
        int pos;
        UINT code;
        int barTrack;   // where the bar itself stands for the thumb codes
        int newPos;
    } rows[] = {
        {"line right", true, 0, 0, SB_LINEDOWN, 0, 60},
        {"line left from 30 stops at 0", true, 0, 30, SB_LINEUP, 0, 0},
        {"line right at the right end changes nothing", true, 0, maxX, SB_LINEDOWN, 0, maxX},
        {"page left from 10 goes to 0", true, -3, 10, SB_PAGEUP, 0, 0},
        {"page right", true, 2, 100, SB_PAGEDOWN, 0, 100 + m_nPageX},
        {"page right near the end is clamped", true, 0, maxX - 5, SB_PAGEDOWN, 0, maxX},
        {"thumb track reads the bar", true, -1, 100, SB_THUMBTRACK, 250, 250},
        {"thumb position reads the bar", false, 0, 40, SB_THUMBPOSITION, 333, 333},
        {"line down", false, 5, 0, SB_LINEDOWN, 0, 60},
        {"page up from 10", false, -3, 10, SB_PAGEUP, 0, 0},
        {"line down at the bottom", false, 0, maxY, SB_LINEDOWN, 0, maxY},
        {"code 6 (top) is ignored", false, 0, 100, SB_TOP, 0, 100},
        {"code 8 (end scroll) is ignored", true, 0, 100, SB_ENDSCROLL, 0, 100},
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.name);
        Transform().SetCurrZoomLayer(r.layer);
        Transform().SetPhyOrigin(100, 200);
        const int nBar = r.horz ? SB_HORZ : SB_VERT;
        SetPos(r.horz ? r.pos : 0, r.horz ? 0 : r.pos);
        // For the thumb codes the bar is set apart from the helper's position, 250 against 100 in
        // one row, while the position argument is passed as 0. The expected 250 can then come only
        // from reading the bar.
        if (r.code == SB_THUMBTRACK || r.code == SB_THUMBPOSITION)
            m_View.SetScrollPos(nBar, r.barTrack);
        if (r.horz)
            Helper().OnHScroll(r.code, 0, nullptr);
        else
            Helper().OnVScroll(r.code, 0, nullptr);
        const int pos = r.horz ? Helper().GetScrollPos().cx : Helper().GetScrollPos().cy;
        EXPECT_EQ(r.newPos, pos);
        EXPECT_EQ(r.newPos, m_View.GetScrollPos(nBar)) << "the bar shows the position";
        // Bar positions are in window pixels and the origin is in canvas units, so the move is
        // divided by the zoom. From 100 to 250 at layer -1, zoom 1.1, that is 150 / 1.1 = 136.36,
        // and the origin goes from 100 to 236. A clamped step counts the distance really moved.
        const int shift = CTransform::Round((r.newPos - r.pos) / Transform().GetZoom());
        EXPECT_EQ(CPoint(100 + (r.horz ? shift : 0), 200 + (r.horz ? 0 : shift)), Transform().GetPhyOrigin());
        EXPECT_EQ(Transform().GetPhyOrigin(), Transform().GetPhyRect().TopLeft());
    }
}

// The expected origin is a literal here, not computed with CTransform::Round as in the table.
// Truncation would give -7, so this pins rounding to the nearest unit for a negative move.
TEST_F(ScrollHelperTest, PageLeftFromTenMovesOriginByRoundedTen)
{
    Transform().SetCurrZoomLayer(-3);   // zoom 1.331: -10 / 1.331 = -7.51
    Transform().SetPhyOrigin(0, 0);
    SetPos(10, 0);
    Helper().OnHScroll(SB_PAGEUP, 0, nullptr);
    EXPECT_EQ(0, Helper().GetScrollPos().cx);
    EXPECT_EQ(CPoint(-8, 0), Transform().GetPhyOrigin());
}

TEST_F(ScrollHelperTest, WheelMovesOnlyTheBar)
{
    UINT lines = 3;
    ::SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    ASSERT_NE((UINT)WHEEL_PAGESCROLL, lines) << "the test display scrolls by lines";
    // Integer division with a floor of one step: 1, 3 or 5 lines give 60, and 6 lines give 120.
    const int step = 60 * std::max(1, (int)lines / 3);
    const struct
    {
        const char* name;
        short delta;
        UINT flags;
        CSize pos;
    } rows[] = {
        {"-120 scrolls down", -120, 0, CSize(100, 100 + step)},
        {"+120 scrolls up", 120, 0, CSize(100, 100 - step)},
        {"-120 with Shift scrolls right", -120, MK_SHIFT, CSize(100 + step, 100)},
        {"+120 with Shift scrolls left", 120, MK_SHIFT, CSize(100 - step, 100)},
        {"0 counts as one step down", 0, 0, CSize(100, 100 + step)},
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.name);
        Transform().SetPhyOrigin(7, 9);
        SetPos(100, 100);
        EXPECT_EQ(1, Helper().OnMouseWheel(r.flags, r.delta, CPoint(0, 0)));
        EXPECT_EQ(r.pos, Helper().GetScrollPos());
        EXPECT_EQ(r.pos.cy, m_View.GetScrollPos(SB_VERT));
        EXPECT_EQ(CPoint(7, 9), Transform().GetPhyOrigin());
    }
}

// The first argument picks the axis, 1 for horizontal and 0 for vertical, and the sign of the
// second gives the direction.
TEST_F(ScrollHelperTest, SetScrollPosExMovesByCanvasUnits)
{
    Transform().SetZoom(2.0);
    SetPos(100, 100);
    Helper().SetScrollPosEx(1, 50);
    Helper().SetScrollPosEx(0, -80);
    EXPECT_EQ(CSize(200, 0), Helper().GetScrollPos()) << "T(50 x 2) right; T(-160) up, clamped at 0";
}

TEST_F(ScrollHelperTest, ScrollToOriginResetsBothBars)
{
    SetPos(120, 90);
    Helper().ScrollToOrigin(true, true);
    EXPECT_EQ(CSize(0, 0), Helper().GetScrollPos());
    EXPECT_EQ(0, m_View.GetScrollPos(SB_HORZ));
    EXPECT_EQ(0, m_View.GetScrollPos(SB_VERT));
}

TEST_F(ScrollHelperTest, ContentThatFitsDisablesTheBars)
{
    // Starting away from 0 makes the reset by the smaller display size visible.
    SetPos(50, 50);
    Helper().SetDisplaySize(100, 80);
    EXPECT_EQ(CSize(0, 0), Helper().GetPageSize());
    EXPECT_EQ(CSize(0, 0), Helper().GetScrollPos());
    EXPECT_TRUE(Helper().ScrollBarIsDisable());
    Helper().OnHScroll(SB_LINEDOWN, 0, nullptr);
    EXPECT_EQ(CSize(0, 0), Helper().GetScrollPos()) << "no step moves a bar without range";
}

TEST_F(ScrollHelperTest, ResizeRescalesThePosition)
{
    SetPos(100, 0);
    CRect rc;
    m_View.GetWindowRect(rc);
    // Half the width keeps the 2000 units larger than the page, so the bar stays in use. The
    // position shrinks in proportion to the page: with a page going from 700 to 350, 100 would
    // become 50.
    const int newWidth = m_nPageX / 2;
    m_View.MoveWindow(rc.left, rc.top, newWidth, rc.Height());
    EXPECT_EQ(newWidth, Helper().GetPageSize().cx);
    EXPECT_EQ(100 * newWidth / m_nPageX, Helper().GetScrollPos().cx);
}

// Runs without the fixture, on a helper bound to a transform but to a null window. Stored values
// such as the position and display size are still kept, while the scroll calls leave both position
// and origin as they were.
TEST(ScrollHelperAlone, WithoutWindowNothingHappens)
{
    CTransform t;
    t.SetPhyOrigin(5, 6);
    CScrollHelper h;
    h.InitScrollData(&t, nullptr);
    h.SetDisplaySize(1000, 1000);
    h.SetScrollPos(CSize(10, 10));
    h.OnHScroll(SB_LINEDOWN, 0, nullptr);
    h.OnVScroll(SB_PAGEUP, 0, nullptr);
    h.SetScrollPosEx(1, 100);
    h.ScrollToOrigin(true, true);
    // The result 0 tells the caller that the wheel was not handled; with a window the same call
    // returns 1.
    EXPECT_EQ(0, h.OnMouseWheel(0, -120, CPoint(0, 0)));
    EXPECT_EQ(CSize(10, 10), h.GetScrollPos());
    EXPECT_EQ(CSize(1000, 1000), h.GetDisplaySize());
    EXPECT_EQ(CPoint(5, 6), t.GetPhyOrigin());
}
