// The level bars beside the ports of the streaming graph: their length for a level, where they
// appear on the canvas, what switches them off, and ending the drawer while it draws.
#include "SoftCanvasFixture.h"
#include <vector>
#include "TestGraphHost.h"
#include "uitest/MessagePump.h"
#include "uitest/WindowCapture.h"

namespace
{
const COLORREF kLevel = RGB(0, 255, 0);
const COLORREF kBody = RGB(30, 60, 120);
const DWORD kBound = 20000;

struct SLengthCase
{
    float fLevel;
    int nSamples;
    int nLength;   // BarLength of the mean
    int nDrawn;    // units the bar shows
};
} // namespace

TEST(DealSpectrumGraph, LengthFollowsTheMeanLevel)
{
    const SLengthCase cases[] = {
        {0.5f, 64, 13, 13}, {1.16f, 64, 29, 29}, {1.18f, 64, 30, 29},
        {1.3f, 64, 29, 29}, {0.0f, 64, 0, 0},    {0.7f, 0, 0, 0},
    };
    for (const SLengthCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "level " << c.fLevel << ", " << c.nSamples << " samples");
        // Alternating signs: the mean is of the absolute values.
        std::vector<float> samples(64);
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = (i % 2 ? -1.0f : 1.0f) * c.fLevel;
        const float fMean = CDealSpectrumGraph::CalcAverage(c.nSamples, samples.data());
        EXPECT_FLOAT_EQ(c.nSamples > 0 ? c.fLevel : 0.0f, fMean);
        const int nLength = CDealSpectrumGraph::BarLength(fMean);
        EXPECT_EQ(c.nLength, nLength);
        EXPECT_EQ(c.nDrawn, std::min<int>(nLength, CDealSpectrumGraph::BAR_UNITS));
    }
}

class SoftBarsTest : public SoftCanvasTest
{
protected:
    void SetUp() override
    {
        SoftCanvasTest::SetUp();
        CConfigData& c = CSettingConfig::m_ConfigData;
        m_Saved = c;
        c.m_ShowLeftSpectrum = c.m_ShowRightSpectrum = 1;
        c.m_SpectrumColor = (int)kLevel;
        c.m_ColorPlugMain = (int)kBody;
    }
    void TearDown() override
    {
        SoftCanvasTest::TearDown();
        CSettingConfig::m_ConfigData = m_Saved;
    }

    // The canvas window as the display shows it now, and its pixel at a canvas point. Taken
    // without a repaint: a repaint covers the bars, which would then be seen only when a pass
    // happened to fall between it and the picture.
    uitest::PngImage Capture() { return uitest::CaptureAsShown(H().CanvasWnd()); }
    COLORREF Pixel(const uitest::PngImage& shot, CPoint canvas)
    {
        CPoint pt = H().ScreenOf(canvas);
        ::ScreenToClient(H().CanvasWnd(), &pt);
        return shot.GetPixel(pt.x, pt.y);
    }
    bool ShowsLevel(const uitest::PngImage& shot, CPoint canvas) { return Pixel(shot, canvas) == kLevel; }
    bool ShowsLevel(CPoint canvas) { return ShowsLevel(Capture(), canvas); }
    // Inside the input bar of a pin, nUnits from the pin; inside the output bar, nUnits before it.
    static CPoint InBar(const CSmpEffect& e, int nPin, int nUnits) { return InPort(e, nPin) + CPoint(nUnits, 6); }
    static CPoint OutBar(const CSmpEffect& e, int nPin, int nUnits) { return OutPort(e, nPin) + CPoint(-nUnits, 6); }
    // The canvas painted afresh, covering the bars; then a capture in which the bar at the point
    // is back (the bars are drawn beside the canvas's painting, so they come back in their time).
    uitest::PngImage RepaintAndWaitFor(CPoint canvas)
    {
        ::RedrawWindow(H().CanvasWnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        return WaitForLevel(canvas);
    }
    uitest::PngImage WaitForLevel(CPoint canvas)
    {
        uitest::PngImage shot(1, 1);
        EXPECT_TRUE(uitest::WaitFor([&] { return ShowsLevel(shot = Capture(), canvas); }, kBound));
        return shot;
    }
    // nTurns more turns of the drawer.
    void WaitTurns(int nTurns)
    {
        const int nFrom = H().m_Calvex.m_Spectrum.TurnCount();
        ASSERT_TRUE(uitest::WaitFor([&] { return H().m_Calvex.m_Spectrum.TurnCount() >= nFrom + nTurns; }, kBound));
    }

    CConfigData m_Saved;
};

// The sine of level 0.5 has a mean of about 0.32: 8 units of level in a 29-unit bar.
TEST_F(SoftBarsTest, BarsStandBesideLinkedPortsOnly)
{
    CSettingConfig::m_ConfigData.m_MaxDrawLineNum = 1;   // one pin a drag
    CSmpEffect* gain = DragInGain(CPoint(260, 100), 1.0f);
    ASSERT_NE(nullptr, gain);
    DrawLink(In(), 0, gain, 0);
    DrawLink(gain, 0, Out(), 0);

    // The canvas's own painting covers the bars until the next pass: each bar is looked for in
    // the picture where it stands, and what must not be there is checked in that same picture.
    uitest::PngImage shot = WaitForLevel(InBar(*gain, 0, 3));
    EXPECT_TRUE(shot.Save((uitest::TestOutputFolder() + L"\\Calvex-bars.png").c_str()));
    EXPECT_EQ(kBody, Pixel(shot, InBar(*gain, 0, 20))) << "the rest of the bar is the box colour";
    EXPECT_FALSE(ShowsLevel(shot, InBar(*gain, 1, 3))) << "an unlinked input has no bar";
    shot = WaitForLevel(OutBar(*gain, 0, 3));
    EXPECT_EQ(kBody, Pixel(shot, OutBar(*gain, 0, 20)));
    EXPECT_FALSE(ShowsLevel(shot, OutBar(*gain, 1, 3))) << "an unlinked output has no bar";

    {
        SCOPED_TRACE("only the output bars");
        CSettingConfig::m_ConfigData.m_ShowLeftSpectrum = 0;
        shot = RepaintAndWaitFor(OutBar(*gain, 0, 3));
        EXPECT_FALSE(ShowsLevel(shot, InBar(*gain, 0, 3)));
        CSettingConfig::m_ConfigData.m_ShowLeftSpectrum = 1;
    }
    {
        SCOPED_TRACE("a bypassed effect");
        gain->m_bBypass = 1;
        ::RedrawWindow(H().CanvasWnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        WaitTurns(2);
        // An active effect's flag is cleared by every pass; this one must keep it.
        gain->m_bCopiesValid = 1;
        WaitTurns(4);
        EXPECT_EQ(1, gain->m_bCopiesValid) << "it keeps its new-block flag";
        shot = Capture();
        EXPECT_FALSE(ShowsLevel(shot, InBar(*gain, 0, 3)));
        EXPECT_FALSE(ShowsLevel(shot, OutBar(*gain, 0, 3)));
        gain->m_bBypass = 0;
        RepaintAndWaitFor(InBar(*gain, 0, 3));
    }
}

TEST_F(SoftBarsTest, MinimisedWindowStopsTheDrawing)
{
    CDealSpectrumGraph& bars = H().m_Calvex.m_Spectrum;
    ASSERT_TRUE(uitest::WaitFor([&] { return bars.TurnCount() > 2; }, kBound));
    ::ShowWindow(H().m_Frame.m_hWnd, SW_MINIMIZE);
    ASSERT_TRUE(::IsIconic(H().m_Frame.m_hWnd));
    // The turn in progress may still end; after it no turn ends while minimised.
    bars.Pause();
    const DWORD dwStart = ::GetTickCount();
    EXPECT_EQ(0, bars.Pause()) << "no turn ends while the window is minimised";
    EXPECT_LT(::GetTickCount() - dwStart, 5000u) << "the pause gives up after its bound";
    H().m_Calvex.OnClose();
    H().m_Calvex.OnClose();
    EXPECT_EQ(nullptr, bars.m_hThread) << "closing while minimised ends the thread";
    ::ShowWindow(H().m_Frame.m_hWnd, SW_RESTORE);
}

// Effects are removed under the drawer's lock: deleting them while their bars draw, and closing
// the drawer in the middle of it, never reads a freed effect.
TEST_F(SoftBarsTest, DeletingAndClosingWhileBarsDraw)
{
    CDealSpectrumGraph& bars = H().m_Calvex.m_Spectrum;
    for (int nRound = 0; nRound < 3; ++nRound)
    {
        SCOPED_TRACE(testing::Message() << "round " << nRound);
        CSmpEffect* gain = DragInGain(CPoint(240, 80), 1.0f);
        ASSERT_NE(nullptr, gain);
        DrawLink(In(), 0, gain, 0);
        ASSERT_TRUE(uitest::WaitFor([&] { return ShowsLevel(InBar(*gain, 0, 3)); }, kBound));
        ClickBox(gain);
        const int nCount = Graph().GetCount();
        H().Delete();
        EXPECT_EQ(nCount - 1, Graph().GetCount());
        const int nFrom = bars.TurnCount();
        ASSERT_TRUE(uitest::WaitFor([&] { return bars.TurnCount() > nFrom + 2; }, kBound)) << "the drawer goes on";
    }
    CSmpEffect* gain = DragInGain(CPoint(240, 80), 1.0f);
    ASSERT_NE(nullptr, gain);
    DrawLink(In(), 0, gain, 0);
    ASSERT_TRUE(uitest::WaitFor([&] { return ShowsLevel(InBar(*gain, 0, 3)); }, kBound));
    H().m_Calvex.CloseSpectrum();
    EXPECT_EQ(nullptr, bars.m_hThread);
    EXPECT_TRUE(bars.StopAsked());
    H().m_Calvex.OnClose();
}
