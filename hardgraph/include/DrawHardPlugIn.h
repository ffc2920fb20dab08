#pragma once
// The KX effect boxes of the hardware canvas, in two roles. The object list's instance is the box
// layer: it paints every box and the selection frames, selects by point and rectangle, moves the
// selection by arrow keys or the move tool, and deletes the selected effects with their links,
// recording each change for undo and relinking the DSP program. A second instance is the insert
// object of a drag-in: it loads the plug-in into the KX engine at the first move with the button
// down, drags the new box under the cursor and places it as one undo step at the release.
//
// Ownership: the list or the canvas (as its pending object) deletes it; the effects belong to the
// plug-in list. UI thread only; the load runs synchronously inside the mouse move.
#include <TesselLib.h>
#include "BrennetExport.h"

class CSmpEffect;
class CChannelList;

class BRENNET_API CDrawHardPlugIn : public CDrawObject
{
public:
    enum { KEY_STEP = 5, NAME_BYTES = 64, REG_INFO_SIZE = 256 };

    CDrawHardPlugIn();
    ~CDrawHardPlugIn() override;

    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonDown(UINT, CPoint) override {}
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT, CPoint) override {}
    void OnRButtonUp(UINT nFlags, CPoint point) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnKeyUp(UINT, UINT, UINT) override {}
    void Move(CPoint delta, int bFinal) override;
    void SelectObjByPoint(const CPoint& point, int bAdd, int bToggle) override;
    void SelectObjByRect(const CRect& rect, int bAdd, int bToggle) override;
    void SelectObjByReverseRect(const CRect& rect, int bAdd, int bToggle) override;
    void DeleteObj() override;
    void OnSelectAll() override;
    void PaintSingle(HDC hDC) override;
    void PaintMulti(HDC hDC) override;
    void PaintSelObj(HDC hDC) override;

    void PaintPlugIn(HDC hDC, CSmpEffect& effect);
    // The card takes one sink of its outputs: a second "kxlt.hdp", "output.hdp" or "kxlt_old.hdp"
    // (any case) is refused with text 308 naming the one in the graph.
    static BOOL IsRefusedSecondOutput(CPlugInList* pList, const CString& strPath);
    // The title: the display name, else the library's file name without extension, "ASIO" without one.
    static CString GetVstName(const CSmpEffect& effect);
    // Deletes the effect and every link end that names it; the link operation's answer, 0 when
    // the ID is not in the graph.
    int DeleteVst(int nID);
    void AddUnRedoData(int nID);
    static BOOL IsChannelPort(int nDirection, int nPin, const CChannelList& links);
    BOOL IsExistSelListByPlugInID(int nID);
    void DecreaseSel(int nID);

    int m_bLoaded;
    int m_bLoading;
    CSmpEffect* m_pNewEffect;
    CPoint m_ptPendingMove;
    int m_bPendingMove;
    int m_bInsertCancelled;

private:
    OpOBJ_TYPE State() const { return m_pEditStatus != nullptr ? *m_pEditStatus : OP_OBJ_IDLE; }
    void SetState(OpOBJ_TYPE state);
    // The insert's steps.
    void LoadNewEffect();
    void TakeRoutingDefaults(CSmpEffect& effect);
    void PlaceNewEffect();
    // Removes an effect from the graph (and from the processing order that still names it).
    void RemoveEffect(CSmpEffect* pEffect);
    // The effect of selection entry i; null for a link entry or an ID no longer in the graph.
    CSmpEffect* SelectedEffect(int nIndex) const;
    // Moves the selected boxes by delta as one undo step.
    void MoveSelection(CPoint delta);
    void SelectRect(const CRect& rect, int bAdd, int bToggle, bool bCrossing, bool bLastFirst);
    // Box painting.
    void PaintTitle(HDC hDC, CSmpEffect& effect, COLORREF crState);
    void PaintFoldButton(HDC hDC, const CSmpEffect& effect);
    void PaintBody(HDC hDC, const CSmpEffect& effect);
    void PaintPorts(HDC hDC, const CSmpEffect& effect);
    static COLORREF StateColor(const CSmpEffect& effect);
    CPoint L(int x, int y) const;
};
