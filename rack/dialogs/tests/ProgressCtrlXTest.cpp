// The self-painting progress bar: what a position shows, and what it paints in a real window.
#include <gtest/gtest.h>

#include "DialogRig.h"
#include "ProgressCtrlX.h"

#include <commctrl.h>

TEST(ProgressCtrlXRules, PercentAndBarFollowThePositionInTheRange)
{
    // 47 of 0..100 on 140 pixels is 65.8 and gives 65, so the extent is cut, not rounded. 30 in
    // 20..40 is halfway: 50 % and 100 of 200 pixels. Positions outside the range are clamped to
    // its ends, and an empty (10..10) or reversed (5..2) range gives 0 for both.
    const struct {
        int pos, lower, upper, length;
        int percent, extent;
    } cases[] = {
        {0, 0, 100, 140, 0, 0},     {47, 0, 100, 140, 47, 65},   {48, 0, 100, 140, 48, 67},
        {100, 0, 100, 140, 100, 140}, {150, 0, 100, 140, 100, 140}, {-5, 0, 100, 140, 0, 0},
        {30, 20, 40, 200, 50, 100}, {10, 10, 10, 140, 0, 0},      {3, 5, 2, 140, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pos << " in " << c.lower << ".." << c.upper);
        EXPECT_EQ(c.percent, CProgressCtrlX::Percent(c.pos, c.lower, c.upper));
        EXPECT_EQ(c.extent, CProgressCtrlX::BarExtent(c.pos, c.lower, c.upper, c.length));
    }
}

namespace {

// Four distinct colours, so one pixel's exact value tells background, bar and the two kinds of
// text apart.
const COLORREF kBack = RGB(255, 255, 255);
const COLORREF kBar = RGB(0, 0, 127);
const COLORREF kTextOnBar = RGB(0, 255, 0);
const COLORREF kText = RGB(255, 0, 0);

struct Count {
    int onBar = 0, text = 0;
};

// Pixels of the two text colours in the picture.
Count TextPixels(const uitest::PngImage& shot)
{
    Count n;
    for (int y = 0; y < shot.Height(); ++y)
        for (int x = 0; x < shot.Width(); ++x) {
            const COLORREF c = shot.GetPixel(x, y);
            // The comparison adds 0 or 1; blended edge pixels would match neither colour.
            n.onBar += c == kTextOnBar;
            n.text += c == kText;
        }
    return n;
}

} // namespace

// From 48 % on the percentage takes the colour for text over the bar; a vertical bar grows from
// the bottom.
TEST(ProgressCtrlXWindow, PaintsTheBarAndThePercentage)
{
    CDialogRig rig;
    CProgressCtrlX bar(kBack, kBar, kTextOnBar, kText);
    ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE | PBS_SMOOTH, CRect(10, 10, 150, 34), CWnd::FromHandle(rig.Main().Hwnd()), 77));
    LOGFONTW font = {};
    font.lfHeight = -16;
    font.lfWeight = FW_BOLD;
    // Without smoothing the glyphs are painted in the pure text colour, which the exact match in
    // TextPixels relies on.
    font.lfQuality = NONANTIALIASED_QUALITY;
    lstrcpyW(font.lfFaceName, L"Arial");
    CFont textFont;
    textFont.CreateFontIndirect(&font);
    bar.SetFont(&textFont);
    bar.SetRange(0, 100);
    for (int pos : {47, 48}) {
        SCOPED_TRACE(pos);
        bar.SetPos(pos);
        // Paints at once, so the capture below shows the new position and not the previous one.
        bar.RedrawWindow();
        const uitest::PngImage shot = uitest::CaptureWindow(bar.m_hWnd);
        const Count n = TextPixels(shot);
        // Together these two checks demand a single text colour: none of the bar's text colour at
        // 47, none of the other at 48. The whole number switches at once and is not split at the
        // bar's edge.
        EXPECT_EQ(pos > 47, n.onBar > 0);
        EXPECT_EQ(pos <= 47, n.text > 0);
        // The bar covers about 65 of 140 pixels here, so the left edge is filled and the right
        // edge is still background.
        EXPECT_EQ(kBar, shot.GetPixel(1, 1));
        EXPECT_EQ(kBack, shot.GetPixel(shot.Width() - 2, 1));
        if (pos == 48)
            uitest::SaveScreenshot(bar.m_hWnd, L"Veltaphon-progress");
    }
    CProgressCtrlX vertical(kBack, kBar, kTextOnBar, kText);
    ASSERT_TRUE(vertical.Create(WS_CHILD | WS_VISIBLE | PBS_VERTICAL, CRect(200, 10, 230, 110), CWnd::FromHandle(rig.Main().Hwnd()), 78));
    vertical.SetRange(0, 100);
    vertical.SetPos(50);
    vertical.RedrawWindow();
    const uitest::PngImage shot = uitest::CaptureWindow(vertical.m_hWnd);
    // At 50 of 100 the lower half is filled, so the bottom pixel has the bar's colour and the top
    // one the background's; a bar growing downwards would swap them.
    EXPECT_EQ(kBar, shot.GetPixel(1, shot.Height() - 2));
    EXPECT_EQ(kBack, shot.GetPixel(1, 1));
}
