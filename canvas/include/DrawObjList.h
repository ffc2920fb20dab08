#pragma once
// The editor's object list: its layers and the shared selection, with the calls the canvas fans
// out to every layer. The editor's subclass creates the layer array and the selection in its
// constructor, adds its layers (links first, boxes second in both editors) and deletes them;
// this class only points at them.
//
// Order: every dispatcher goes first to last, except SelectObjByRect, which goes last to first
// (a rubber band reaches the boxes before the links). Null layers are skipped. UI thread only.
#include <QxMfc.h>
#include "TesselExport.h"

class CDrawObject;
class CDrawObjListWrap;
class CSelObjList;
class CPlugInList;
class CTransform;
class CUnRedo;
class CScrollHelper;

class TESSEL_API CDrawObjList
{
public:
    CDrawObjList();
    CDrawObjList(const CDrawObjList&) = default;
    CDrawObjList& operator=(const CDrawObjList&) = default;
    virtual ~CDrawObjList();

    // Stores the four, then binds every layer to them, the selection and the scroll helper.
    void InitDrawMulti(HWND hWnd, CPlugInList* pPlugInList, CTransform* pTransform, CUnRedo* pUnRedo);
    // Before the canvas is initialised, so that InitDrawMulti can pass it on.
    void InitScrollHelperData(CScrollHelper* pScrollHelper) { m_pScrollHelper = pScrollHelper; }

    void OnMouseMove(UINT nFlags, CPoint point);
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    void OnLButtonDblClk(UINT nFlags, CPoint point);
    // Every layer; then ID_PLUGINS_MOVED for the arrows and keypad 2, 4, 6, 8.
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    void SelectObjByPoint(const CPoint& point, int bShift, int bCtrl);
    void SelectObjByRect(const CRect& rect, int bShift, int bCtrl);
    void SelectObjByReverseRect(const CRect& rect, int bShift, int bCtrl);
    // Nothing while the selection is empty.
    void DeleteObj();
    // Empties the selection before the layers add their objects.
    void OnSelectAll();
    // Every layer; a final move then sends ID_PLUGINS_MOVED.
    void Move(CPoint delta, int bFinal);
    void PaintSingle(HDC hDC);
    void PaintMulti(HDC hDC);
    void PaintSelObj(HDC hDC);

    // The arrows and keypad 2, 4, 6, 8: the keys that move a selection.
    static BOOL IsDirectionKey(UINT nChar);

    CDrawObjListWrap* m_pObjList;
    CSelObjList* m_pSelObjList;
    CPlugInList* m_pPlugInList;
    HWND m_hWnd;
    CTransform* m_pTransform;
    CUnRedo* m_pUnRedo;
    CScrollHelper* m_pScrollHelper;

private:
    template <class FN> void ForEachLayer(FN fn);
    CRect CalViewSizeByPlugin();
};
