#pragma once
// A layer of a graph canvas: draws and edits one kind of thing for the whole graph (all effect
// boxes, or all link lines). The graph editors derive their layers from it; the editor's object
// list fans the canvas's calls out to them. A layer object alone is also the canvas's pending
// insert object (a box being dragged in, a link being drawn), fed every mouse and key event until
// it is placed.
//
// Points are canvas units; mouse flags are the window message's key flags; shift and ctrl are
// the MK_SHIFT and MK_CONTROL bits of those flags.
// Ownership: everything it points to is borrowed (the editor's); UI thread only.
#include <QxMfc.h>
#include "TesselExport.h"
#include "OpOBJ_TYPE.h"

class SonaferDealEntry;
class CSelObjList;
class CPlugInList;
class CTransform;
class CUnRedo;
class CScrollHelper;

class TESSEL_API CDrawObject
{
public:
    CDrawObject();
    CDrawObject(const CDrawObject&) = default;
    CDrawObject& operator=(const CDrawObject&) = default;
    virtual ~CDrawObject();

    virtual void OnMouseMove(UINT nFlags, CPoint point) = 0;
    virtual void OnLButtonDown(UINT nFlags, CPoint point) = 0;
    virtual void OnLButtonUp(UINT nFlags, CPoint point) = 0;
    virtual void OnLButtonDblClk(UINT nFlags, CPoint point) = 0;
    virtual void OnRButtonUp(UINT nFlags, CPoint point) = 0;
    virtual void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) = 0;
    virtual void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) = 0;
    // bFinal 0: show the selection displaced by delta from where the move began (not
    // cumulative); 1: apply delta and record it for undo; (0, 0) with 1 ends a cancelled move.
    virtual void Move(CPoint delta, int bFinal) = 0;
    virtual void SelectObjByPoint(const CPoint& point, int bShift, int bCtrl) = 0;
    virtual void SelectObjByRect(const CRect& rect, int bShift, int bCtrl) = 0;
    virtual void SelectObjByReverseRect(const CRect& rect, int bShift, int bCtrl) = 0;
    virtual void DeleteObj() = 0;
    virtual void OnSelectAll() = 0;
    virtual void PaintSingle(HDC hDC) = 0;
    virtual void PaintMulti(HDC hDC) = 0;
    virtual void PaintSelObj(HDC hDC) = 0;

    // For an insert object, after the editor set the edit state to 1 or 2.
    void Init(OpOBJ_TYPE* pEditStatus, HWND hWnd, SonaferDealEntry* pDealEntry, CPlugInList* pPlugInList,
              CTransform* pTransform, CUnRedo* pUnRedo, CSelObjList* pSelObjList, CScrollHelper* pScrollHelper);
    void InitPlugInPath(const wchar_t* pszPath, const wchar_t* pszName);
    // For a layer of the object list; the edit state and the engine stay as they are.
    void InitDrawMulti(HWND hWnd, CPlugInList* pPlugInList, CTransform* pTransform, CSelObjList* pSelObjList,
                       CUnRedo* pUnRedo, CScrollHelper* pScrollHelper);
    void InitOnceDrawMultiLineSetting(int nSetting) { m_nDrawMultiLine = nSetting; }
    // From the setting "MaxDrawLineNum".
    void ResetMaxDrawLine();
    // Invalidates, with erasing, the window rectangle of the whole visible canvas.
    void Refresh();

    OpOBJ_TYPE* m_pEditStatus;
    HWND m_hWnd;
    SonaferDealEntry* m_pDealEntry;
    CString m_strPlugInPath;
    CString m_strPlugInName;
    CSelObjList* m_pSelObjList;
    CPlugInList* m_pPlugInList;
    CTransform* m_pTransform;
    int m_nDrawMultiLine;  // the link layer's; 0 until the editor hands its setting over
    int m_nMaxDrawLine;
    CUnRedo* m_pUnRedo;
    CScrollHelper* m_pScrollHelper;
};
