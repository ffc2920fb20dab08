// The canvas transform: zoom layers in single precision, the two roundings at their edges, and
// the origin and visible rectangle moving together.
#include <gtest/gtest.h>
#include <TesselLib.h>
#include <cmath>
#include <functional>

// Negative layers enlarge and positive ones shrink by a factor of 1.1 per layer: layer 1 gives 1 /
// 1.1 = 0.909091. Setting -11 stops at -10, while 11 is still accepted, so the limits are not
// symmetrical.
TEST(Transform, ZoomLayers)
{
    const struct
    {
        int set;
        int layer;
        double zoom;
    } rows[] = {
        {-11, -10, 2.593743}, {-10, -10, 2.593743}, {-1, -1, 1.1},       {0, 0, 1.0},
        {1, 1, 0.909091},     {10, 10, 0.385543},   {11, 11, 0.350494},
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.set);
        CTransform t;
        t.SetCurrZoomLayer(r.set);
        EXPECT_EQ(r.layer, t.GetCurrZoomLayer());
        // The table has six decimals, so half a unit of the last one is allowed.
        EXPECT_NEAR(r.zoom, t.GetZoom(), 5e-7);
    }
    // The factor is multiplied in single precision: layer -10 is not (double) 1.1^10.
    CTransform t;
    t.SetCurrZoomLayer(-10);
    // The product must stay in float, one factor at a time. A double or a single pow rounds
    // differently and would fail the exact comparison.
    float f = 1.0f;
    for (int i = 0; i < 10; ++i)
        f *= 1.1f;
    EXPECT_EQ((double)f, t.GetZoom());
    EXPECT_NE(std::pow(1.1, 10), t.GetZoom());
}

TEST(Transform, ConversionsAtTheRoundingEdges)
{
    // zoom, phy origin, log origin, conversion, input, expected
    typedef std::function<int(const CTransform&, int)> Conv;
    // The wrappers give every overload the same int to int form, so one table can run them all;
    // point and rectangle results are reduced to one coordinate.
    const Conv phyToLogX = [](const CTransform& t, int v) { return t.PhyToLogX(v); };
    const Conv phyToLogY = [](const CTransform& t, int v) { return t.PhyToLogY(v); };
    const Conv logToPhyX = [](const CTransform& t, int v) { return t.LogToPhyX(v); };
    const Conv logToPhyY = [](const CTransform& t, int v) { return t.LogToPhyY(v); };
    const Conv scale = [](const CTransform& t, int v) { return t.Scale(v); };
    const Conv scalePt = [](const CTransform& t, int v) { return t.Scale(CPoint(v, v)).x; };
    const Conv unscale = [](const CTransform& t, int v) { return t.UnScale(v); };
    const Conv unscalePt = [](const CTransform& t, int v) { return t.UnScale(CPoint(v, 0)).x; };
    const Conv unscaleRc = [](const CTransform& t, int v) { return t.UnScale(CRect(0, v, 0, 0)).top; };
    // R rounds halves away from zero, while the T results match adding one half and cutting toward
    // zero: -5.5 becomes -5.0 and gives -5, -1.1 becomes -0.6 and gives 0. With both origins,
    // PhyToLogY(61) is (61 - 50) * 0.5 = 5.5, rounded to 6, plus 20 = 26. LogToPhyX(15) is (15 -
    // 10) / 0.5 + 100 = 110.
    const struct
    {
        const char* name;
        double zoom;
        CPoint phyOrg, logOrg;
        Conv conv;
        int in, out;
    } rows[] = {
        {"PhyToLogX -5.5 rounds away from zero", 1.1, {0, 0}, {0, 0}, phyToLogX, -5, -6},
        {"PhyToLogX 5.5", 1.1, {0, 0}, {0, 0}, phyToLogX, 5, 6},
        {"PhyToLogX -4.4", 1.1, {0, 0}, {0, 0}, phyToLogX, -4, -4},
        {"PhyToLogY with both origins", 0.5, {100, 50}, {10, 20}, phyToLogY, 61, 26},
        {"LogToPhyX with both origins", 0.5, {100, 50}, {10, 20}, logToPhyX, 15, 110},
        {"LogToPhyY -0.5 rounds to -1", 2.0, {0, 0}, {0, 0}, logToPhyY, -1, -1},
        {"Scale -5 is T(-5.5)", 1.1, {0, 0}, {0, 0}, scale, -5, -5},
        {"Scale -1 is T(-1.1)", 1.1, {0, 0}, {0, 0}, scale, -1, 0},
        {"Scale 5 is T(5.5)", 1.1, {0, 0}, {0, 0}, scale, 5, 6},
        {"Scale of a point uses T", 1.1, {0, 0}, {0, 0}, scalePt, -5, -5},
        {"UnScale of an int uses R", 2.0, {0, 0}, {0, 0}, unscale, -3, -2},
        {"UnScale of a point uses T", 2.0, {0, 0}, {0, 0}, unscalePt, -3, -1},
        {"UnScale of a rectangle uses T", 2.0, {0, 0}, {0, 0}, unscaleRc, -3, -1},
        {"UnScale of an int, positive half", 2.0, {0, 0}, {0, 0}, unscale, 3, 2},
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.name);
        CTransform t;
        t.SetZoom(r.zoom);
        t.SetPhyOrigin(r.phyOrg.x, r.phyOrg.y);
        t.SetLogOrigin(r.logOrg.x, r.logOrg.y);
        EXPECT_EQ(r.out, r.conv(t, r.in));
    }
    const struct
    {
        double in;
        int r;
    } rounds[] = {{-0.5, -1}, {-0.4, 0}, {2.5, 3}, {-2.5, -3}, {0.49, 0}};
    for (const auto& r : rounds)
        EXPECT_EQ(r.r, CTransform::Round(r.in)) << r.in;
    // Trunc is not a plain cut: 2.5 gives 3, and -1.2 gives 0 where a cut would give -1.
    EXPECT_EQ(0, CTransform::Trunc(-1.2));
    EXPECT_EQ(3, CTransform::Trunc(2.5));
}

// The finer of the two grids survives a round trip through the coarser one exactly.
TEST(Transform, RoundTripsThroughEveryLayer)
{
    for (int layer = -10; layer <= 10; ++layer)
    {
        SCOPED_TRACE(layer);
        CTransform t;
        t.SetCurrZoomLayer(layer);
        // Origins of both signs make the offsets take part in the rounding too.
        t.SetPhyOrigin(-137, 45);
        t.SetLogOrigin(3, -8);
        for (int v = -400; v <= 400; v += 7)
        {
            const CPoint p(v, -v / 2);
            // Only the trip that starts on the coarser grid is exact. At zoom 0.385543, with both
            // origins zero, physical 1 becomes logical 0 and comes back as 0, so below 1.0 the
            // trip starts from the logical point.
            if (t.GetZoom() >= 1.0)
                ASSERT_EQ(p, t.LogToPhy(t.PhyToLog(p))) << v;
            else
                ASSERT_EQ(p, t.PhyToLog(t.LogToPhy(p))) << v;
        }
    }
}

TEST(Transform, OriginAndVisibleRectangleMoveTogether)
{
    CTransform t;
    EXPECT_EQ(1.0, t.GetZoom());
    EXPECT_TRUE(t.GetPhyRect().IsRectNull());
    t.SetPhyRect(CRect(10, 20, 110, 220));
    EXPECT_EQ(CPoint(10, 20), t.GetPhyOrigin());
    // Moving the origin keeps the size of 100 by 200, so the far corner becomes (95, 207).
    t.SetPhyOrigin(-5, 7);
    EXPECT_EQ(CRect(-5, 7, 95, 207), t.GetPhyRect());
    EXPECT_EQ(t.GetPhyRect(), t.GetShowRect());
    t.SetCurrZoomLayer(-4);
    EXPECT_EQ(CPoint(-5, 7), t.GetPhyOrigin()) << "a zoom leaves the origin to the controller";
    // From here the zoom no longer follows from the layer, so neither value can be worked out from
    // the other.
    t.SetZoom(3.0);
    EXPECT_EQ(-4, t.GetCurrZoomLayer()) << "SetZoom leaves the layer";
}
