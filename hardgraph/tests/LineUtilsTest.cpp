// The link-line geometry of both graph editors: nearest points and distances, the segment
// against a rectangle (clicks and rubber bands), and the double-precision helpers.
#include <gtest/gtest.h>
#include <math.h>
#include <string>
#include <LineUtils.h>

namespace
{
// Reaches the two protected region helpers.
class CLineProbe : public CLineUtils
{
public:
    using CLineUtils::CLineUtils;
    using CLineUtils::rIsInside;
    using CLineUtils::WhichArea;
};

// Chooses the call a row exercises. NEAREST looks for the closest point of the segment, NEAREST_X
// for the segment's point at p's y, with the distance taken along x, and NEAREST_Y for the one at
// p's x, with the distance taken along y.
enum Measure { NEAREST, NEAREST_X, NEAREST_Y };

// One row holds the segment, the query point p, and the point and whole-number distance expected
// back.
struct DistanceCase
{
    const char* what;
    int x1, y1, x2, y2;
    Measure measure;
    int px, py;
    int nearestX, nearestY, distance;
};

const DistanceCase kDistances[] = {
    {"zero-length segment: the distance to its point", 5, 5, 5, 5, NEAREST, 8, 9, 5, 5, 5},
    {"past a horizontal segment's right end: the end point", 0, 0, 10, 0, NEAREST, 15, 3, 10, 0, 5},
    {"above a horizontal segment: the foot", 0, 0, 10, 0, NEAREST, 4, 3, 4, 0, 3},
    {"below a vertical segment's top: clamped in y", 3, 0, 3, 10, NEAREST, 0, -4, 3, 0, 5},
    {"slanted: truncated foot", 0, 0, 10, 10, NEAREST, 0, 10, 5, 5, 7},
    {"slanted, beyond the end", 0, 0, 10, 10, NEAREST, 20, 20, 10, 10, 14},
    {"slanted, y first then x", 0, 0, 10, 20, NEAREST, 9, 4, 3, 6, 6},
    {"at p's y", 0, 0, 10, 20, NEAREST_X, 9, 4, 2, 4, 7},
    {"at p's x", 0, 0, 10, 20, NEAREST_Y, 9, 4, 9, 18, 14},
    {"at p's x, measured to the unrounded point", 0, 0, 3, 1, NEAREST_Y, 1, 5, 1, 0, 4},
};

// The bounds are inclusive and stand in the order IsInside takes them. The expected value is an
// int because it is compared with the returned 1 or 0.
struct RectCase
{
    const char* what;
    int x1, y1, x2, y2;
    int left, top, right, bottom;
    int inside;
};

// Touching counts as inside. Beside the corner, the segment x + y = 10 has a bounding box that
// overlaps the rectangle, yet the corner (8, 8) sums to 16, so comparing boxes alone would wrongly
// report a hit. The click squares are centred on (50, 28) and (50, 42); the line has y 25 at x 50,
// which falls within 22 to 34 but not within 36 to 48.
const RectCase kRects[] = {
    {"both ends left of the rectangle", 0, 0, 0, 10, 5, 0, 10, 10, 0},
    {"an end on the border", 0, 0, 5, 5, 5, 5, 10, 10, 1},
    {"from above-left to below-right through it", 0, 0, 20, 20, 8, 8, 12, 12, 1},
    {"beside a corner", 0, 10, 10, 0, 8, 8, 12, 12, 0},
    {"steep and long, through a thin rectangle", -1000, -3000, 1000, 3001, -2, 0, 2, 1, 1},
    {"one-point rectangle on the segment", 0, 0, 10, 0, 4, 0, 4, 0, 1},
    {"one-point rectangle one unit off it", 0, 0, 10, 0, 4, 1, 4, 1, 0},
    {"zero-length segment inside", 5, 5, 5, 5, 0, 0, 10, 10, 1},
    {"a click square (+-6) near a slanted line", 0, 0, 100, 50, 44, 22, 56, 34, 1},
    {"a click square (+-6) too far", 0, 0, 100, 50, 44, 36, 56, 48, 0},
};
} // namespace

TEST(LineUtils, NearestPointsAndDistances)
{
    for (const DistanceCase& c : kDistances)
    {
        SCOPED_TRACE(c.what);
        const CLineUtils line(CPoint(c.x1, c.y1), CPoint(c.x2, c.y2));
        // No row expects -999, so a call that leaves the point unwritten fails the checks below.
        CPoint nearest(-999, -999);
        const CPoint p(c.px, c.py);
        const int d = c.measure == NEAREST     ? line.DistanceFromPoint(p, nearest)
                      : c.measure == NEAREST_X ? line.DistanceFromPointX(p, nearest)
                                               : line.DistanceFromPointY(p, nearest);
        EXPECT_EQ(d, c.distance);
        EXPECT_EQ(nearest.x, c.nearestX);
        EXPECT_EQ(nearest.y, c.nearestY);
    }
}

TEST(LineUtils, SegmentAgainstRectangle)
{
    for (const RectCase& c : kRects)
    {
        SCOPED_TRACE(c.what);
        const CLineUtils line(c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(line.IsInside(c.left, c.top, c.right, c.bottom), c.inside);
        const CLineUtils copy(line);
        EXPECT_EQ(copy.IsInside(c.left, c.top, c.right, c.bottom), c.inside) << "a copy keeps the segment";
    }
}

// WhichArea takes (left, right, top, bottom), rIsInside (left, top, right, bottom): a rectangle
// whose right edge (10) is smaller than its top (20) tells the two orders apart.
TEST(LineUtils, RegionCodesAndTheirBoundOrders)
{
    const CLineProbe probe(0, 0, 0, 0);
    // The codes are sums of bits: 1 for left of the rectangle, 2 for right, 4 for y above 30, 8
    // for y under 20. So (-1, 19) gives 1 + 8 = 9 and (15, 31) gives 2 + 4 = 6.
    const struct { int x, y, code; } points[] = {
        {5, 25, 0}, {-1, 25, 1}, {15, 25, 2}, {5, 31, 4}, {5, 19, 8}, {-1, 19, 9}, {15, 31, 6}};
    for (const auto& p : points)
    {
        SCOPED_TRACE(testing::Message() << "(" << p.x << ", " << p.y << ")");
        EXPECT_EQ(probe.WhichArea(CPoint(p.x, p.y), 0, 10, 20, 30), p.code);
    }
    // Read in WhichArea's order, the same four numbers would span x 0 to 20 and y 10 to 30, and
    // this segment would count as inside.
    EXPECT_EQ(probe.rIsInside(CPoint(15, 25), CPoint(15, 26), 0, 20, 10, 30), 0) << "x 15 is right of 10";
    // One end inside is enough, even though the other lies to the right of the rectangle.
    EXPECT_EQ(probe.rIsInside(CPoint(5, 25), CPoint(15, 26), 0, 20, 10, 30), 1);
}

TEST(LineUtils, LengthsRatiosAndDirection)
{
    EXPECT_EQ(CLineUtils(0, 0, 3, 4).GetLength(), 5);
    // Differences beyond 32767 per axis: the squares would overflow 32 bits.
    EXPECT_EQ(CLineUtils(0, 0, 30000, 40000).GetLength(), 50000);
    // The differences are 60000 and 80000, whose squares, 3.6e9 and 6.4e9, each exceed a signed
    // 32-bit int.
    EXPECT_EQ(CLineUtils::DistanceOfTwoPoint(-30000, -40000, 30000, 40000), 100000);

    // The ratio is an int, so it tells the end point (1) from the middle (0) but cannot express a
    // half.
    const struct { const char* what; int x1, y1, x2, y2, px, py, on, ratio; } points[] = {
        {"the end point", 0, 0, 10, 0, 10, 0, 1, 1},
        {"the middle", 0, 0, 10, 0, 5, 0, 1, 0},
        {"one unit off", 0, 0, 10, 0, 5, 1, 0, 0},
        {"a zero-length segment's own point", 3, 3, 3, 3, 3, 3, 1, 0},
    };
    for (const auto& c : points)
    {
        SCOPED_TRACE(c.what);
        // Starts at a value no row expects, which shows that the ratio is written even when the
        // point is off the line.
        int ratio = -1;
        EXPECT_EQ(CLineUtils(c.x1, c.y1, c.x2, c.y2).IsPointOnLine(CPoint(c.px, c.py), ratio), c.on);
        EXPECT_EQ(ratio, c.ratio);
    }

    // Diagonal means that both x and y change between the ends; a zero-length segment therefore is
    // not.
    EXPECT_EQ(CLineUtils(0, 0, 10, 0).IsDiagonal(), 0);
    EXPECT_EQ(CLineUtils(4, 0, 4, 9).IsDiagonal(), 0);
    EXPECT_EQ(CLineUtils(2, 2, 2, 2).IsDiagonal(), 0);
    EXPECT_EQ(CLineUtils(0, 0, 1, 2).IsDiagonal(), 1);
}

TEST(LineUtils, StraightLinesSlopesAndAngles)
{
    // The expected angles must use this shortened value: EXPECT_DOUBLE_EQ tolerates only 4 units
    // in the last place, and full-precision pi differs by about 3.6e-9.
    const double kPi = 3.14159265; // the value the editors measure with
    // A vertical line has the slope 1e200 in place of infinity. Falling lines get pi added to the
    // negative arctangent, so -0.785 becomes 2.356 and the angle stays between 0 and pi.
    const struct { const char* what; DPOINT p1, p2; double slope, alpha; } lines[] = {
        {"vertical", {0, 0}, {0, 5}, 1e200, 1.570796325},
        {"vertical, drawn upwards", {0, 5}, {0, 0}, 1e200, 1.570796325},
        {"horizontal", {0, 0}, {5, 0}, 0, 0},
        {"rising", {0, 0}, {1, 1}, 1, atan(1.0)},
        {"falling", {0, 0}, {1, -1}, -1, kPi + atan(-1.0)},
    };
    for (const auto& c : lines)
    {
        SCOPED_TRACE(c.what);
        const LINE l = CLineUtils::makeline(c.p1, c.p2);
        // The sign of a is normalised, so a line drawn in the opposite direction yields the same
        // slope and angle.
        EXPECT_GE(l.a, 0);
        EXPECT_EQ(CLineUtils::slope(l), c.slope);
        EXPECT_DOUBLE_EQ(CLineUtils::alpha(l), c.alpha);
    }
    const double falling = CLineUtils::alpha(CLineUtils::makeline({0, 0}, {2, -1}));
    EXPECT_GT(falling, 1.570796325);
    EXPECT_LT(falling, kPi);
}

TEST(LineUtils, PointsAndSegmentsInDoublePrecision)
{
    EXPECT_DOUBLE_EQ(CLineUtils::dist({0, 0}, {3, 4}), 5);
    // The tolerance lies between the two offsets: 1e-11 still counts as equal, 1e-9 no longer
    // does.
    EXPECT_TRUE(CLineUtils::equal_point({1, 1}, {1 + 1e-11, 1}));
    EXPECT_FALSE(CLineUtils::equal_point({1, 1}, {1 + 1e-9, 1}));
    EXPECT_DOUBLE_EQ(CLineUtils::multiply({1, 0}, {0, 1}, {0, 0}), 1);
    // The third argument is the vertex both vectors start from. Taken from (1, 0) instead, the dot
    // product would be 1, while the cross product above would be 1 either way.
    EXPECT_DOUBLE_EQ(CLineUtils::dotmultiply({1, 0}, {0, 1}, {0, 0}), 0);

    EXPECT_TRUE(CLineUtils::online({{0, 0}, {4, 2}}, {2, 1}));
    EXPECT_FALSE(CLineUtils::online({{0, 0}, {4, 2}}, {6, 3})) << "collinear, past the end";
    // Collinear only within rounding: the cross product is 1.4e-17, and no tolerance applies.
    EXPECT_FALSE(CLineUtils::online({{0, 0}, {0.7, 0.8}}, {0.7 * 0.1, 0.8 * 0.1}));

    const LINESEG u = {{0, 0}, {10, 10}};
    // Here meet includes shared end points, while cross needs the segments to pass through each
    // other; the row touching at (10, 10) separates the two.
    const struct { const char* what; LINESEG v; bool meet, cross; } others[] = {
        {"crossing in the middle", {{0, 10}, {10, 0}}, true, true},
        {"touching u's end", {{10, 10}, {20, 0}}, true, false},
        {"parallel beside it", {{0, 1}, {10, 11}}, false, false},
        {"apart", {{20, 0}, {30, -10}}, false, false},
    };
    for (const auto& c : others)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CLineUtils::intersect(u, c.v), c.meet);
        EXPECT_EQ(CLineUtils::intersect_A(u, c.v), c.cross);
    }
    EXPECT_TRUE(CLineUtils::intersect_l(u, {{20, 0}, {30, -10}})) << "the line x + y = 20 meets u at its end";
    // The second segment is extended to a full line, the first is not: on u the sum x + y runs
    // from 0 to 20 and never reaches this line's 30.
    EXPECT_FALSE(CLineUtils::intersect_l(u, {{30, 0}, {40, -10}}));
}
