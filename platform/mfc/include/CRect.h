// A rectangle; layout-compatible with RECT. Rectangles are half-open: the right and bottom
// edges lie outside (PtInRect of (right, y) is FALSE), as everywhere in Windows.
#pragma once
#include "CPoint.h"

class QXMFC_API CRect : public tagRECT
{
public:
    CRect() noexcept;
    CRect(int l, int t, int r, int b) noexcept;
    CRect(const RECT& srcRect) noexcept;
    CRect(LPCRECT lpSrcRect) noexcept;
    CRect(POINT point, SIZE size) noexcept;
    CRect(POINT topLeft, POINT bottomRight) noexcept;

    int Width() const noexcept;
    int Height() const noexcept;
    CSize Size() const noexcept;
    CPoint& TopLeft() noexcept;
    CPoint& BottomRight() noexcept;
    const CPoint& TopLeft() const noexcept;
    const CPoint& BottomRight() const noexcept;
    CPoint CenterPoint() const noexcept;
    void SwapLeftRight() noexcept;

    operator LPRECT() noexcept;
    operator LPCRECT() const noexcept;

    BOOL IsRectEmpty() const noexcept;   // width or height not positive
    BOOL IsRectNull() const noexcept;    // all four coordinates zero
    BOOL PtInRect(POINT point) const noexcept;

    void SetRect(int x1, int y1, int x2, int y2) noexcept;
    void SetRect(POINT topLeft, POINT bottomRight) noexcept;
    void SetRectEmpty() noexcept;
    void CopyRect(LPCRECT lpSrcRect) noexcept;
    BOOL EqualRect(LPCRECT lpRect) const noexcept;

    void InflateRect(int x, int y) noexcept;
    void InflateRect(SIZE size) noexcept;
    void InflateRect(LPCRECT lpRect) noexcept;
    void InflateRect(int l, int t, int r, int b) noexcept;
    void DeflateRect(int x, int y) noexcept;
    void DeflateRect(SIZE size) noexcept;
    void DeflateRect(LPCRECT lpRect) noexcept;
    void DeflateRect(int l, int t, int r, int b) noexcept;

    void OffsetRect(int x, int y) noexcept;
    void OffsetRect(SIZE size) noexcept;
    void OffsetRect(POINT point) noexcept;
    void MoveToY(int y) noexcept;
    void MoveToX(int x) noexcept;
    void MoveToXY(int x, int y) noexcept;
    void MoveToXY(POINT point) noexcept;
    void NormalizeRect() noexcept;

    // The result is empty (all zero) and the return FALSE when the rectangles do not overlap.
    BOOL IntersectRect(LPCRECT lpRect1, LPCRECT lpRect2) noexcept;
    // Empty rectangles are ignored; the result is empty when both are.
    BOOL UnionRect(LPCRECT lpRect1, LPCRECT lpRect2) noexcept;
    BOOL SubtractRect(LPCRECT lpRectSrc1, LPCRECT lpRectSrc2) noexcept;

    void operator=(const RECT& srcRect) noexcept;
    BOOL operator==(const RECT& rect) const noexcept;
    BOOL operator!=(const RECT& rect) const noexcept;
    void operator+=(POINT point) noexcept;
    void operator+=(SIZE size) noexcept;
    void operator+=(LPCRECT lpRect) noexcept;
    void operator-=(POINT point) noexcept;
    void operator-=(SIZE size) noexcept;
    void operator-=(LPCRECT lpRect) noexcept;
    void operator&=(const RECT& rect) noexcept;
    void operator|=(const RECT& rect) noexcept;

    CRect operator+(POINT point) const noexcept;
    CRect operator-(POINT point) const noexcept;
    CRect operator+(LPCRECT lpRect) const noexcept;
    CRect operator+(SIZE size) const noexcept;
    CRect operator-(SIZE size) const noexcept;
    CRect operator-(LPCRECT lpRect) const noexcept;
    CRect operator&(const RECT& rect2) const noexcept;
    CRect operator|(const RECT& rect2) const noexcept;
    CRect MulDiv(int nMultiplier, int nDivisor) const noexcept;
};
