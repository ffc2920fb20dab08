/*
 * Pans the view while the left button is held, and sends ID_PLUGINS_MOVED on release.
 */
#include "HandCurseMoveScreen.h"
#include "Transform.h"
#include "TesselIds.h"
#include "CanvasHelpers.h"

CHandCurseMoveScreen::CHandCurseMoveScreen() : m_bPressed(0), m_nGrabX(0), m_nGrabY(0) {}

void CHandCurseMoveScreen::Init(HWND, CPlugInList*, int) {}

void CHandCurseMoveScreen::OnLButtonDown(UINT, CPoint point)
{
    m_bPressed = 1;
    m_nGrabX = point.x;
    m_nGrabY = point.y;
}

void CHandCurseMoveScreen::OnMouseMove(UINT nFlags, CPoint point)
{
    if (!(nFlags & MK_LBUTTON) || !m_bPressed || m_pTransform == NULL)
        return;
    const CPoint ptOrg = m_pTransform->GetPhyOrigin();
    // The grab point stays fixed during a drag because points are in canvas coordinates, which
    // follow the origin. With origin 100, grab 50 and mouse 30 the origin becomes 120.
    m_pTransform->SetPhyOrigin(ptOrg.x + m_nGrabX - point.x, ptOrg.y + m_nGrabY - point.y);
    Refresh();
}

void CHandCurseMoveScreen::Release()
{
    m_bPressed = 0;
    m_nGrabX = m_nGrabY = 0;
}

void CHandCurseMoveScreen::OnLButtonUp(UINT, CPoint)
{
    Release();
    TesselHelpers::SendCommand(m_hWnd, ID_PLUGINS_MOVED);
    Refresh();
}

void CHandCurseMoveScreen::OnRButtonUp(UINT, CPoint)
{
    Release();
    if (m_pEditStatus != NULL)
        *m_pEditStatus = OP_OBJ_IDLE;
}
