#pragma once
// The off-screen surface of the kit's paints that need a known start: with copy-first it starts
// with the target's pixels under the rectangle (so what the paint leaves alone stays), without it
// filled with the target's background colour. It takes over the target's mapping mode and
// extents, so a paint draws with the target's own coordinates.
//
// Lives on the stack of one paint; owns its DC and bitmap, borrows the target.
#include "MemoryDC.h"

class CMemDC2 : public CMemoryDC
{
public:
    // No rectangle means the target's clip box.
    explicit CMemDC2(CDC* pDC, const CRect* pRect = NULL, BOOL bCopyFirst = FALSE);

private:
    static CRect ChooseRect(CDC* pDC, const CRect* pRect);
    static CSize DeviceSize(CDC* pDC, CRect rect);
};
