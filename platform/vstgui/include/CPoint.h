#pragma once
// A point in editor coordinates (pixels, origin at the frame's top left).

namespace VSTGUI {

typedef long CCoord;

struct CPoint
{
    CPoint() : x(0), y(0) {}
    CPoint(CCoord px, CCoord py) : x(px), y(py) {}

    CPoint& offset(CCoord dx, CCoord dy) { x += dx; y += dy; return *this; }
    bool operator==(const CPoint& o) const { return x == o.x && y == o.y; }

    CCoord x;
    CCoord y;
};

} // namespace VSTGUI
