/*
 * Answers distance and hit questions for one integer segment, and crossing and slope questions for
 * double-precision values. The distance methods pick a candidate point on the segment's infinite
 * line and pass it to MeasureToClamped, which pulls it back onto the segment and measures.
 * IsInside instead halves the segment recursively, guided by region codes. The static crossing
 * tests rest on the sign of multiply().
 */
#include "LineUtils.h"
#include <math.h>
#include <stdint.h>

namespace
{
const double EP = 1e-10;
const double NEAR_ZERO = 1e-20;
const double INFINITE_SLOPE = 1e200;
// The editors have always measured angles with these values; kept so that results match.
const double PI = 3.14159265;
const double HALF_PI = 1.570796325;

// Region bits of WhichArea.
enum { LEFT_OF = 1, RIGHT_OF = 2, BELOW = 4, ABOVE = 8 };
} // namespace

CLineUtils::CLineUtils(CPoint start, CPoint end)
    : m_nStartX(start.x), m_nStartY(start.y), m_nEndX(end.x), m_nEndY(end.y)
{
}

CLineUtils::CLineUtils(int x1, int y1, int x2, int y2) : m_nStartX(x1), m_nStartY(y1), m_nEndX(x2), m_nEndY(y2) {}

CLineUtils::CLineUtils(const CLineUtils& other) = default;

CLineUtils& CLineUtils::operator=(const CLineUtils& other) = default;

CLineUtils::~CLineUtils() {}

int CLineUtils::IsInside(int left, int top, int right, int bottom) const
{
    // A rectangle shrunk to one point is tested by distance, because the halving would have to
    // land a midpoint exactly on that point.
    if (left == right && top == bottom)
    {
        CPoint nearest;
        return DistanceFromPoint(CPoint(right, top), nearest) == 0 ? 1 : 0;
    }
    return rIsInside(CPoint(m_nStartX, m_nStartY), CPoint(m_nEndX, m_nEndY), left, top, right, bottom);
}

// The segment's line as x = c0 + k*y; the foot of the perpendicular from p, truncated.
int CLineUtils::DistanceFromPoint(CPoint p, CPoint& nearest) const
{
    int cx, cy;
    if (m_nStartY == m_nEndY)
    {
        cx = p.x;
        cy = m_nStartY;
    }
    else if (m_nStartX == m_nEndX)
    {
        cx = m_nStartX;
        cy = p.y;
    }
    else
    {
        // Dividing by the y difference needs the horizontal case gone already. For (0,0)-(10,10)
        // and p = (10,0), k = 1 and c0 = 0, so cy = 10 / 2 = 5, cx = 5, and the distance 7.07 is
        // returned as 7.
        const double k = (double)(m_nEndX - m_nStartX) / (m_nEndY - m_nStartY);
        const double c0 = m_nEndX - k * m_nEndY;
        cy = (int)((k * p.x + p.y - k * c0) / (k * k + 1));
        cx = (int)(c0 + k * cy);
    }
    return MeasureToClamped(p, cx, cy, nearest);
}

int CLineUtils::DistanceFromPointX(CPoint p, CPoint& nearest) const
{
    if (m_nStartY == m_nEndY || m_nStartX == m_nEndX)
        return DistanceFromPoint(p, nearest);
    const double k = (double)(m_nEndX - m_nStartX) / (m_nEndY - m_nStartY);
    return MeasureToClamped(p, (int)(m_nEndX - k * m_nEndY + k * p.y), p.y, nearest);
}

int CLineUtils::DistanceFromPointY(CPoint p, CPoint& nearest) const
{
    if (m_nStartY == m_nEndY || m_nStartX == m_nEndX)
        return DistanceFromPoint(p, nearest);
    const double m = (double)(m_nEndY - m_nStartY) / (m_nEndX - m_nStartX);
    return MeasureToClamped(p, p.x, m_nEndY - m * m_nEndX + m * p.x, nearest);
}

// A candidate left (right) of both ends becomes the end with the smaller (larger) x; then the
// same in y on that result.
int CLineUtils::MeasureToClamped(CPoint p, double cx, double cy, CPoint& nearest) const
{
    const double ends[2][2] = {{(double)m_nStartX, (double)m_nStartY}, {(double)m_nEndX, (double)m_nEndY}};
    double c[2] = {cx, cy};
    for (int axis = 0; axis < 2; ++axis)
    {
        const int low = ends[0][axis] <= ends[1][axis] ? 0 : 1;
        // Picks the end the candidate lies beyond on this axis, or -1 when it lies between them.
        // For (0,0)-(10,5), candidate (12,6) is past x = 10 and becomes (10,5), which the y pass
        // then leaves alone.
        const int end = c[axis] < ends[low][axis] ? low : c[axis] > ends[1 - low][axis] ? 1 - low : -1;
        if (end >= 0)
        {
            c[0] = ends[end][0];
            c[1] = ends[end][1];
        }
    }
    nearest = CPoint((int)c[0], (int)c[1]);
    const double dx = p.x - c[0], dy = p.y - c[1];
    return (int)sqrt(dx * dx + dy * dy);
}

int CLineUtils::IsPointOnLine(CPoint p, int& ratio) const
{
    CPoint nearest;
    const int nLength = GetLength();
    ratio = nLength != 0 ? DistanceOfTwoPoint(m_nStartX, m_nStartY, p.x, p.y) / nLength : 0;
    // Foot and ends are whole numbers here, so the distance is 0 only when p equals the truncated
    // foot or the end that replaced it.
    return DistanceFromPoint(p, nearest) == 0 ? 1 : 0;
}

int CLineUtils::GetLength() const { return DistanceOfTwoPoint(m_nStartX, m_nStartY, m_nEndX, m_nEndY); }

int CLineUtils::IsDiagonal() const { return m_nStartX == m_nEndX || m_nStartY == m_nEndY ? 0 : 1; }

int CLineUtils::WhichArea(CPoint p, int left, int right, int top, int bottom) const
{
    int code = 0;
    if (p.x < left)
        code |= LEFT_OF;
    else if (p.x > right)
        code |= RIGHT_OF;
    if (p.y > bottom)
        code |= BELOW;
    else if (p.y < top)
        code |= ABOVE;
    return code;
}

// Halves the segment until a piece has an end inside or lies wholly beyond one side; a piece
// one unit long has a midpoint equal to one of its ends, which ends the descent.
int CLineUtils::rIsInside(CPoint p1, CPoint p2, int left, int top, int right, int bottom) const
{
    const int code1 = WhichArea(p1, left, right, top, bottom);
    const int code2 = WhichArea(p2, left, right, top, bottom);
    if (code1 == 0 || code2 == 0)
        return 1;
    if ((code1 & code2) != 0)
        return 0;
    // Adding as doubles keeps large coordinates from overflowing int. With bounds 0 to 10,
    // (-5,5)-(15,5) has codes 1 and 2, which share no bit; the midpoint (5,5) has code 0, so the
    // first half reports a hit.
    const CPoint mid((int)(((double)p1.x + p2.x) * 0.5), (int)(((double)p1.y + p2.y) * 0.5));
    if (mid != p2 && rIsInside(p1, mid, left, top, right, bottom))
        return 1;
    if (mid == p1)
        return 0;
    return rIsInside(mid, p2, left, top, right, bottom);
}

// Squares summed in 64 bits: coordinate differences beyond 32767 per axis do not overflow.
int CLineUtils::DistanceOfTwoPoint(int x1, int y1, int x2, int y2)
{
    const int64_t dx = (int64_t)x1 - x2, dy = (int64_t)y1 - y2;
    return (int)sqrt((double)(dx * dx + dy * dy));
}

double CLineUtils::dist(DPOINT p1, DPOINT p2)
{
    return sqrt((p1.x - p2.x) * (p1.x - p2.x) + (p1.y - p2.y) * (p1.y - p2.y));
}

bool CLineUtils::equal_point(DPOINT p1, DPOINT p2) { return fabs(p1.x - p2.x) < EP && fabs(p1.y - p2.y) < EP; }

double CLineUtils::multiply(DPOINT sp, DPOINT ep, DPOINT op)
{
    // Cross product of sp - op and ep - op: zero when the three points are collinear, otherwise
    // its sign tells the side. With op (0,0), sp (1,0) and ep (0,1) it is 1; swapping sp and ep
    // gives -1.
    return (sp.x - op.x) * (ep.y - op.y) - (ep.x - op.x) * (sp.y - op.y);
}

double CLineUtils::dotmultiply(DPOINT p1, DPOINT p2, DPOINT p0)
{
    return (p1.x - p0.x) * (p2.x - p0.x) + (p1.y - p0.y) * (p2.y - p0.y);
}

bool CLineUtils::online(LINESEG l, DPOINT p)
{
    // Collinearity is compared with exact zero, without tolerance. A product of differences that
    // is not positive means p lies between the ends on that axis, ends included.
    return multiply(l.e, p, l.s) == 0 && (p.x - l.s.x) * (p.x - l.e.x) <= 0 && (p.y - l.s.y) * (p.y - l.e.y) <= 0;
}

bool CLineUtils::intersect(LINESEG u, LINESEG v)
{
    // The bounding boxes must overlap first, since for collinear segments the cross products are
    // all zero and would pass even when they lie apart. Each product then takes its two ends in
    // opposite argument order, so >= 0 means they lie on different sides or touch.
    return fmax(u.s.x, u.e.x) >= fmin(v.s.x, v.e.x) && fmax(v.s.x, v.e.x) >= fmin(u.s.x, u.e.x) &&
           fmax(u.s.y, u.e.y) >= fmin(v.s.y, v.e.y) && fmax(v.s.y, v.e.y) >= fmin(u.s.y, u.e.y) &&
           multiply(v.s, u.e, u.s) * multiply(u.e, v.e, u.s) >= 0 &&
           multiply(u.s, v.e, v.s) * multiply(v.e, u.e, v.s) >= 0;
}

bool CLineUtils::intersect_A(LINESEG u, LINESEG v)
{
    // Drops the cases where an end of one segment lies on the other, leaving proper crossings.
    return intersect(u, v) && !online(u, v.s) && !online(u, v.e) && !online(v, u.e) && !online(v, u.s);
}

// Only u's ends are tested against v, so v counts as an endless line while u stays a segment.
bool CLineUtils::intersect_l(LINESEG u, LINESEG v) { return multiply(u.s, v.e, v.s) * multiply(v.e, u.e, v.s) >= 0; }

LINE CLineUtils::makeline(DPOINT p1, DPOINT p2)
{
    // Flipping all three signs keeps the line and makes a non-negative. (0,1),(1,3) gives 2, -1,
    // 1; the reverse order gives -2, 1, -1 and is turned into the same triple.
    LINE l = {p2.y - p1.y, p1.x - p2.x, p1.y * p2.x - p1.x * p2.y};
    if (l.a < 0)
    {
        l.a = -l.a;
        l.b = -l.b;
        l.c = -l.c;
    }
    return l;
}

double CLineUtils::slope(LINE l)
{
    if (fabs(l.a) < NEAR_ZERO)
        return 0;
    if (fabs(l.b) < NEAR_ZERO)
        return INFINITE_SLOPE;
    return -(l.a / l.b);
}

double CLineUtils::alpha(LINE l)
{
    if (fabs(l.a) < EP)
        return 0;
    if (fabs(l.b) < EP)
        return HALF_PI;
    const double k = slope(l);
    // atan of a falling slope is negative, so adding PI brings the angle into 0 to PI: slope -1
    // gives about 2.356.
    return k > 0 ? atan(k) : PI + atan(k);
}
