/*
 * Provides a DC that buffers drawing in a bitmap and copies it to the target on destruction, or
 * draws directly when printing. The target DC must outlive it.
 */
#include "MemoryDC.h"

namespace {

CRect ClipBoxIfEmpty(const CRect& rect, CDC* pDC)
{
    if (!rect.IsRectEmpty())
        return rect;
    CRect clip;
    pDC->GetClipBox(&clip);
    return clip;
}

} // namespace

CMemoryDC::CMemoryDC(const CRect& rect, CDC* pDC)
    : m_pDC(pDC), m_pOldBitmap(NULL), m_rect(ClipBoxIfEmpty(rect, pDC)), m_bMemDC(!pDC->IsPrinting())
{
    Begin(m_rect.Size());
}

CMemoryDC::CMemoryDC(CDC* pDC, const CRect& rect, CSize deviceSize)
    : m_pDC(pDC), m_pOldBitmap(NULL), m_rect(rect), m_bMemDC(!pDC->IsPrinting())
{
    Begin(deviceSize);
}

void CMemoryDC::Begin(CSize deviceSize)
{
    if (!m_bMemDC) {
        // Draw straight onto the printer: borrow its handle for our lifetime.
        m_hDC = m_pDC->m_hDC;
        return;
    }
    CreateCompatibleDC(m_pDC);
    m_bitmap.CreateCompatibleBitmap(m_pDC, deviceSize.cx, deviceSize.cy);
    m_pOldBitmap = SelectObject(&m_bitmap);
    // Lets callers draw in the target's coordinates: the point (m_rect.left, m_rect.top) lands on
    // the bitmap's pixel (0, 0).
    SetWindowOrg(m_rect.left, m_rect.top);
}

CMemoryDC::~CMemoryDC()
{
    if (!m_bMemDC) {
        // Otherwise the CDC destructor would delete it.
        m_hDC = NULL;   // the printer's handle was borrowed
        return;
    }
    m_pDC->BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), this, m_rect.left, m_rect.top, SRCCOPY);
    // The bitmap must be deselected before it can be deleted.
    SelectObject(m_pOldBitmap);
}
