#pragma once
// The select state: a click selects at a point; a drag shows a dotted red band and selects by
// rectangle when released. Whether the plain or the reverse rectangle rule applies depends on the
// release's y only: the same y as the press gives the plain rule.
#include "EditStatusDeal.h"

class TESSEL_API CSelectDeal : public CEditStatusDeal
{
public:
    enum { CLICK_SLOP = 2 };   // a band no wider and no taller than this is a click

    CSelectDeal();

    void Paint(HDC hDC) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnMouseWheel(UINT, short, CPoint) override {}
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT, CPoint) override {}
    void OnRButtonDown(UINT, CPoint) override {}
    void OnRButtonUp(UINT, CPoint) override {}
    void OnKeyDown(UINT, UINT, UINT) override {}
    void OnKeyUp(UINT, UINT, UINT) override {}
    void OnReOneDo() override {}

    int m_nStartX;
    int m_nStartY;
    int m_nCurX;
    int m_nCurY;
    int m_bBand;
    int m_bPressed;

private:
    void Click(UINT nFlags, CPoint point);
};
