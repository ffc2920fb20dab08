#pragma once
// A handler of the canvas's edit state: while the state is 3, 4 or 5 it receives the mouse and
// key events (points in canvas units). The dispatcher (CEditStatusDealEntry) owns the current
// handler; graph editors may install handlers of their own for gestures on effect boxes.
// Everything a handler points to is borrowed. UI thread only.
#include <QxMfc.h>
#include "TesselExport.h"
#include "OpOBJ_TYPE.h"

class CDrawObjList;
class CTransform;
class CUnRedo;
class CScrollHelper;
class CPlugInList;
class CTessel;

class TESSEL_API CEditStatusDeal
{
public:
    CEditStatusDeal();
    CEditStatusDeal(const CEditStatusDeal&) = default;
    CEditStatusDeal& operator=(const CEditStatusDeal&) = default;
    virtual ~CEditStatusDeal();

    // Editor-defined handlers store the controller here to read its public members.
    virtual void Init(HWND hWnd, CPlugInList* pPlugInList, CTessel* pTessel);
    virtual void Paint(HDC hDC) = 0;
    virtual void OnMouseMove(UINT nFlags, CPoint point) = 0;
    virtual void OnMouseWheel(UINT nFlags, short zDelta, CPoint point) = 0;
    virtual void OnLButtonDown(UINT nFlags, CPoint point) = 0;
    virtual void OnLButtonUp(UINT nFlags, CPoint point) = 0;
    virtual void OnLButtonDblClk(UINT nFlags, CPoint point) = 0;
    virtual void OnRButtonDown(UINT nFlags, CPoint point) = 0;
    virtual void OnRButtonUp(UINT nFlags, CPoint point) = 0;
    virtual void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) = 0;
    virtual void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) = 0;
    // Repeats the last completed gesture (the move handler repeats its last move).
    virtual void OnReOneDo() = 0;

    void InitEditStatusDeal(HWND hWnd, CTransform* pTransform, CDrawObjList* pObjList, OpOBJ_TYPE* pEditStatus,
                            CUnRedo* pUnRedo, CScrollHelper* pScrollHelper);
    // Invalidates, with erasing, the window rectangle of the whole visible canvas.
    void Refresh();

    CDrawObjList* m_pObjList;
    HWND m_hWnd;
    CTransform* m_pTransform;
    CUnRedo* m_pUnRedo;
    OpOBJ_TYPE* m_pEditStatus;
    CScrollHelper* m_pScrollHelper;
    CTessel* m_pTessel;
    CPoint m_ptLastMove;   // displacement of the last completed move
};
