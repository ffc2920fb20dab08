// A GDI pen.
#pragma once
#include "CGdiObject.h"

// Keeps its HPEN in the inherited m_hObject; a pen is made either by a creating constructor or by
// default construction and then a Create call, which reports its outcome as a BOOL.
class QXMFC_API CPen : public CGdiObject
{
public:
    CPen();
    // Create at once; a failure raises CResourceException.
    CPen(int nPenStyle, int nWidth, COLORREF crColor);
    CPen(int nPenStyle, int nWidth, const LOGBRUSH* pLogBrush, int nStyleCount = 0, const DWORD* lpStyle = NULL);

    static CPen* PASCAL FromHandle(HPEN hPen);
    // Lends the handle without detaching it; this object still holds it.
    operator HPEN() const { return (HPEN)m_hObject; }

    BOOL CreatePen(int nPenStyle, int nWidth, COLORREF crColor);
    BOOL CreatePen(int nPenStyle, int nWidth, const LOGBRUSH* pLogBrush, int nStyleCount = 0, const DWORD* lpStyle = NULL);
    BOOL CreatePenIndirect(LPLOGPEN lpLogPen);

    int GetLogPen(LOGPEN* pLogPen) const;
    int GetExtLogPen(EXTLOGPEN* pLogPen) const;
};
