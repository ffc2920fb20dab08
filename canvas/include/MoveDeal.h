#pragma once
// The move state: the first release anchors the move, mouse moves preview it, the second release
// applies it through the object list (which records it and sends ID_PLUGINS_MOVED). A right
// click or Escape cancels a move in progress; a drag without a move shows a white band that
// selects by rectangle. OnReOneDo repeats the last applied move.
#include "EditStatusDeal.h"

class TESSEL_API CMoveDeal : public CEditStatusDeal
{
public:
    CMoveDeal();

    void Paint(HDC hDC) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnMouseWheel(UINT, short, CPoint) override {}
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT, CPoint) override {}
    void OnRButtonDown(UINT, CPoint) override {}
    void OnRButtonUp(UINT nFlags, CPoint point) override;
    // The layers get every key; Escape first ends a preview so no box stays displaced without
    // an undo record when the dispatcher then drops this handler.
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnKeyUp(UINT, UINT, UINT) override {}
    void OnReOneDo() override;

    int m_nAnchorX;
    int m_nAnchorY;
    int m_nMoveX;
    int m_nMoveY;
    int m_bMoving;
    int m_nBandStartX;
    int m_nBandStartY;
    int m_nBandEndX;
    int m_nBandEndY;
    int m_bBand;

private:
    void CancelMove();
};
