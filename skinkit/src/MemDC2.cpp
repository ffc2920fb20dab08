/*
 * Extends CMemoryDC with the target's mapping mode and a prepared surface, either a copy of the
 * target or its background colour.
 */
#include "MemDC2.h"

CMemDC2::CMemDC2(CDC* pDC, const CRect* pRect, BOOL bCopyFirst)
    : CMemoryDC(pDC, ChooseRect(pDC, pRect), DeviceSize(pDC, ChooseRect(pDC, pRect)))
{
    if (!m_bMemDC)
        return;
    // The mode comes first because fixed modes ignore extents.
    SetMapMode(pDC->GetMapMode());
    SetWindowExt(pDC->GetWindowExt());
    SetViewportExt(pDC->GetViewportExt());
    SetWindowOrg(m_rect.left, m_rect.top);
    if (bCopyFirst)
        BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), pDC, m_rect.left, m_rect.top, SRCCOPY);
    else
        FillSolidRect(m_rect, pDC->GetBkColor());
}

CRect CMemDC2::ChooseRect(CDC* pDC, const CRect* pRect)
{
    if (pRect)
        return *pRect;
    CRect clip;
    pDC->GetClipBox(&clip);
    return clip;
}

CSize CMemDC2::DeviceSize(CDC* pDC, CRect rect)
{
    // rect is a by-value copy, so the caller's stays logical. abs covers modes whose y axis points
    // up, where the height changes sign.
    pDC->LPtoDP(&rect);
    return CSize(abs(rect.Width()), abs(rect.Height()));
}
