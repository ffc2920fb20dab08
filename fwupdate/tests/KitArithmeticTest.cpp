// The kit's arithmetic, without windows: nine-grid cuts and the slider mappings of both builds.
#include <gtest/gtest.h>

#include <vector>

#include "NineGrid.h"
#include "SliderGeometry.h"

// Found by argument lookup, so in RECT's own (global) namespace.
static bool operator==(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

static std::ostream& operator<<(std::ostream& os, const RECT& rc)
{
    return os << "(" << rc.left << "," << rc.top << "," << rc.right << "," << rc.bottom << ")";
}

TEST(NineGrid, CutsAsATable)
{
    struct Case
    {
        const char* name;
        int w, h;
        // Thicknesses, not coordinates: {2, 0, 4, 0} keeps 2 columns at the left and 4 at the
        // right, and leaves 2 to 5 of a 9-wide image to stretch.
        RECT margins;
        RECT dest;
        // In the order Cut gives them, row by row from the top and left to right; the check goes
        // by index, so a new order fails as much as a wrong rectangle.
        std::vector<SNineGridPiece> pieces;
    };
    // The corners keep their size and the rest stretches. In the nine-piece row the target is 30
    // by 15 with margins of 3, so the middle column runs from 13 to 37 and the middle row from 23
    // to 32. In a target 4 wide the right-hand pieces start at 4 - 3 = 1 and overlap the left-hand
    // ones, and the middle column drops out, leaving six pieces.
    const Case cases[] = {
        {"zero margins: a plain stretch of the centre", 9, 9, {0, 0, 0, 0}, {10, 20, 40, 35},
         {{{0, 0, 9, 9}, {10, 20, 40, 35}}}},
        {"all nine pieces", 9, 9, {3, 3, 3, 3}, {10, 20, 40, 35},
         {{{0, 0, 3, 3}, {10, 20, 13, 23}}, {{3, 0, 6, 3}, {13, 20, 37, 23}}, {{6, 0, 9, 3}, {37, 20, 40, 23}},
          {{0, 3, 3, 6}, {10, 23, 13, 32}}, {{3, 3, 6, 6}, {13, 23, 37, 32}}, {{6, 3, 9, 6}, {37, 23, 40, 32}},
          {{0, 6, 3, 9}, {10, 32, 13, 35}}, {{3, 6, 6, 9}, {13, 32, 37, 35}}, {{6, 6, 9, 9}, {37, 32, 40, 35}}}},
        {"side margins only: one row of three", 9, 9, {2, 0, 4, 0}, {0, 0, 20, 10},
         {{{0, 0, 2, 9}, {0, 0, 2, 10}}, {{2, 0, 5, 9}, {2, 0, 16, 10}}, {{5, 0, 9, 9}, {16, 0, 20, 10}}}},
        {"narrower than the margins: the middle column has no room", 9, 9, {3, 3, 3, 3}, {0, 0, 4, 12},
         {{{0, 0, 3, 3}, {0, 0, 3, 3}}, {{6, 0, 9, 3}, {1, 0, 4, 3}},
          {{0, 3, 3, 6}, {0, 3, 3, 9}}, {{6, 3, 9, 6}, {1, 3, 4, 9}},
          {{0, 6, 3, 9}, {0, 9, 3, 12}}, {{6, 6, 9, 9}, {1, 9, 4, 12}}}},
        {"margins covering the image: no centre or edges to take", 6, 6, {3, 3, 3, 3}, {0, 0, 20, 20},
         {{{0, 0, 3, 3}, {0, 0, 3, 3}}, {{3, 0, 6, 3}, {17, 0, 20, 3}},
          {{0, 3, 3, 6}, {0, 17, 3, 20}}, {{3, 3, 6, 6}, {17, 17, 20, 20}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<SNineGridPiece> got = CNineGrid::Cut(c.w, c.h, c.margins, c.dest);
        // An ASSERT, since the loop indexes c.pieces by the size of got and would run past its end
        // if got had more.
        ASSERT_EQ(c.pieces.size(), got.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(c.pieces[i].src, got[i].src) << "piece " << i;
            EXPECT_EQ(c.pieces[i].dst, got[i].dst) << "piece " << i;
        }
    }
}

namespace {

// Filled by position in the tables, so the field order is fixed: the margins go left, right, top,
// bottom, which is not the order of a RECT.
struct SliderShape
{
    int width, height, thumbWidth, thumbHeight;
    int left, right, top, bottom;
    bool vertical, maxAtTop;
    int min, max;
};

CSliderGeometry Make(const SliderShape& s)
{
    CSliderGeometry g;
    g.m_nWidth = s.width;
    g.m_nHeight = s.height;
    g.m_nThumbWidth = s.thumbWidth;
    g.m_nThumbHeight = s.thumbHeight;
    g.m_nMarginLeft = s.left;
    g.m_nMarginRight = s.right;
    g.m_nMarginTop = s.top;
    g.m_nMarginBottom = s.bottom;
    g.m_bVertical = s.vertical;
    g.m_bMaxAtTop = s.maxAtTop;
    g.m_nMin = s.min;
    g.m_nMax = s.max;
    return g;
}

// A 200-pixel track (220 wide, 20-pixel thumb) and its vertical twins in both builds.
const SliderShape kWide = {220, 10, 20, 10, 0, 0, 0, 0, false, false, 0, 100};
const SliderShape kPanelTall = {16, 120, 16, 20, 0, 0, 0, 0, true, false, 0, 100};
// Differs from the panel shape only in maxAtTop, which mirrors the mapping: position 25 is at
// pixel 35 there and at 85 here.
const SliderShape kCompactTall = {16, 120, 16, 20, 0, 0, 0, 0, true, true, 0, 100};

} // namespace

// Both directions of each mapping; positions and pixels worked out by hand from the formulas.
TEST(SliderGeometry, MappingsOfBothBuilds)
{
    struct Case
    {
        const char* name;
        SliderShape shape;
        int pos;
        int pixel;
    };
    // The pixel is the thumb's centre: leading margin + half the thumb + steps from the top or
    // left end * track / range, the track being the length less margins and thumb. With margins 5
    // and 15 the track is 220 - 20 - 20 = 180, and position 50 lands on 5 + 10 + 90 = 105. Where
    // the maximum is at the top the steps count from it: 60 with top margin 4 gives 4 + 10 + 40 =
    // 54.
    const Case cases[] = {
        {"horizontal: minimum at the left end", kWide, 0, 10},
        {"horizontal: 29 is 58 pixels in, exactly (not 28.999...)", kWide, 29, 68},
        {"horizontal: 57 and 58 stay apart", kWide, 57, 124},
        {"horizontal: maximum", kWide, 100, 210},
        {"horizontal with margins 5 and 15", {220, 10, 20, 10, 5, 15, 0, 0, false, false, 0, 100}, 50, 105},
        {"horizontal, range -50..50", {220, 10, 20, 10, 0, 0, 0, 0, false, false, -50, 50}, 0, 110},
        {"panel vertical: minimum at the top", kPanelTall, 0, 10},
        {"panel vertical: 25", kPanelTall, 25, 35},
        {"panel vertical: maximum at the bottom", kPanelTall, 100, 110},
        {"compact vertical: maximum at the top", kCompactTall, 100, 10},
        {"compact vertical: 25", kCompactTall, 25, 85},
        {"compact vertical: minimum at the bottom", kCompactTall, 0, 110},
        {"compact vertical, odd thumb: the half thumb is 7.5 on the way back",
         {16, 115, 16, 15, 0, 0, 0, 0, true, true, 0, 100}, 40, 67},
        {"panel vertical, odd thumb", {16, 115, 16, 15, 0, 0, 0, 0, true, false, 0, 100}, 40, 47},
        {"compact vertical with top margin 4", {16, 124, 16, 20, 0, 0, 4, 0, true, true, 0, 100}, 60, 54},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CSliderGeometry g = Make(c.shape);
        EXPECT_EQ(c.pixel, g.PosToPixel(c.pos));
        EXPECT_EQ(c.pos, g.PixelToPos(c.pixel));
    }
}

// With a track a whole multiple of the range, every position comes back from its pixel.
TEST(SliderGeometry, EveryPositionRoundTrips)
{
    const struct
    {
        const char* name;
        SliderShape shape;
    } shapes[] = {
        {"horizontal", kWide},
        {"panel vertical", kPanelTall},
        {"compact vertical", kCompactTall},
        {"compact vertical, odd thumb", {16, 115, 16, 15, 0, 0, 0, 0, true, true, 0, 100}},
        {"horizontal, 1 pixel a step, range 10..110", {130, 10, 30, 10, 0, 0, 0, 0, false, false, 10, 110}},
    };
    for (const auto& s : shapes) {
        SCOPED_TRACE(s.name);
        const CSliderGeometry g = Make(s.shape);
        for (int pos = s.shape.min; pos <= s.shape.max; ++pos)
            ASSERT_EQ(pos, g.PixelToPos(g.PosToPixel(pos))) << "position " << pos;
    }
}

// No division by zero: an empty range or a track no longer than the thumb maps to the minimum.
TEST(SliderGeometry, EmptyRangeOrTrackMapsToTheMinimum)
{
    // Minimum and maximum are both 50, so there are no steps to divide by. The thumb rests at half
    // its width, 10, and a pixel far along the track still gives 50.
    const CSliderGeometry noRange = Make({220, 10, 20, 10, 0, 0, 0, 0, false, false, 50, 50});
    EXPECT_EQ(10, noRange.PosToPixel(50));
    EXPECT_EQ(50, noRange.PixelToPos(150));
    const CSliderGeometry noRangeTall = Make({16, 120, 16, 20, 0, 0, 0, 0, true, true, 50, 50});
    EXPECT_EQ(110, noRangeTall.PosToPixel(50));   // the compact minimum sits at the bottom
    EXPECT_EQ(50, noRangeTall.PixelToPos(40));
    // Here the range is sound but the track is 20 - 20 = 0 pixels, so position 70 has no place
    // other than the centre at 10.
    const CSliderGeometry noTrack = Make({20, 10, 20, 10, 0, 0, 0, 0, false, false, 0, 100});
    EXPECT_EQ(10, noTrack.PosToPixel(70));
    EXPECT_EQ(0, noTrack.PixelToPos(10));
}

// A press on the thumb keeps its grip; beside it the centre jumps; drags stay on the track.
TEST(SliderGeometry, GripAndTrackLimits)
{
    const CSliderGeometry g = Make(kWide);   // position 50 sits at pixel 110, thumb 20 wide
    const struct
    {
        int press;
        int offset;
    } grips[] = {{110, 0}, {115, 5}, {120, 10}, {121, 0}, {100, -10}, {99, 0}, {30, 0}};
    // The thumb spans 100 to 120 around its centre at 110, both ends included: 120 gives 10, 121
    // gives 0. Beside the thumb the 0 puts the centre under the pointer.
    for (const auto& grip : grips)
        EXPECT_EQ(grip.offset, g.GripOffset(grip.press, 50)) << "press at " << grip.press;
    EXPECT_EQ(10, g.ClampPixel(-40));
    EXPECT_EQ(210, g.ClampPixel(500));
    EXPECT_EQ(77, g.ClampPixel(77));
    // The limits are those of the thumb's centre: 3 + 10 = 13 at the top and 120 - 7 - 10 = 103 at
    // the bottom.
    const CSliderGeometry tall = Make({16, 120, 16, 20, 0, 0, 3, 7, true, true, 0, 100});
    EXPECT_EQ(13, tall.ClampPixel(0));
    EXPECT_EQ(103, tall.ClampPixel(119));
}
