/*
 * Tells a click from a band selection made with the left button. Moves with the button down
 * stretch the band from the start point, and the release treats a band no larger than CLICK_SLOP
 * in both directions as a click. Paint shows the band until the release clears it.
 */
#include "SelectDeal.h"
#include "DrawObjList.h"
#include "CanvasHelpers.h"

CSelectDeal::CSelectDeal() : m_nStartX(0), m_nStartY(0), m_nCurX(0), m_nCurY(0), m_bBand(0), m_bPressed(0) {}

void CSelectDeal::OnLButtonDown(UINT, CPoint point)
{
    m_bPressed = 1;
    m_nStartX = point.x;
    m_nStartY = point.y;
}

void CSelectDeal::OnMouseMove(UINT nFlags, CPoint point)
{
    if (nFlags & MK_LBUTTON)
    {
        m_nCurX = point.x;
        m_nCurY = point.y;
        m_bBand = 1;
        Refresh();
    }
    else
    {
        m_nStartX = point.x;
        m_nStartY = point.y;
        // A band left over from a release that never arrived ends here.
        m_bBand = 0;
    }
}

void CSelectDeal::Click(UINT nFlags, CPoint point)
{
    if (m_pObjList != NULL)
        m_pObjList->SelectObjByPoint(point, (nFlags & MK_SHIFT) != 0, (nFlags & MK_CONTROL) != 0);
    Refresh();
}

void CSelectDeal::OnLButtonUp(UINT nFlags, CPoint point)
{
    const int bShift = (nFlags & MK_SHIFT) != 0;
    const int bCtrl = (nFlags & MK_CONTROL) != 0;
    if (m_bBand)
    {
        CRect rc(m_nStartX, m_nStartY, point.x, point.y);
        rc.NormalizeRect();
        if ((rc.Width() > CLICK_SLOP || rc.Height() > CLICK_SLOP) && m_pObjList != NULL)
        {
            // Cleared before Refresh so that the redraw no longer includes the band.
            m_bBand = 0;
            if (point.y == m_nStartY)
                m_pObjList->SelectObjByRect(rc, bShift, bCtrl);
            else
                m_pObjList->SelectObjByReverseRect(rc, bShift, bCtrl);
            Refresh();
        }
        else
            Click(nFlags, point);
        m_bBand = 0;
    }
    else if (m_bPressed)
        Click(nFlags, point);
    // Without this a later release with no press of its own would count as a click.
    m_bPressed = 0;
}

void CSelectDeal::Paint(HDC hDC)
{
    if (m_bBand)
        TesselHelpers::DrawBand(hDC, m_pTransform, CPoint(m_nStartX, m_nStartY), CPoint(m_nCurX, m_nCurY),
                                RGB(255, 0, 0));
}
