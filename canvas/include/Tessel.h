#pragma once
// The canvas of a graph editor. The editor owns one and forwards to it its view's mouse, wheel
// and key events (points already in canvas units), its paint calls and its view commands. The
// canvas draws the grid, the text notes, the layers, the pending insert object, the edit
// state's marks, the selection and the hover tips; routes each event to the insert object or
// the edit-state handler and feeds the text-note layer in window pixels; keeps the zoom layer
// within -10..+10, re-centring the view and recomputing the scroll bars; scrolls with the wheel
// and keys; and snaps positions to the 24-unit grid for the editors.
//
// Ownership: owns the text-note layer, the list pair, the insert object (which the editor
// creates and stores in m_pInsertObj) and, through the embedded dispatcher, the current edit
// handler. The graph, transform, object list, edit state, undo history and scroll helper are the
// editor's. UI thread only; no locks.
#include <QxMfc.h>
#include "TesselExport.h"
#include "OpOBJ_TYPE.h"
#include "EditStatusDealEntry.h"

class CTransform;
class CPlugInList;
class CDrawObject;
class CDrawObjList;
class CUnRedo;
class CScrollHelper;
class CDrawTextObject;
class CSmpEffect;
class CCmdUI;

// The object list and the canvas window, as the select-all command reaches them.
struct STesselListRef
{
    CDrawObjList* pObjList;
    HWND hWnd;
};

class TESSEL_API CTessel
{
public:
    enum
    {
        GRID = 24,              // grid pitch and snapping step, canvas units
        SNAP_DOWN = 3,          // remainders below this snap down, the rest up
        TITLE_HEIGHT = 20,      // a collapsed box shows its title strip only
        PORT_LENGTH = 15,       // a port reaches this far from its pin point
        PORT_HALF_HEIGHT = 6,
        KEY_STEP = 5,           // arrow keys scroll the origin by this many canvas units
        AREA_MARGIN = 80,       // the scrollable area reaches this far beyond the graph
        DEFAULT_CLIENT_CX = 700,
        DEFAULT_CLIENT_CY = 500,
    };

    CTessel();
    ~CTessel();
    CTessel(const CTessel&) = delete;
    CTessel& operator=(const CTessel&) = delete;

    void InitTessel(HWND hWnd, CPlugInList* pPlugInList, CTransform* pTransform, CDrawObjList* pObjList,
                    OpOBJ_TYPE* pEditStatus, CUnRedo* pUnRedo, CScrollHelper* pScrollHelper);

    void Paint(HDC hDC);
    void PaintMouseOnPort(HDC hDC);
    void PaintTipMsg(HDC hDC);
    void PaintTippPlugName(HDC hDC);

    void OnMouseMove(UINT nFlags, CPoint point);
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    void OnLButtonDblClk(UINT nFlags, CPoint point);
    void OnRButtonDown(UINT nFlags, CPoint point);
    void OnRButtonUp(UINT nFlags, CPoint point);
    void OnMouseWheel(UINT nFlags, short zDelta, CPoint point);
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);

    void OnZoomIn();
    void OnZoomOut();
    void OnRestoreShow();
    void OnShowViewMid();
    // Fits a canvas rectangle (the editors pass the union of all effects) into the window.
    void OnShowAllObj(CRect rcArea);
    // The union of all effect rectangles; left as passed when the graph has no effect.
    void GetShowAllAreaRect(CRect& rc);

    void OnSymMove();
    void OnMmMouseHand();
    void OnUpdateSymMove(CCmdUI* pCmdUI);
    // Deletes the selected notes and objects as one undo step.
    void OnSymDel();
    void OnSelectAll();
    void OnCancelSelect();
    void OnDrawBkGrid(BOOL bDraw) { m_bDrawGrid = bDraw; }
    int GetSelCount();
    CTransform* GetTransform() { return m_pTransform; }

    BOOL IsPointInPort(CPoint point);
    BOOL PointInVstPort(CPoint point, CSmpEffect& effect);
    BOOL IsThisChannelNoUsed(CSmpEffect& effect, int nPin);
    BOOL IsPointInVst(CPoint point);
    // Selects an effect the editor has just loaded and placed, and records it for undo.
    void SetSelAndUnRedo(CSmpEffect* pEffect);
    void ModigyVstOffset(CPoint& pt);
    void ModigyVstOffset_X(int& x);
    void ModigyVstOffset_Y(int& y);

    CTransform* m_pTransform;
    CPlugInList* m_pPlugInList;
    int m_bDrawGrid;
    OpOBJ_TYPE* m_pEditStatus;
    int m_bPaintPortTip;
    int m_bPortValid;
    CRect m_rcPort;
    int m_bPortTipShown;
    CString m_strPortTip;
    CString m_strPlugNameTip;
    CRect m_rcPlugNameTip;
    int m_bPaintPlugName;
    int m_bPlugNameShown;
    CDrawObject* m_pInsertObj;
    CDrawObjList* m_pObjList;
    CEditStatusDealEntry m_EditStatusDealEntry;
    STesselListRef* m_pListRef;
    CUnRedo* m_pUnRedo;
    CScrollHelper* m_pScrollHelper;
    int m_nLastZoomLayer;
    int m_bPressOnPlugIn;
    CDrawTextObject* m_pDrawTextObject;
    int m_bEditTextOnDblClk;
    HWND m_hWnd;
    int m_nWheelZoomCount;

private:
    OpOBJ_TYPE State() const { return m_pEditStatus != NULL ? *m_pEditStatus : OP_OBJ_IDLE; }
    CEditStatusDeal* Handler() const { return m_EditStatusDealEntry.m_pCurDeal; }
    CRect ClientRect(bool bDefaultWhenEmpty) const;
    CPoint GetPhyCenterPoint(CRect& rc);
    void SetPhyOrigin(CPoint& ptCentre, CRect rcClient);
    // The canvas origin that puts a canvas point in the middle of a client of this size.
    CPoint OriginCentring(CPoint ptCentre, CSize client) const;
    void MoveOrigin(CPoint ptOrigin);
    // Centres the view on the graph, then changes the layer keeping the middle of the window.
    void ZoomTo(int nLayer, bool bDefaultClientForCentre);
    void Refresh();
    BOOL DealDirectionKey(UINT nChar, UINT nRepCnt, UINT nFlags);
    void DrawReticle(HDC hDC);
    BOOL IsExistPlugObjInSelList();
    int GetInAsioChannelByLinkIndex(int nPin);
    int GetOutAsioChannelByLinkIndex(int nPin);
    CString AsioChannelTip(const CSmpEffect& effect, bool bInputPin, int nPin);
    void SetPortHit(const CRect& rcPort, const CString& strTip);
    void ResetScrollBarByZoom();
    void DeleteInsertObj();
};
