// What the hardware canvas draws: boxes in their five state colours and folded, links and a
// selected link, a link being drawn with its label and the port highlight, and the resource line
// in its three colours. Pictures: bin/testout/Brennet-canvas-*.png.
#include "HardCanvasFixture.h"
#include "CanvasFixture.h"

namespace
{
bool Near(COLORREF a, COLORREF b)
{
    return abs(GetRValue(a) - GetRValue(b)) <= 2 && abs(GetGValue(a) - GetGValue(b)) <= 2 &&
           abs(GetBValue(a) - GetBValue(b)) <= 2;
}

// How many pixels of the colour lie in the rectangle.
int CountColor(const uitest::PngImage& image, CRect rc, COLORREF color)
{
    int n = 0;
    for (int y = std::max(0L, rc.top); y < std::min((LONG)image.Height(), rc.bottom); ++y)
        for (int x = std::max(0L, rc.left); x < std::min((LONG)image.Width(), rc.right); ++x)
            n += Near(image.GetPixel(x, y), color);
    return n;
}

COLORREF Config(int value) { return (COLORREF)value; }
} // namespace

TEST_F(HardCanvasTest, BoxesLinksAndTheLinkBeingDrawn)
{
    Start(true);
    const CConfigData& c = CSettingConfig::m_ConfigData;
    struct Box
    {
        const char* file;
        int bypass, mute, disconnected;
        COLORREF title;
    };
    const Box boxes[] = {
        {"plain.hdp", 0, 0, 0, Config(c.m_ColorPlugTop)},
        {"muted.hdp", 0, 1, 0, Config(c.m_ColorPlugMute)},
        {"bypass.hdp", 1, 0, 0, Config(c.m_ColorPlugSideRoad)},
        {"both.hdp", 1, 1, 0, Config(c.m_ColorPlugSideMute)},
        {"off.hdp", 0, 0, 1, Config(c.m_ColorPlugDisConnect)},
    };
    std::vector<CSmpEffect*> effects;
    int n = 0;
    for (const Box& b : boxes)
    {
        CSmpEffect* e = LoadKx(b.file, Through(), 40 + 130 * n++, 40);
        ASSERT_NE(nullptr, e);
        e->m_bBypass = b.bypass;
        e->m_bMute = b.mute;
        e->m_bDisconnected = b.disconnected;
        effects.push_back(e);
    }
    CSmpEffect* source = LoadKx("psrc.hdp", Source(2), 40, 240);
    CSmpEffect* sink = LoadKx("psnk.hdp", Sink(), 300, 240);
    CSmpEffect* folded = LoadKx("pfold.hdp", Through(), 560, 240);
    ASSERT_TRUE(source && sink && folded);
    folded->m_bUIAttrSet = 0;
    DrawLink(source, 0, sink, 0);
    ASSERT_TRUE(Mouse().Click(CPoint((source->m_x + source->m_rcBox.right + sink->m_x) / 2, source->m_y + 36)));
    ASSERT_EQ(1, H().Selection().GetCount());
    EXPECT_EQ(CSelObj::TYPE_LINK, H().Selection()[0].m_nType) << "the click on the line selects it";

    const uitest::PngImage shot = RenderView(H().m_View, L"Brennet-canvas-boxes");
    for (size_t i = 0; i < effects.size(); ++i)
    {
        SCOPED_TRACE(boxes[i].file);
        const CPoint title(effects[i]->m_x + 4, effects[i]->m_y + 3);
        EXPECT_TRUE(Near(boxes[i].title, shot.GetPixel(title.x, title.y))) << "title strip in the state colour";
    }
    const CPoint body(folded->m_x + 30, folded->m_y + 40);
    EXPECT_FALSE(Near(Config(c.m_ColorPlugMain), shot.GetPixel(body.x, body.y))) << "a folded box has no body";
    const int midY = source->m_y + 36;
    EXPECT_GT(CountColor(shot, CRect(source->m_x + 80, midY - 1, sink->m_x - 10, midY + 2), Config(c.m_ColorSelectLine)), 20)
        << "the selected link";
    EXPECT_GT(CountColor(shot, CRect(source->m_x + 80, midY + 15, sink->m_x - 10, midY + 18), Config(c.m_ColorDrewLine)), 20)
        << "the other link";

    // Half way through drawing a link to a free input: the line, its label and the highlight.
    CSmpEffect* target = effects[2];
    ASSERT_TRUE(Mouse().MoveToCanvas(OutPort(*source, 1)));
    ASSERT_TRUE(Mouse().LeftDown());
    ASSERT_TRUE(Mouse().DragToCanvas(CPoint(target->m_x + 4, target->m_y + 52)));
    const uitest::PngImage drawing = RenderView(H().m_View, L"Brennet-canvas-drawing");
    EXPECT_GT(CountColor(drawing, CRect(target->m_x - 2, target->m_y + 47, target->m_x + 14, target->m_y + 56),
                         Config(c.m_ColorMouseOnChannel)), 10)
        << "the port under the mouse";
    EXPECT_GT(CountColor(drawing, CRect(source->m_x + 80, target->m_y + 60, target->m_x - 10, source->m_y + 50), Config(c.m_ColorDrawingLine)), 20)
        << "the link being drawn";
    ASSERT_TRUE(Mouse().RightDown());
    ASSERT_TRUE(Mouse().RightUp());
    ASSERT_TRUE(Mouse().LeftUp());
}

// The resource line: the unconnected colour without a card, the connected one with it, red once
// any counter is over its total.
TEST_F(HardCanvasTest, ResourceLineColours)
{
    struct Case
    {
        const char* what;
        bool card;
        bool over;
        const wchar_t* picture;
    };
    const Case cases[] = {
        {"no card", false, false, nullptr},
        {"a card", true, false, L"Brennet-canvas-overlay-normal"},
        {"a counter over its total", true, true, L"Brennet-canvas-overlay-red"},
    };
    const CConfigData& c = CSettingConfig::m_ConfigData;
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.what);
        if (m_pHost == nullptr || (k.card && m_nCard < 0))
        {
            m_pHost.reset();
            Start(k.card);
        }
        g_DspManager.m_UsedCount.m_nISRAM = 10;
        g_DspManager.m_TotalCount.m_nISRAM = k.over ? 5 : 1000;
        const COLORREF expected = k.over ? RGB(255, 0, 0) : Config(k.card ? c.m_ColorResCountConnect : c.m_ColorResCount);
        EXPECT_EQ(expected, H().m_Brennet.m_Overlay.TextColor());
        const uitest::PngImage shot = RenderView(H().m_View, k.picture);
        EXPECT_GT(CountColor(shot, CRect(kCanvasCx - 400, 0, kCanvasCx, 16), expected), 5) << "the line's text";
    }
}

// At a magnifying zoom the body is drawn at its canvas size and stretched onto the view, so its
// black outline grows with the zoom: inside the box's own outline, black columns remain.
TEST_F(HardCanvasTest, AMagnifiedBodyIsTheCanvasSizeStretched)
{
    Start(false);
    CSmpEffect* e = LoadKx("zoom.hdp", Through(), 300, 200);
    ASSERT_NE(nullptr, e);
    for (int i = 0; i < 20 && H().m_Brennet.m_pTransform->GetCurrZoomLayer() > -8; ++i)
        H().m_Brennet.OnViewZoomIn();
    ASSERT_EQ(-8, H().m_Brennet.m_pTransform->GetCurrZoomLayer());
    ASSERT_GT(H().m_Brennet.m_pTransform->GetZoom(), 2.0);
    const uitest::PngImage shot = RenderView(H().m_View, L"Brennet-canvas-magnified-body");
    // Half way between the two input pins, from the box's left edge into its body.
    const CPoint left = H().m_Brennet.m_pTransform->PhyToLog(CPoint(e->m_x, e->m_y + 44));
    ASSERT_TRUE(left.x >= 0 && left.x + 8 < (int)shot.Width() && left.y >= 0 && left.y < (int)shot.Height())
        << "the box is in view";
    EXPECT_GE(CountColor(shot, CRect(left.x, left.y, left.x + 8, left.y + 1), RGB(0, 0, 0)), 1)
        << "the body's outline, stretched beside the box's";
    EXPECT_GT(CountColor(shot, CRect(left.x, left.y, left.x + 8, left.y + 1), Config(CSettingConfig::m_ConfigData.m_ColorPlugMain)), 0)
        << "the body itself";
}

