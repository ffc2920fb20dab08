// A point (x, y); layout-compatible with POINT.
#pragma once
#include "CSize.h"

// Adds constructors and arithmetic to POINT but no data and no virtual functions, which keeps the
// layout the same. The right-hand operand decides the result type: a SIZE gives a moved point, a
// RECT pointer a CRect.
class QXMFC_API CPoint : public tagPOINT
{
public:
    CPoint() noexcept;
    CPoint(int initX, int initY) noexcept;
    CPoint(POINT initPt) noexcept;
    CPoint(SIZE initSize) noexcept;
    // The words are signed, so 0x0005FFFF gives (-1, 5); explicit keeps a plain integer from
    // silently becoming a point.
    explicit CPoint(LPARAM dwPoint) noexcept;   // signed x from the low word, y from the high word

    void Offset(int xOffset, int yOffset) noexcept;
    void Offset(POINT point) noexcept;
    void Offset(SIZE size) noexcept;
    void SetPoint(int X, int Y) noexcept;

    BOOL operator==(POINT point) const noexcept;
    BOOL operator!=(POINT point) const noexcept;
    void operator+=(SIZE size) noexcept;
    void operator-=(SIZE size) noexcept;
    void operator+=(POINT point) noexcept;
    void operator-=(POINT point) noexcept;

    CPoint operator+(SIZE size) const noexcept;
    CPoint operator-(SIZE size) const noexcept;
    CPoint operator-() const noexcept;
    CPoint operator+(POINT point) const noexcept;
    // Unlike point plus point, this gives a distance: (5, 7) - (2, 3) is the size (3, 4).
    CSize operator-(POINT point) const noexcept;
    CRect operator+(const RECT* lpRect) const noexcept;
    CRect operator-(const RECT* lpRect) const noexcept;
};
