/*
 * Does rectangle arithmetic directly on the four inherited RECT edges; only SubtractRect and
 * MulDiv hand their work to Windows. Constructors and assignment end in SetRect or CopyRect, the
 * grow and shrink overloads in the four-value InflateRect, and the operators in the named methods.
 * Edges are stored as given, so a rectangle may be reversed, and the tests then treat it as empty
 * until NormalizeRect is called.
 */
#include "CRect.h"

CRect::CRect() noexcept { left = top = right = bottom = 0; }
CRect::CRect(int l, int t, int r, int b) noexcept { SetRect(l, t, r, b); }
CRect::CRect(const RECT& srcRect) noexcept { CopyRect(&srcRect); }
CRect::CRect(LPCRECT lpSrcRect) noexcept { CopyRect(lpSrcRect); }
CRect::CRect(POINT point, SIZE size) noexcept { SetRect(point.x, point.y, point.x + size.cx, point.y + size.cy); }
CRect::CRect(POINT topLeft, POINT bottomRight) noexcept { SetRect(topLeft, bottomRight); }

int CRect::Width() const noexcept { return right - left; }
int CRect::Height() const noexcept { return bottom - top; }
CSize CRect::Size() const noexcept { return CSize(Width(), Height()); }
// POINT is two LONGs, so the corners of a RECT are laid out as two POINTs.
CPoint& CRect::TopLeft() noexcept { return *((CPoint*)this); }
// Steps over the first pair of LONGs to reach right and bottom. The reference aliases this
// rectangle, so writing through it resizes the rectangle, and it must not outlive it.
CPoint& CRect::BottomRight() noexcept { return *((CPoint*)this + 1); }
const CPoint& CRect::TopLeft() const noexcept { return *((const CPoint*)this); }
const CPoint& CRect::BottomRight() const noexcept { return *((const CPoint*)this + 1); }
// Integer division drops the half: edges 0 and 5 give 2, and -5 and 0 give -2.
CPoint CRect::CenterPoint() const noexcept { return CPoint((left + right) / 2, (top + bottom) / 2); }
void CRect::SwapLeftRight() noexcept { LONG t = left; left = right; right = t; }

CRect::operator LPRECT() noexcept { return this; }
CRect::operator LPCRECT() const noexcept { return this; }

// One axis without extent is enough, and reversed edges count as empty too.
BOOL CRect::IsRectEmpty() const noexcept { return right <= left || bottom <= top; }
// Stricter than IsRectEmpty: (5, 5, 5, 5) is empty but not null.
BOOL CRect::IsRectNull() const noexcept { return left == 0 && right == 0 && top == 0 && bottom == 0; }
BOOL CRect::PtInRect(POINT point) const noexcept
{
    // Left and top are inside, right and bottom outside. With left 0 and right 10, x = 9 hits and
    // x = 10 misses, so two abutting rectangles never both claim a point.
    return point.x >= left && point.x < right && point.y >= top && point.y < bottom;
}

void CRect::SetRect(int x1, int y1, int x2, int y2) noexcept { left = x1; top = y1; right = x2; bottom = y2; }
void CRect::SetRect(POINT topLeft, POINT bottomRight) noexcept { SetRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y); }
void CRect::SetRectEmpty() noexcept { SetRect(0, 0, 0, 0); }
void CRect::CopyRect(LPCRECT lpSrcRect) noexcept
{
    // A null source gives the zero rectangle, which also covers the pointer constructor.
    if (lpSrcRect == NULL)
        SetRectEmpty();
    else
        SetRect(lpSrcRect->left, lpSrcRect->top, lpSrcRect->right, lpSrcRect->bottom);
}
BOOL CRect::EqualRect(LPCRECT lpRect) const noexcept
{
    return lpRect != NULL && left == lpRect->left && top == lpRect->top && right == lpRect->right &&
           bottom == lpRect->bottom;
}

// Positive amounts push each edge outwards: (10, 10, 20, 20) inflated by 1, 2, 3, 4 becomes (9, 8,
// 23, 24).
void CRect::InflateRect(int l, int t, int r, int b) noexcept { left -= l; top -= t; right += r; bottom += b; }
// Applies x to both sides, so the width grows by twice x.
void CRect::InflateRect(int x, int y) noexcept { InflateRect(x, y, x, y); }
void CRect::InflateRect(SIZE size) noexcept { InflateRect(size.cx, size.cy); }
// The four fields are read as amounts per side, not as a position, and the pointer must not be
// null.
void CRect::InflateRect(LPCRECT lpRect) noexcept { InflateRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom); }
void CRect::DeflateRect(int l, int t, int r, int b) noexcept { InflateRect(-l, -t, -r, -b); }
void CRect::DeflateRect(int x, int y) noexcept { InflateRect(-x, -y); }
void CRect::DeflateRect(SIZE size) noexcept { InflateRect(-size.cx, -size.cy); }
void CRect::DeflateRect(LPCRECT lpRect) noexcept { DeflateRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom); }

void CRect::OffsetRect(int x, int y) noexcept { left += x; right += x; top += y; bottom += y; }
void CRect::OffsetRect(SIZE size) noexcept { OffsetRect(size.cx, size.cy); }
void CRect::OffsetRect(POINT point) noexcept { OffsetRect(point.x, point.y); }
// Bottom must be set first, because Height() still needs the old top. From top 10 and bottom 30,
// moving to 100 gives 20 + 100 = 120.
void CRect::MoveToY(int y) noexcept { bottom = Height() + y; top = y; }
void CRect::MoveToX(int x) noexcept { right = Width() + x; left = x; }
void CRect::MoveToXY(int x, int y) noexcept { MoveToX(x); MoveToY(y); }
void CRect::MoveToXY(POINT point) noexcept { MoveToXY(point.x, point.y); }

// Orders each axis on its own; call it before hit tests or intersections if the corners may be
// swapped.
void CRect::NormalizeRect() noexcept
{
    if (left > right)
        SwapLeftRight();
    if (top > bottom)
    {
        LONG t = top;
        top = bottom;
        bottom = t;
    }
}

BOOL CRect::IntersectRect(LPCRECT lpRect1, LPCRECT lpRect2) noexcept
{
    // Working on copies lets either source be this rectangle, as operator&= relies on.
    CRect a(lpRect1), b(lpRect2);
    // The overlap runs from the larger left and top to the smaller right and bottom: (0, 0, 10,
    // 10) and (5, 5, 20, 20) give (5, 5, 10, 10). Rectangles that only touch give no width or
    // height, hence FALSE.
    CRect r(a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
            a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom);
    if (a.IsRectEmpty() || b.IsRectEmpty() || r.IsRectEmpty())
    {
        SetRectEmpty();
        return FALSE;
    }
    *this = r;
    return TRUE;
}

BOOL CRect::UnionRect(LPCRECT lpRect1, LPCRECT lpRect2) noexcept
{
    CRect a(lpRect1), b(lpRect2);
    // An empty operand is left out, so a zero rectangle does not stretch the result to the origin.
    if (a.IsRectEmpty())
        a = b;
    else if (!b.IsRectEmpty())
        a.SetRect(a.left < b.left ? a.left : b.left, a.top < b.top ? a.top : b.top,
                  a.right > b.right ? a.right : b.right, a.bottom > b.bottom ? a.bottom : b.bottom);
    // True only when both sources were empty.
    if (a.IsRectEmpty())
    {
        SetRectEmpty();
        return FALSE;
    }
    *this = a;
    return TRUE;
}

BOOL CRect::SubtractRect(LPCRECT lpRectSrc1, LPCRECT lpRectSrc2) noexcept
{
    // The leading :: selects the Windows function; without it the method would call itself.
    return ::SubtractRect(this, lpRectSrc1, lpRectSrc2);
}

void CRect::operator=(const RECT& srcRect) noexcept { CopyRect(&srcRect); }
BOOL CRect::operator==(const RECT& rect) const noexcept { return EqualRect(&rect); }
BOOL CRect::operator!=(const RECT& rect) const noexcept { return !EqualRect(&rect); }
void CRect::operator+=(POINT point) noexcept { OffsetRect(point); }
void CRect::operator+=(SIZE size) noexcept { OffsetRect(size); }
// A rectangle operand grows the sides, while a point or size operand moves the whole rectangle.
void CRect::operator+=(LPCRECT lpRect) noexcept { InflateRect(lpRect); }
void CRect::operator-=(POINT point) noexcept { OffsetRect(-point.x, -point.y); }
void CRect::operator-=(SIZE size) noexcept { OffsetRect(-size.cx, -size.cy); }
void CRect::operator-=(LPCRECT lpRect) noexcept { DeflateRect(lpRect); }
void CRect::operator&=(const RECT& rect) noexcept { IntersectRect(this, &rect); }
void CRect::operator|=(const RECT& rect) noexcept { UnionRect(this, &rect); }

CRect CRect::operator+(POINT pt) const noexcept { CRect r(*this); r.OffsetRect(pt); return r; }
CRect CRect::operator-(POINT pt) const noexcept { CRect r(*this); r.OffsetRect(-pt.x, -pt.y); return r; }
CRect CRect::operator+(LPCRECT lpRect) const noexcept { CRect r(*this); r.InflateRect(lpRect); return r; }
CRect CRect::operator+(SIZE size) const noexcept { CRect r(*this); r.OffsetRect(size); return r; }
CRect CRect::operator-(SIZE size) const noexcept { CRect r(*this); r.OffsetRect(-size.cx, -size.cy); return r; }
CRect CRect::operator-(LPCRECT lpRect) const noexcept { CRect r(*this); r.DeflateRect(lpRect); return r; }
CRect CRect::operator&(const RECT& rect2) const noexcept { CRect r; r.IntersectRect(this, &rect2); return r; }
CRect CRect::operator|(const RECT& rect2) const noexcept { CRect r; r.UnionRect(this, &rect2); return r; }
CRect CRect::MulDiv(int nMultiplier, int nDivisor) const noexcept
{
    // Each edge is rounded separately, so a scaled width can differ from the scaled edges'
    // expected distance: edges 1 and 2 times 1/2 both give 1. A zero divisor makes every edge -1.
    return CRect(::MulDiv(left, nMultiplier, nDivisor), ::MulDiv(top, nMultiplier, nDivisor),
                 ::MulDiv(right, nMultiplier, nDivisor), ::MulDiv(bottom, nMultiplier, nDivisor));
}
