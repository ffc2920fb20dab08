#pragma once
// An off-screen surface for one paint: drawing goes into a bitmap of the rectangle's size, in the
// target's coordinates, and the destructor copies the rectangle to the target in one step. It
// starts with whatever the new bitmap holds (no fill). A printer target is drawn on directly.
//
// Lives on the stack of one paint; owns its DC and bitmap, borrows the target.
#include "QxMfc.h"

class CMemoryDC : public CDC
{
public:
    // An empty rectangle means the target's clip box.
    CMemoryDC(const CRect& rect, CDC* pDC);
    ~CMemoryDC() override;

    CMemoryDC* operator->() { return this; }
    operator CMemoryDC*() { return this; }

protected:
    // The rectangle in the target's logical units, its size in device units (for the bitmap).
    CMemoryDC(CDC* pDC, const CRect& rect, CSize deviceSize);

    CDC* m_pDC;                 // the target, borrowed
    CBitmap* m_pOldBitmap;      // selected before ours
    CRect m_rect;               // the rectangle drawn, target coordinates
    BOOL m_bMemDC;              // false for a printer: drawing goes to the target itself
    CBitmap m_bitmap;

private:
    void Begin(CSize deviceSize);
};
