#pragma once
// The effect boxes of a graph canvas, shared by the hardware and the software editor, in two
// roles. The object list's instance is the box layer: it paints every box and the selection
// frames, selects by point and rectangle, and moves the selection by arrow keys or the move tool,
// recording each move for undo. A second instance is the insert object of a drag-in: it loads the
// plug-in at the first move with the button down, drags the new box under the cursor and places
// it as one undo step at the release; a right click during the drag takes the new effect back out.
// The insert names its effect only from the load to the placement, by the effect's serial, and
// finds it in the graph each time: whatever removes effects meanwhile (undo, New, Open) leaves it
// nothing to paint, move or place, even when a new effect (a paste, say) took the freed one's
// address.
// Each editor derives its box class and supplies what differs: how an effect is loaded and
// removed, what a deletion does, and the fonts and texts of a box.
//
// Ownership: the list or the canvas (as its pending object) deletes it; the effects belong to the
// plug-in list. UI thread only; the load runs synchronously inside the mouse move.
#include <TesselLib.h>
#include <stdint.h>
#include "GraphKitExport.h"

class CSmpEffect;
class CChannelList;

class GRAPHKIT_API CGraphBoxLayer : public CDrawObject
{
public:
    enum { KEY_STEP = 5, NAME_BYTES = 64 };

    CGraphBoxLayer();
    ~CGraphBoxLayer() override;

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
    void OnSelectAll() override;
    void PaintSingle(HDC hDC) override;
    void PaintMulti(HDC hDC) override;
    void PaintSelObj(HDC hDC) override;

    void PaintPlugIn(HDC hDC, CSmpEffect& effect);
    // The title: the display name, else the library's file name without extension, "ASIO" without one.
    static CString GetVstName(const CSmpEffect& effect);
    // Records the deletion of an effect with the links other effects hold to it (one OP_DELETE).
    void AddUnRedoData(int nID);
    static BOOL IsChannelPort(int nDirection, int nPin, const CChannelList& links);
    BOOL IsExistSelListByPlugInID(int nID);
    void DecreaseSel(int nID);

    int m_bLoaded;
    CPoint m_ptPendingMove;
    int m_bPendingMove;
    int m_bInsertCancelled;

protected:
    OpOBJ_TYPE State() const { return m_pEditStatus != nullptr ? *m_pEditStatus : OP_OBJ_IDLE; }
    void SetState(OpOBJ_TYPE state);
    // The loaded effect while the graph still holds it; forgets it (and answers null) once it left.
    CSmpEffect* PendingEffect();
    // The load's effect becomes the insert's.
    void TakeNewEffect(const CSmpEffect& effect);
    // The effect of selection entry i; null for a link entry or an ID no longer in the graph.
    CSmpEffect* SelectedEffect(int nIndex) const;
    // Removes every link end that names the ID from the other effects of the graph.
    void RemoveLinksTo(const CSmpEffect& effect);
    CPoint L(int x, int y) const;

    // The insert's load, at the first move with the button down while nothing is loaded: hands
    // the effect to TakeNewEffect on success.
    virtual void LoadNewEffect() = 0;
    // Takes the effect out of the graph again (a cancelled insert).
    virtual void RemoveEffect(CSmpEffect* pEffect) = 0;
    // After the new effect was placed and recorded, before the view hears of it.
    virtual void OnPlaced(CSmpEffect&) {}
    // Box painting that differs between the editors.
    virtual COLORREF TitleColor(const CSmpEffect& effect) const = 0;
    virtual HFONT CreateTitleFont(double dZoom) const = 0;
    virtual HFONT CreateBodyFont(double dZoom) const = 0;
    // Where the body text of an effect other than the ASIO nodes starts (canvas units).
    virtual CPoint BodyTextPoint(const CSmpEffect& effect, int nRight, int nBottom) const = 0;

private:
    void PlaceNewEffect(CSmpEffect& effect);
    // Moves the selected boxes by delta as one undo step.
    void MoveSelection(CPoint delta);
    void SelectRect(const CRect& rect, int bAdd, int bToggle, bool bCrossing, bool bLastFirst);
    void PaintTitle(HDC hDC, CSmpEffect& effect, COLORREF crState);
    void PaintFoldButton(HDC hDC, const CSmpEffect& effect);
    CSize BodyBitmapSize(const CSmpEffect& effect) const;
    void PaintBody(HDC hDC, const CSmpEffect& effect);
    void PaintPorts(HDC hDC, const CSmpEffect& effect);
    static COLORREF StateColor(const CSmpEffect& effect);

    uint64_t m_nNewEffect;   // the serial of the loaded, unplaced effect; 0 for none
};
