#pragma once
// The hand state: dragging with the left button moves the canvas origin so that the grabbed
// canvas point stays under the cursor (the view converts each point with the current origin, so
// the grab point itself never changes). The release announces the scroll with ID_PLUGINS_MOVED;
// a right click returns the state to idle.
#include "EditStatusDeal.h"

class TESSEL_API CHandCurseMoveScreen : public CEditStatusDeal
{
public:
    CHandCurseMoveScreen();

    using CEditStatusDeal::Init;
    // Nothing calls it; kept for editors that bind the hand tool themselves.
    virtual void Init(HWND hWnd, CPlugInList* pPlugInList, int nUnused);
    void Paint(HDC) override {}
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnMouseWheel(UINT, short, CPoint) override {}
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT, CPoint) override {}
    void OnRButtonDown(UINT, CPoint) override {}
    void OnRButtonUp(UINT nFlags, CPoint point) override;
    void OnKeyDown(UINT, UINT, UINT) override {}
    void OnKeyUp(UINT, UINT, UINT) override {}
    void OnReOneDo() override {}

    int m_bPressed;
    int m_nGrabX;
    int m_nGrabY;

private:
    void Release();
};
