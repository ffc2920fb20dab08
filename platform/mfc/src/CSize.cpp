/*
 * Does component-wise arithmetic on a width and height pair, and the result type follows the
 * operand: a point gives a point, a rectangle gives a moved rectangle.
 */
#include "CSize.h"
#include "CPoint.h"
#include "CRect.h"

CSize::CSize() noexcept { cx = 0; cy = 0; }
CSize::CSize(int initCX, int initCY) noexcept { cx = initCX; cy = initCY; }
CSize::CSize(SIZE initSize) noexcept { cx = initSize.cx; cy = initSize.cy; }
CSize::CSize(POINT initPt) noexcept { cx = initPt.x; cy = initPt.y; }
// The casts to short keep the sign of each half: 0xFFFE0003 gives cx = 3 and cy = -2.
CSize::CSize(DWORD dwSize) noexcept { cx = (short)LOWORD(dwSize); cy = (short)HIWORD(dwSize); }

BOOL CSize::operator==(SIZE size) const noexcept { return cx == size.cx && cy == size.cy; }
BOOL CSize::operator!=(SIZE size) const noexcept { return !(*this == size); }
void CSize::operator+=(SIZE size) noexcept { cx += size.cx; cy += size.cy; }
void CSize::operator-=(SIZE size) noexcept { cx -= size.cx; cy -= size.cy; }
void CSize::SetSize(int CX, int CY) noexcept { cx = CX; cy = CY; }

CSize CSize::operator+(SIZE size) const noexcept { return CSize(cx + size.cx, cy + size.cy); }
CSize CSize::operator-(SIZE size) const noexcept { return CSize(cx - size.cx, cy - size.cy); }
CSize CSize::operator-() const noexcept { return CSize(-cx, -cy); }
CPoint CSize::operator+(POINT point) const noexcept { return CPoint(cx + point.x, cy + point.y); }
CPoint CSize::operator-(POINT point) const noexcept { return CPoint(cx - point.x, cy - point.y); }
CRect CSize::operator+(const RECT* lpRect) const noexcept { return CRect(lpRect) + *this; }
// Despite the operand order, the rectangle is moved by the negated size; its own width and height
// stay the same.
CRect CSize::operator-(const RECT* lpRect) const noexcept { return CRect(lpRect) - *this; }
