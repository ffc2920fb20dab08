/*
 * Moves the selection with two clicks and selects by a band when the button is dragged. The first
 * plain release sets the anchor and starts the move, mouse moves then preview the offset, and the
 * next release commits it and keeps it in m_ptLastMove for OnReOneDo. Move gets 0 for a preview
 * and 1 for the final offset.
 */
#include "MoveDeal.h"
#include "DrawObjList.h"
#include "SelObjList.h"
#include "CanvasHelpers.h"

CMoveDeal::CMoveDeal()
    : m_nAnchorX(0), m_nAnchorY(0), m_nMoveX(0), m_nMoveY(0), m_bMoving(0), m_nBandStartX(0), m_nBandStartY(0),
      m_nBandEndX(0), m_nBandEndY(0), m_bBand(0)
{
}

void CMoveDeal::OnLButtonDown(UINT, CPoint point)
{
    if (!m_bBand)
    {
        m_nBandStartX = point.x;
        m_nBandStartY = point.y;
    }
}

void CMoveDeal::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_bMoving)
    {
        // The offset is measured from the anchor, not from the last event: anchor 100 with the
        // mouse at 130 and then 150 gives 30 and then 50.
        m_nMoveX = point.x - m_nAnchorX;
        m_nMoveY = point.y - m_nAnchorY;
        if (m_pObjList != NULL)
            m_pObjList->Move(CPoint(m_nMoveX, m_nMoveY), 0);
        Refresh();
    }
    else if (!(nFlags & MK_LBUTTON))
    {
        m_nBandStartX = point.x;
        m_nBandStartY = point.y;
        m_bBand = 0;
    }
    else
    {
        m_nBandEndX = point.x;
        m_nBandEndY = point.y;
        m_bBand = 1;
        Refresh();
    }
}

void CMoveDeal::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (m_pObjList == NULL)
        return;
    if (m_bBand)
    {
        CRect rc(m_nBandStartX, m_nBandStartY, point.x, point.y);
        rc.NormalizeRect();
        m_bBand = 0;
        m_pObjList->SelectObjByRect(rc, (nFlags & MK_SHIFT) != 0, (nFlags & MK_CONTROL) != 0);
        Refresh();
    }
    else if (!m_bMoving)
    {
        m_nAnchorX = point.x;
        m_nAnchorY = point.y;
        // With an empty selection the same click first tries to pick an object under the mouse,
        // then starts the move.
        if (m_pObjList->m_pSelObjList == NULL || m_pObjList->m_pSelObjList->GetCount() == 0)
        {
            m_pObjList->SelectObjByPoint(point, 0, 0);
            Refresh();
        }
        m_bMoving = 1;
    }
    else
    {
        m_nMoveX = point.x - m_nAnchorX;
        m_nMoveY = point.y - m_nAnchorY;
        m_bMoving = 0;
        m_pObjList->Move(CPoint(m_nMoveX, m_nMoveY), 1);
        m_ptLastMove = CPoint(m_nMoveX, m_nMoveY);
        Refresh();
    }
}

// Ends the move with offset (0, 0) and leaves m_ptLastMove alone, so the last completed move can
// still be repeated.
void CMoveDeal::CancelMove()
{
    m_bMoving = 0;
    m_nAnchorX = m_nAnchorY = 0;
    m_nMoveX = m_nMoveY = 0;
    if (m_pObjList != NULL)
        m_pObjList->Move(CPoint(0, 0), 1);
    Refresh();
}

void CMoveDeal::OnRButtonUp(UINT, CPoint)
{
    CancelMove();
}

void CMoveDeal::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (nChar == VK_ESCAPE && m_bMoving)
        CancelMove();
    if (m_pObjList != NULL)
        m_pObjList->OnKeyDown(nChar, nRepCnt, nFlags);
}

void CMoveDeal::OnReOneDo()
{
    if (m_ptLastMove == CPoint(0, 0) || m_pObjList == NULL)
        return;
    m_pObjList->Move(m_ptLastMove, 1);
    Refresh();
}

void CMoveDeal::Paint(HDC hDC)
{
    if (m_bBand)
        TesselHelpers::DrawBand(hDC, m_pTransform, CPoint(m_nBandStartX, m_nBandStartY),
                                CPoint(m_nBandEndX, m_nBandEndY), RGB(255, 255, 255));
}
