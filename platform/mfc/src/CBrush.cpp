/*
 * Wraps the GDI calls that make solid, hatched, pattern and system colour brushes. The
 * constructors pass the new handle to AttachOrThrow, while the Create methods answer a BOOL, so
 * code that prefers a test to an exception starts with an empty CBrush.
 */
#include "CBrush.h"
#include "CBitmap.h"

CBrush::CBrush() {}

CBrush::CBrush(COLORREF crColor) { AttachOrThrow(::CreateSolidBrush(crColor)); }

CBrush::CBrush(int nIndex, COLORREF crColor) { AttachOrThrow(::CreateHatchBrush(nIndex, crColor)); }

// pBitmap must not be null here, whereas CreatePatternBrush answers FALSE for null.
CBrush::CBrush(CBitmap* pBitmap) { AttachOrThrow(::CreatePatternBrush((HBITMAP)pBitmap->GetSafeHandle())); }

CBrush* PASCAL CBrush::FromHandle(HBRUSH hBrush) { return (CBrush*)CGdiObject::FromHandle(hBrush); }

BOOL CBrush::CreateSolidBrush(COLORREF crColor) { return AttachCreated(::CreateSolidBrush(crColor)); }

BOOL CBrush::CreateHatchBrush(int nIndex, COLORREF crColor) { return AttachCreated(::CreateHatchBrush(nIndex, crColor)); }

BOOL CBrush::CreatePatternBrush(CBitmap* pBitmap)
{
    return pBitmap != NULL && AttachCreated(::CreatePatternBrush((HBITMAP)pBitmap->GetSafeHandle()));
}

BOOL CBrush::CreateBrushIndirect(const LOGBRUSH* lpLogBrush) { return AttachCreated(::CreateBrushIndirect(lpLogBrush)); }

// A system colour brush belongs to Windows; deleting it later is ignored, as for stock objects.
BOOL CBrush::CreateSysColorBrush(int nIndex) { return AttachCreated(::GetSysColorBrush(nIndex)); }

// Answers what GetObject does: the bytes stored, or zero on failure.
int CBrush::GetLogBrush(LOGBRUSH* pLogBrush) const { return GetObject(sizeof(LOGBRUSH), pLogBrush); }
