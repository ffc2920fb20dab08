// An extent (cx, cy); layout-compatible with SIZE.
#pragma once
#include "QxMfcBase.h"

class CPoint;
class CRect;

class QXMFC_API CSize : public tagSIZE
{
public:
    CSize() noexcept;
    CSize(int initCX, int initCY) noexcept;
    CSize(SIZE initSize) noexcept;
    CSize(POINT initPt) noexcept;
    explicit CSize(DWORD dwSize) noexcept;   // cx from the low word, cy from the high word

    BOOL operator==(SIZE size) const noexcept;
    BOOL operator!=(SIZE size) const noexcept;
    void operator+=(SIZE size) noexcept;
    void operator-=(SIZE size) noexcept;
    void SetSize(int CX, int CY) noexcept;

    CSize operator+(SIZE size) const noexcept;
    CSize operator-(SIZE size) const noexcept;
    CSize operator-() const noexcept;
    CPoint operator+(POINT point) const noexcept;
    CPoint operator-(POINT point) const noexcept;
    CRect operator+(const RECT* lpRect) const noexcept;
    CRect operator-(const RECT* lpRect) const noexcept;
};
