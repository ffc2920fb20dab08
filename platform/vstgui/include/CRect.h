/*
 * Stores four edges exactly as given, without sorting them, and derives size, movement and hit
 * tests from them.
 */
#pragma once
// A rectangle in editor coordinates; right and bottom are exclusive, as in GDI.
#include "CPoint.h"

namespace VSTGUI {

struct CRect
{
    CRect() : left(0), top(0), right(0), bottom(0) {}
    CRect(CCoord l, CCoord t, CCoord r, CCoord b) : left(l), top(t), right(r), bottom(b) {}

    CCoord width() const { return right - left; }
    CCoord height() const { return bottom - top; }

    CRect& offset(CCoord dx, CCoord dy)
    {
        left += dx; right += dx; top += dy; bottom += dy;
        return *this;
    }
    // Keeps the size: (10, 10, 30, 20) moved to (0, 5) shifts by (-10, -5) and becomes (0, 5, 20,
    // 15).
    CRect& moveTo(CCoord x, CCoord y) { return offset(x - left, y - top); }
    // An empty or inverted rectangle contains no point, since no coordinate can pass both tests on
    // that axis.
    bool pointInside(const CPoint& p) const
    {
        return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
    }
    bool operator==(const CRect& o) const
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }

    CCoord left;
    CCoord top;
    CCoord right;
    CCoord bottom;
};

} // namespace VSTGUI
