#pragma once
// Segment geometry with which both graph editors hit-test their link lines: one integer segment
// with distance and rectangle questions, and static routines on double-precision points,
// segments and straight lines.
//
// Part of the graph editors' shared library. Plain value class: no threads, no ownership.
#include <QxMfc.h>
#include "GraphKitExport.h"

struct DPOINT
{
    double x;
    double y;
};

struct LINESEG
{
    DPOINT s; // start
    DPOINT e; // end
};

// The straight line a*x + b*y + c = 0.
struct LINE
{
    double a;
    double b;
    double c;
};

class GRAPHKIT_API CLineUtils
{
public:
    CLineUtils(CPoint start, CPoint end);
    CLineUtils(int x1, int y1, int x2, int y2);
    CLineUtils(const CLineUtils& other);
    CLineUtils& operator=(const CLineUtils& other);
    virtual ~CLineUtils();

    // 1 when the segment touches the rectangle (border included).
    int IsInside(int left, int top, int right, int bottom) const;
    // Truncated distance from p to the segment; nearest receives the point measured to.
    int DistanceFromPoint(CPoint p, CPoint& nearest) const;
    // As DistanceFromPoint, the candidate being the line's point at p's y.
    int DistanceFromPointX(CPoint p, CPoint& nearest) const;
    // As DistanceFromPoint, the candidate being the line's point at p's x (kept unrounded).
    int DistanceFromPointY(CPoint p, CPoint& nearest) const;
    // 1 when p lies on the segment; ratio = distance from the start to p / length (0 for a
    // segment of no length).
    int IsPointOnLine(CPoint p, int& ratio) const;
    int GetLength() const;
    // 0 when the segment is horizontal or vertical.
    int IsDiagonal() const;

    static int DistanceOfTwoPoint(int x1, int y1, int x2, int y2);
    static double dist(DPOINT p1, DPOINT p2);
    static bool equal_point(DPOINT p1, DPOINT p2);
    static double multiply(DPOINT sp, DPOINT ep, DPOINT op);
    static double dotmultiply(DPOINT p1, DPOINT p2, DPOINT p0);
    static bool online(LINESEG l, DPOINT p);
    static bool intersect(LINESEG u, LINESEG v);
    static bool intersect_A(LINESEG u, LINESEG v);
    static bool intersect_l(LINESEG u, LINESEG v);
    static LINE makeline(DPOINT p1, DPOINT p2);
    static double slope(LINE l);
    static double alpha(LINE l);

protected:
    // Region code of p; note the order of the bounds (left, right, top, bottom).
    int WhichArea(CPoint p, int left, int right, int top, int bottom) const;
    int rIsInside(CPoint p1, CPoint p2, int left, int top, int right, int bottom) const;

    int m_nStartX;
    int m_nStartY;
    int m_nEndX;
    int m_nEndY;

private:
    // Clamps the candidate (cx, cy) to the segment's end points and measures from p to it.
    int MeasureToClamped(CPoint p, double cx, double cy, CPoint& nearest) const;
};
