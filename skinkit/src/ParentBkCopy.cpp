/*
 * Keeps a copy of the part of the parent's background that lies under a control: Take captures it
 * and PaintOnto draws it back behind the control.
 */
#include "ParentBkCopy.h"

CParentBkCopy::CParentBkCopy() : m_pOldBitmap(NULL), m_size(0, 0)
{
}

CParentBkCopy::~CParentBkCopy()
{
    Release();
}

void CParentBkCopy::Release()
{
    if (!HasCopy())
        return;
    m_dc.SelectObject(m_pOldBitmap);
    m_dc.DeleteDC();
    m_bitmap.DeleteObject();
    m_pOldBitmap = NULL;
}

void CParentBkCopy::Take(CWnd* pCtrl, CDC* pParentBk)
{
    Release();
    CRect rcWindow;
    pCtrl->GetWindowRect(&rcWindow);
    // pParentBk is read at the control's place within the parent's client area, so the screen
    // rectangle must be converted first.
    pCtrl->GetParent()->ScreenToClient(&rcWindow);
    m_size = rcWindow.Size();

    m_dc.CreateCompatibleDC(pParentBk);
    m_bitmap.CreateCompatibleBitmap(pParentBk, m_size.cx, m_size.cy);
    m_pOldBitmap = m_dc.SelectObject(&m_bitmap);
    m_dc.BitBlt(0, 0, m_size.cx, m_size.cy, pParentBk, rcWindow.left, rcWindow.top, SRCCOPY);
}

void CParentBkCopy::PaintOnto(CDC* pDC)
{
    if (HasCopy())
        pDC->BitBlt(0, 0, m_size.cx, m_size.cy, &m_dc, 0, 0, SRCCOPY);
}
