#pragma once
// The links of a graph canvas, shared by the hardware and the software editor, in two roles. The
// object list's instance is the link layer: it paints every link and the selected ones, answers
// click, window and crossing selection, and deletes the selected links. A fresh instance is the
// link being drawn: pressed on a port, it follows the mouse, highlights the port under it and,
// released over a port of the other kind on another box, makes one or more parallel links,
// recorded as one undo step. Each editor derives its link class and supplies how a finished drag
// becomes links and what else a removed link must be told to.
//
// Links are stored at both ends: {1, out pin, input box, in pin} at the output box and
// {0, in pin, output box, out pin} at the input box; an input pin carries at most one link.
// Ownership: the list or the canvas (as its pending object) deletes it; UI thread only.
#include <TesselLib.h>
#include "GraphKitExport.h"

class CSmpEffect;
class CChannelList;
struct SChannelAttr;
struct SLINE;
struct SOBJ_DATA;

class GRAPHKIT_API CGraphLinkLayer : public CDrawObject
{
public:
    enum { CTRL_LINKS = 16, PORT_LENGTH = 15, PORT_HALF = 6, MARK_LENGTH = 12, MARK_HALF = 3, CLICK_HALF = 6 };

    CGraphLinkLayer();
    ~CGraphLinkLayer() override;

    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT, CPoint) override {}
    void OnRButtonUp(UINT nFlags, CPoint point) override;
    void OnKeyDown(UINT, UINT, UINT) override {}
    void OnKeyUp(UINT, UINT, UINT) override {}
    void Move(CPoint, int) override {}
    void SelectObjByPoint(const CPoint& point, int bShift, int bCtrl) override;
    void SelectObjByRect(const CRect& rect, int bShift, int bCtrl) override;
    void SelectObjByReverseRect(const CRect& rect, int bShift, int bCtrl) override;
    void DeleteObj() override;
    void OnSelectAll() override;
    void PaintSingle(HDC hDC) override;
    void PaintMulti(HDC hDC) override;
    void PaintSelObj(HDC hDC) override;

    // Port hit test of a drag: fixes the end it finds (boxes last to first, skipping the start
    // box, folded and disconnected boxes, and the boxes the editor rules out).
    int IsPointInPort(CPoint point);
    // Makes the links of a finished drag.
    virtual void SaveLineDataToList() = 0;
    // Removes both ends of one link; no undo record.
    void DeleteLine(int nOutID, int nIgnored, int nOutPin, int nInID, int nInPin);
    // Removes, from the end, every entry equal in all four values.
    static void DeleteOneChannel(int nDirection, CChannelList& links, int nOwnPin, int nPeerID, int nPeerPin);
    // A box's port point by ID: (0, 0) for an ID not in the graph.
    CPoint GetLinkChannelPoint(int bOutputSide, int nPlugID, int nPin);
    void PaintLine(HDC hDC, CPoint from, CPoint to);
    virtual void PaintSelLine(HDC hDC, CPoint from, CPoint to);
    void PaintMouseOnPort(HDC hDC);
    void PaintMouseOnThisPort(HDC hDC, CRect& rcZone);
    static int IsThisChannelNoUsed(const CSmpEffect& effect, int nPin);
    // A link entry of the selection matches the stored output end (direction, pins, peer).
    int IsChannelInSelectList(const SChannelAttr& end);
    void DecreaseSel(const SChannelAttr& end);
    int IsAcrossRect(const CRect& segment, CRect rect) const;
    // The number of parallel links a drop makes for these mouse flags.
    int LinkCount(UINT nFlags);

    int m_bDrawing;
    CPoint m_ptIn;
    CPoint m_ptOut;
    int m_nStartIndex;
    int m_bInFixed;
    int m_bOutFixed;
    int m_bOutHit;
    int m_nInPlugID;
    int m_nOutPlugID;
    int m_nInPin;
    int m_nOutPin;
    CPoint m_ptMouse;
    int m_nLinkCount;

protected:
    // One link as an undo line seen from the end nID holds (the end flag: which kind of end that is).
    static SLINE MakeLine(int nID, int nPin, int nPeerID, int nPeerPin, int nEndFlag);
    void AddLines(SOBJ_DATA& record, OP_TYPE op);
    // The pen style of links, the setting "PathType" (solid when out of range).
    static int PathPenStyle();
    // Removes the links that occupy n input pins of the drop from m_nInPin on into one removal
    // record (OP_DELETE); the number removed.
    int RemoveDisplacedLinks(CSmpEffect& in, int n);
    // The number of parallel links the drop between these boxes makes.
    int DropLinkCount(const CSmpEffect& in, const CSmpEffect& out) const;

    // A box a drag may not end on, beyond the common rules.
    virtual bool IsRuledOut(const CSmpEffect&) const { return false; }
    // A link left the canvas: whatever runs the graph elsewhere hears of it.
    virtual void OnLinkRemoved(CSmpEffect*, int, CSmpEffect*, int) {}
    // Click selection visits the boxes from the last to the first.
    virtual bool ClickWalksLastFirst() const { return true; }
    // Where a selected link is painted from.
    virtual CPoint SelectedLinkStart(const CSmpEffect& out, int nPin) const;

private:
    template <class FN> void ForEachOutputEnd(bool bBoxesLastFirst, bool bEndsLastFirst, FN fn);
    BOOL HitPins(CSmpEffect& effect, int nIndex, CPoint point, bool bOutput);
    bool IsDropCandidate(const CSmpEffect& effect, int nIndex) const;
    // The segment of an output link end: from the output end to the peer's input end.
    CRect LinkSegment(const CSmpEffect& out, const SChannelAttr& end);
    bool BothFolded(const CSmpEffect& out, const SChannelAttr& end);
    void RemoveLinkEntries();
    void ToggleLink(const CSmpEffect& out, const SChannelAttr& end);
    void AddSelected(const CSmpEffect& out, const SChannelAttr& end);
    void ResetDrag();
};
