// A GDI brush: solid, hatched, from a pattern bitmap, or a system colour's.
#pragma once
#include "CGdiObject.h"

class CBitmap;

class QXMFC_API CBrush : public CGdiObject
{
public:
    CBrush();
    // Create at once; a failure raises CResourceException.
    explicit CBrush(COLORREF crColor);
    CBrush(int nIndex, COLORREF crColor);           // hatched
    explicit CBrush(CBitmap* pBitmap);              // pattern

    static CBrush* PASCAL FromHandle(HBRUSH hBrush);
    operator HBRUSH() const { return (HBRUSH)m_hObject; }

    BOOL CreateSolidBrush(COLORREF crColor);
    BOOL CreateHatchBrush(int nIndex, COLORREF crColor);
    BOOL CreatePatternBrush(CBitmap* pBitmap);
    BOOL CreateBrushIndirect(const LOGBRUSH* lpLogBrush);
    BOOL CreateSysColorBrush(int nIndex);

    int GetLogBrush(LOGBRUSH* pLogBrush) const;
};
