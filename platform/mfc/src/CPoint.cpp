/*
 * Point arithmetic on x and y. The compound operators all end in Offset(int, int), while the
 * binary ones leave the point alone and return a new value. Subtracting a size gives a point, but
 * subtracting a point gives a CSize, the distance between the two.
 */
#include "CPoint.h"
#include "CRect.h"

CPoint::CPoint() noexcept { x = 0; y = 0; }
CPoint::CPoint(int initX, int initY) noexcept { x = initX; y = initY; }
CPoint::CPoint(POINT initPt) noexcept { x = initPt.x; y = initPt.y; }
CPoint::CPoint(SIZE initSize) noexcept { x = initSize.cx; y = initSize.cy; }
// The casts to short keep the sign: a low word of 0xFFFF means -1, not 65535, as for a position
// left of the primary monitor.
CPoint::CPoint(LPARAM dwPoint) noexcept { x = (short)LOWORD(dwPoint); y = (short)HIWORD(dwPoint); }

void CPoint::Offset(int xOffset, int yOffset) noexcept { x += xOffset; y += yOffset; }
void CPoint::Offset(POINT point) noexcept { Offset(point.x, point.y); }
void CPoint::Offset(SIZE size) noexcept { Offset(size.cx, size.cy); }
void CPoint::SetPoint(int X, int Y) noexcept { x = X; y = Y; }

BOOL CPoint::operator==(POINT point) const noexcept { return x == point.x && y == point.y; }
BOOL CPoint::operator!=(POINT point) const noexcept { return !(*this == point); }
void CPoint::operator+=(SIZE size) noexcept { Offset(size); }
void CPoint::operator-=(SIZE size) noexcept { Offset(-size.cx, -size.cy); }
void CPoint::operator+=(POINT point) noexcept { Offset(point); }
void CPoint::operator-=(POINT point) noexcept { Offset(-point.x, -point.y); }

CPoint CPoint::operator+(SIZE size) const noexcept { return CPoint(x + size.cx, y + size.cy); }
CPoint CPoint::operator-(SIZE size) const noexcept { return CPoint(x - size.cx, y - size.cy); }
CPoint CPoint::operator-() const noexcept { return CPoint(-x, -y); }
CPoint CPoint::operator+(POINT point) const noexcept { return CPoint(x + point.x, y + point.y); }
CSize CPoint::operator-(POINT point) const noexcept { return CSize(x - point.x, y - point.y); }
// Works on a copy, so the caller's rectangle is not moved.
CRect CPoint::operator+(const RECT* lpRect) const noexcept { return CRect(lpRect) + *this; }
CRect CPoint::operator-(const RECT* lpRect) const noexcept { return CRect(lpRect) - *this; }
