/*
 * Turns a mouse drag between two ports into link data, and keeps stored links, their selection
 * entries and their drawing in step. HitPins fixes one end on the press and the other on the
 * release, OnMouseMove carries the end still free, and SaveLineDataToList, supplied by a derived
 * class, makes the links from that state. Selection and painting of all links walk the output ends
 * through ForEachOutputEnd, so a link stored at two boxes is handled once. Deletion clears both
 * boxes through DeleteOneChannel, then calls OnLinkRemoved. Points stay in graph coordinates until
 * PhyToLog converts them for drawing.
 */
#include "GraphLinkLayer.h"
#include <GdiSelection.h>
#include <Sonafer.h>
#include <algorithm>
#include "GraphHelpers.h"
#include "LineUtils.h"


namespace
{
// Text numbers of the label beside a dragged link: the first for one link, the second for two, the
// third for any other count.
const int kLabelSingle = 305;
const int kLabelDouble = 306;
const int kLabelMany = 307;
// In tenths of a point: 125 is 12.5 points, hence the divisor 720 (72 points to the inch, times
// ten) in PaintSingle.
const int kLabelPointSize = 125;

// Hands out the shared settings themselves, so each paint uses the current colours and pen style
// without the layer being made again.
const CConfigData& LinkConfig()
{
    return CSettingConfig::m_ConfigData;
}

// A link is selected by its output end, so the direction is fixed at 1. ForEachOutputEnd passes on
// ends of that direction only, which is what lets Matches find the entry again.
CSelObj LinkEntry(int nOutID, const SChannelAttr& end)
{
    return CSelObj(nOutID, CSelObj::TYPE_LINK, 1, end.m_nPin, end.m_nPeerID, end.m_nPeerPin);
}

// The ID of the owning box is not compared. An input pin carries at most one link, so the peer box
// and its pin already single out the link.
bool Matches(const CSelObj& sel, const SChannelAttr& end)
{
    return sel.m_nType == CSelObj::TYPE_LINK && sel.m_nDirection == end.m_nDirection && sel.m_nPin == end.m_nPin &&
           sel.m_nPeerID == end.m_nPeerID && sel.m_nPeerPin == end.m_nPeerPin;
}
} // namespace

// Start index -1 equals no list index, so the first press may hit any box. The count is filled
// from the setting because a drag released before any mouse move never reaches LinkCount.
CGraphLinkLayer::CGraphLinkLayer()
    : m_bDrawing(0), m_ptIn(0, 0), m_ptOut(0, 0), m_nStartIndex(-1), m_bInFixed(0), m_bOutFixed(0), m_bOutHit(0),
      m_nInPlugID(0), m_nOutPlugID(0), m_nInPin(0), m_nOutPin(0), m_ptMouse(0, 0), m_nLinkCount(0)
{
    ResetMaxDrawLine();
    m_nLinkCount = m_nMaxDrawLine;
}

CGraphLinkLayer::~CGraphLinkLayer() {}

// Accepts PS_SOLID (0) to PS_DASHDOTDOT (4). The next value, PS_NULL (5), would make the links
// invisible, so it too becomes solid. The dashed styles need a pen of width 1, which the callers
// pass.
int CGraphLinkLayer::PathPenStyle()
{
    const int nStyle = LinkConfig().m_PathType;
    return nStyle >= PS_SOLID && nStyle <= PS_DASHDOTDOT ? nStyle : PS_SOLID;
}

// The flag lands in nDirection unchanged. It is 1 where nID is the input box
// (RemoveDisplacedLinks) and 0 where nID is the output box (DeleteObj), the reverse of
// m_nDirection in a stored end.
SLINE CGraphLinkLayer::MakeLine(int nID, int nPin, int nPeerID, int nPeerPin, int nEndFlag)
{
    SLINE line;
    line.nID = nID;
    line.nPin = nPin;
    line.nDirection = nEndFlag;
    line.nPeerID = nPeerID;
    line.nPeerPin = nPeerPin;
    return line;
}

// An empty record is not added, so a drop that displaces nothing leaves no removal in the undo
// list.
void CGraphLinkLayer::AddLines(SOBJ_DATA& record, OP_TYPE op)
{
    if (m_pUnRedo != nullptr && record.m_LineList.GetCount() > 0)
        m_pUnRedo->Add(&record, op);
}

// ---- drawing a link

// The keys as the message carries them or as the thread's keyboard state has them. The setting
// is read again at every move: the line page may have changed it since the layer was made.
int CGraphLinkLayer::LinkCount(UINT nFlags)
{
    // Ctrl is tested first, so with both keys held the answer is 16, not 1. A negative key state
    // means the key is down.
    if ((nFlags & MK_CONTROL) || ::GetKeyState(VK_CONTROL) < 0)
        return CTRL_LINKS;
    if ((nFlags & MK_SHIFT) || ::GetKeyState(VK_SHIFT) < 0)
        return 1;
    ResetMaxDrawLine();
    return m_nMaxDrawLine;
}

// The pins of one side whose port band holds the point: an input reaches 15 units right of its
// pin, an output 15 units left. A hit fixes that end of the link.
BOOL CGraphLinkLayer::HitPins(CSmpEffect& effect, int nIndex, CPoint point, bool bOutput)
{
    const int nPins = bOutput ? (int)effect.m_OutputPins.GetCount() : (int)effect.m_InputPins.GetCount();
    for (int i = 0; i < nPins; ++i)
    {
        // Pin positions are relative to the box, so the box origin is added to get graph
        // coordinates.
        const int px = effect.m_x + (bOutput ? effect.m_OutputPins[i].x : effect.m_InputPins[i].x);
        const int py = effect.m_y + (bOutput ? effect.m_OutputPins[i].y : effect.m_InputPins[i].y);
        const int left = bOutput ? px - PORT_LENGTH : px;
        // PtInRect leaves out the right and bottom edges. For a pin at (100, 50) an input takes x
        // 100 to 114 and an output x 85 to 99, both with y 44 to 55.
        if (!CRect(left, py - PORT_HALF, left + PORT_LENGTH, py + PORT_HALF).PtInRect(point))
            continue;
        (bOutput ? m_ptOut : m_ptIn) = CPoint(px, py);
        (bOutput ? m_nOutPin : m_nInPin) = i;
        (bOutput ? m_bOutFixed : m_bInFixed) = 1;
        (bOutput ? m_nOutPlugID : m_nInPlugID) = effect.m_nPlugInID;
        // Tells which side was hit last. While dragging that is the fixed side, and PaintSingle
        // derives the free end from it.
        m_bOutHit = bOutput ? 1 : 0;
        m_nStartIndex = nIndex;
        return TRUE;
    }
    return FALSE;
}

// Shared by the hit test and the highlight, so both rule out the same boxes. The start box is
// known by its list index, so the order of the boxes must not change during a drag.
bool CGraphLinkLayer::IsDropCandidate(const CSmpEffect& effect, int nIndex) const
{
    return nIndex != m_nStartIndex && effect.m_bUIAttrSet && !effect.m_bDisconnected && !IsRuledOut(effect);
}

// Serves the press and the release. With neither end fixed, a box's inputs are tried before its
// outputs; once the press has fixed one side, only the other is tried, so a link joins an input to
// an output. Where ports overlap, the box later in the list wins.
int CGraphLinkLayer::IsPointInPort(CPoint point)
{
    if (m_pPlugInList == nullptr)
        return 0;
    for (int i = m_pPlugInList->GetCount() - 1; i >= 0; --i)
    {
        CSmpEffect* pEffect = m_pPlugInList->GetAt(i);
        if (pEffect == nullptr || !IsDropCandidate(*pEffect, i))
            continue;
        if (!m_bInFixed && HitPins(*pEffect, i, point, false))
            return 1;
        if (!m_bOutFixed && HitPins(*pEffect, i, point, true))
            return 1;
    }
    return 0;
}

void CGraphLinkLayer::OnLButtonDown(UINT, CPoint point)
{
    if (m_bDrawing || !IsPointInPort(point))
        return;
    m_bDrawing = 1;
    m_ptMouse = point;
}

// The free end follows the raw pointer; a hit on release replaces it with the exact pin position.
// The count is taken anew at each move, so a change of Ctrl or Shift shows in the label at the
// next one.
void CGraphLinkLayer::OnMouseMove(UINT nFlags, CPoint point)
{
    if (!m_bDrawing)
        return;
    (m_bOutFixed ? m_ptIn : m_ptOut) = point;
    m_ptMouse = point;
    m_nLinkCount = LinkCount(nFlags);
    Refresh();
}

void CGraphLinkLayer::OnLButtonUp(UINT, CPoint point)
{
    if (m_bDrawing && IsPointInPort(point))
    {
        // Runs while both ends, their pins and the last link count are still in the members. A
        // release that hits no port skips it, and the drag ends without a link.
        SaveLineDataToList();
        m_nStartIndex = -1;
        m_bInFixed = 0;
    }
    m_bDrawing = 0;
    // (0, 0) stands for an end that is not set, which makes PaintSingle draw nothing.
    m_ptIn = m_ptOut = CPoint(0, 0);
    Refresh();
}

void CGraphLinkLayer::ResetDrag()
{
    m_bDrawing = 0;
    m_ptIn = m_ptOut = CPoint(0, 0);
    m_bInFixed = m_bOutFixed = m_bOutHit = 0;
    m_nInPlugID = m_nOutPlugID = 0;
    m_nInPin = m_nOutPin = 0;
    m_nStartIndex = -1;
}

void CGraphLinkLayer::OnRButtonUp(UINT, CPoint)
{
    ResetDrag();
    Refresh();
}

void CGraphLinkLayer::DeleteOneChannel(int nDirection, CChannelList& links, int nOwnPin, int nPeerID, int nPeerPin)
{
    const SChannelAttr end(nDirection, nOwnPin, nPeerID, nPeerPin);
    // Goes backwards because RemoveAt moves the later entries down; forwards, an equal neighbour
    // would be skipped.
    for (int i = links.GetCount() - 1; i >= 0; --i)
        if (links[i] == end)
            links.RemoveAt(i);
}

// Whatever runs the graph is told of every displaced link, so that it never keeps one the canvas
// no longer shows, also when the new link is then refused.
int CGraphLinkLayer::RemoveDisplacedLinks(CSmpEffect& in, int n)
{
    SOBJ_DATA removal;
    removal.m_nKind = SOBJ_LINES;
    for (int i = 0; i < n; ++i)
    {
        // With m_nInPin 2 and n 3, pins 2, 3 and 4 are cleared.
        const int nPin = m_nInPin + i;
        for (int j = 0; j < in.m_ChannelList.GetCount(); ++j)
        {
            // Must be a copy: DeleteOneChannel takes this entry out of the list while its peer
            // values are still needed below.
            const SChannelAttr old = in.m_ChannelList[j];
            if (old.m_nDirection != 0 || old.m_nPin != nPin)
                continue;
            CSmpEffect* pPeer = m_pPlugInList->GetPlugInByID(old.m_nPeerID);
            DeleteOneChannel(0, in.m_ChannelList, nPin, old.m_nPeerID, old.m_nPeerPin);
            if (pPeer != nullptr)
            {
                DeleteOneChannel(1, pPeer->m_ChannelList, old.m_nPeerPin, in.m_nPlugInID, nPin);
                OnLinkRemoved(pPeer, old.m_nPeerPin, &in, nPin);
            }
            // Recorded also when the peer box is not found, since the input end has been removed
            // all the same.
            removal.m_LineList.Add(MakeLine(in.m_nPlugInID, nPin, old.m_nPeerID, old.m_nPeerPin, 1));
            // The pin has no second link to look for, and the list has just shrunk under j.
            break;
        }
    }
    AddLines(removal, OP_DELETE);
    return (int)removal.m_LineList.GetCount();
}

// The smallest of the input pins left, the output pins left and the count asked for. Dropping on
// pin 2 of 4 inputs from pin 0 of 8 outputs with 16 asked gives min(2, 8, 16) = 2 links.
int CGraphLinkLayer::DropLinkCount(const CSmpEffect& in, const CSmpEffect& out) const
{
    return std::min({(int)in.m_InputPins.GetCount() - m_nInPin, (int)out.m_OutputPins.GetCount() - m_nOutPin,
                     m_nLinkCount});
}

// Either box may be absent. The end that exists is still removed and OnLinkRemoved gets null for
// the other, so an override must cope with null.
void CGraphLinkLayer::DeleteLine(int nOutID, int, int nOutPin, int nInID, int nInPin)
{
    CSmpEffect* pOut = m_pPlugInList->GetPlugInByID(nOutID);
    CSmpEffect* pIn = m_pPlugInList->GetPlugInByID(nInID);
    if (pOut != nullptr)
        DeleteOneChannel(1, pOut->m_ChannelList, nOutPin, nInID, nInPin);
    if (pIn != nullptr)
        DeleteOneChannel(0, pIn->m_ChannelList, nInPin, nOutID, nOutPin);
    OnLinkRemoved(pOut, nOutPin, pIn, nInPin);
}

void CGraphLinkLayer::DeleteObj()
{
    if (m_pSelObjList == nullptr || m_pSelObjList->GetCount() == 0)
        return;
    SOBJ_DATA removal;
    removal.m_nKind = SOBJ_LINES;
    // Backwards, as link entries leave the selection during the walk. Entries of other types stay
    // in the list.
    for (int i = m_pSelObjList->GetCount() - 1; i >= 0; --i)
    {
        const CSelObj sel = (*m_pSelObjList)[i];
        if (sel.m_nType != CSelObj::TYPE_LINK)
            continue;
        removal.m_LineList.Add(MakeLine(sel.m_nPlugInID, sel.m_nPin, sel.m_nPeerID, sel.m_nPeerPin, 0));
        DeleteLine(sel.m_nPlugInID, 0, sel.m_nPin, sel.m_nPeerID, sel.m_nPeerPin);
        m_pSelObjList->RemoveAt(i);
    }
    // Also without a link: the record joins the delete's one step.
    if (m_pUnRedo != nullptr)
        m_pUnRedo->Add(&removal, OP_DELETE);
}

// ---- selection

CRect CGraphLinkLayer::LinkSegment(const CSmpEffect& out, const SChannelAttr& end)
{
    const CPoint from = GraphKit::LinkEnd(out, true, end.m_nPin);
    const CPoint to = GetLinkChannelPoint(0, end.m_nPeerID, end.m_nPeerPin);
    // The rectangle only carries two points: top left is the output end, bottom right the input
    // end. It must not be normalized, since left exceeds right whenever the input lies further
    // left, and swapping would mix the ends.
    return CRect(from.x, from.y, to.x, to.y);
}

// A cleared m_bUIAttrSet means folded. One open box, or a peer that is not found, is enough to
// keep the link selectable.
bool CGraphLinkLayer::BothFolded(const CSmpEffect& out, const SChannelAttr& end)
{
    const CSmpEffect* pPeer = m_pPlugInList->GetPlugInByID(end.m_nPeerID);
    return !out.m_bUIAttrSet && pPeer != nullptr && !pPeer->m_bUIAttrSet;
}

CPoint CGraphLinkLayer::GetLinkChannelPoint(int bOutputSide, int nPlugID, int nPin)
{
    const CSmpEffect* pEffect = m_pPlugInList->GetPlugInByID(nPlugID);
    return pEffect != nullptr ? GraphKit::LinkEnd(*pEffect, bOutputSide != 0, nPin) : CPoint(0, 0);
}

int CGraphLinkLayer::IsAcrossRect(const CRect& segment, CRect rect) const
{
    return CLineUtils(segment.left, segment.top, segment.right, segment.bottom)
        .IsInside(rect.left, rect.top, rect.right, rect.bottom);
}

int CGraphLinkLayer::IsChannelInSelectList(const SChannelAttr& end)
{
    for (int i = 0; i < m_pSelObjList->GetCount(); ++i)
        if (Matches((*m_pSelObjList)[i], end))
            return 1;
    return 0;
}

void CGraphLinkLayer::DecreaseSel(const SChannelAttr& end)
{
    for (int i = 0; i < m_pSelObjList->GetCount(); ++i)
        if (Matches((*m_pSelObjList)[i], end))
        {
            m_pSelObjList->RemoveAt(i);
            return;
        }
}

// Boxes share this selection list, so only the link entries are taken out.
void CGraphLinkLayer::RemoveLinkEntries()
{
    for (int i = m_pSelObjList->GetCount() - 1; i >= 0; --i)
        if ((*m_pSelObjList)[i].m_nType == CSelObj::TYPE_LINK)
            m_pSelObjList->RemoveAt(i);
}

void CGraphLinkLayer::AddSelected(const CSmpEffect& out, const SChannelAttr& end)
{
    m_pSelObjList->Add(LinkEntry(out.m_nPlugInID, end));
}

void CGraphLinkLayer::ToggleLink(const CSmpEffect& out, const SChannelAttr& end)
{
    if (IsChannelInSelectList(end))
        DecreaseSel(end);
    else
        AddSelected(out, end);
}

// Every link end stored at its output box: boxes and each box's ends in the order asked; fn
// answers true to go on with the next box.
template <class FN> void CGraphLinkLayer::ForEachOutputEnd(bool bBoxesLastFirst, bool bEndsLastFirst, FN fn)
{
    // Box and end counts are read once, so fn must not add or remove boxes or links. The callers
    // here change the selection only.
    const int nBoxes = m_pPlugInList->GetCount();
    for (int k = 0; k < nBoxes; ++k)
    {
        const CSmpEffect* pOut = m_pPlugInList->GetAt(bBoxesLastFirst ? nBoxes - 1 - k : k);
        if (pOut == nullptr)
            continue;
        const int nEnds = pOut->m_ChannelList.GetCount();
        for (int j = 0; j < nEnds; ++j)
        {
            const SChannelAttr end = pOut->m_ChannelList[bEndsLastFirst ? nEnds - 1 - j : j];
            if (end.m_nDirection == 1 && fn(*pOut, end))
                break;
        }
    }
}

void CGraphLinkLayer::SelectObjByPoint(const CPoint& point, int bShift, int bCtrl)
{
    if (!bShift && !bCtrl)
        RemoveLinkEntries();
    // Tolerance around the click: with CLICK_HALF 6 the square is 12 units wide and high.
    const CRect square(point.x - CLICK_HALF, point.y - CLICK_HALF, point.x + CLICK_HALF, point.y + CLICK_HALF);
    ForEachOutputEnd(ClickWalksLastFirst(), false, [&](const CSmpEffect& out, const SChannelAttr& end) {
        if (BothFolded(out, end) || IsAcrossRect(LinkSegment(out, end), square) != 1)
            return false;
        // Dropping a selected link does not end the box's turn. If links A (selected) and B lie
        // under a Ctrl click, A is dropped and then B is added.
        if (IsChannelInSelectList(end))
        {
            DecreaseSel(end);
            return false;
        }
        AddSelected(out, end);
        return true;   // one link of each box
    });
}

void CGraphLinkLayer::SelectObjByRect(const CRect& rect, int bShift, int bCtrl)
{
    if (!bShift && !bCtrl)
        RemoveLinkEntries();
    ForEachOutputEnd(true, false, [&](const CSmpEffect& out, const SChannelAttr& end) {
        const CRect seg = LinkSegment(out, end);
        // Both ends must lie inside the window; a link that merely crosses it is left to
        // SelectObjByReverseRect.
        if (!rect.PtInRect(seg.TopLeft()) || !rect.PtInRect(seg.BottomRight()))
            return false;
        // Ctrl toggles, while Shift only adds and leaves links already selected as they are.
        if (bCtrl && IsChannelInSelectList(end))
            DecreaseSel(end);
        else if (!IsChannelInSelectList(end))
            AddSelected(out, end);
        return false;
    });
}

void CGraphLinkLayer::SelectObjByReverseRect(const CRect& rect, int bShift, int bCtrl)
{
    if (!bShift && !bCtrl)
        RemoveLinkEntries();
    ForEachOutputEnd(false, true, [&](const CSmpEffect& out, const SChannelAttr& end) {
        // Shift and Ctrl act alike here: both keep the old entries and toggle what is crossed.
        // Without them the list was just cleared of links, so toggling selects.
        if (!BothFolded(out, end) && IsAcrossRect(LinkSegment(out, end), rect) == 1)
            ToggleLink(out, end);
        return false;
    });
}

void CGraphLinkLayer::OnSelectAll()
{
    ForEachOutputEnd(false, false, [&](const CSmpEffect& out, const SChannelAttr& end) {
        AddSelected(out, end);
        return false;
    });
}

// ---- painting

void CGraphLinkLayer::PaintLine(HDC hDC, CPoint from, CPoint to)
{
    // The background mode set next keeps the gaps of a dashed pen unpainted, so the canvas shows
    // through.
    CGdiSelection pen(hDC, ::CreatePen(PathPenStyle(), 1, (COLORREF)LinkConfig().m_ColorDrewLine), CGdiSelection::OWN);
    ::SetBkMode(hDC, TRANSPARENT);
    const CPoint a = m_pTransform->PhyToLog(from), b = m_pTransform->PhyToLog(to);
    ::MoveToEx(hDC, a.x, a.y, nullptr);
    ::LineTo(hDC, b.x, b.y);
}

void CGraphLinkLayer::PaintSelLine(HDC hDC, CPoint from, CPoint to)
{
    // Solid whatever the path style, so that a selected link covers the dashed line under it.
    CGdiSelection pen(hDC, ::CreatePen(PS_SOLID, 1, (COLORREF)LinkConfig().m_ColorSelectLine), CGdiSelection::OWN);
    const CPoint a = m_pTransform->PhyToLog(from), b = m_pTransform->PhyToLog(to);
    ::MoveToEx(hDC, a.x, a.y, nullptr);
    ::LineTo(hDC, b.x, b.y);
}

void CGraphLinkLayer::PaintMulti(HDC hDC)
{
    if (m_pTransform == nullptr || m_pPlugInList == nullptr)
        return;
    ForEachOutputEnd(false, false, [&](const CSmpEffect& out, const SChannelAttr& end) {
        const CRect seg = LinkSegment(out, end);
        PaintLine(hDC, seg.TopLeft(), seg.BottomRight());
        return false;
    });
}

CPoint CGraphLinkLayer::SelectedLinkStart(const CSmpEffect& out, int nPin) const
{
    return GraphKit::LinkEnd(out, true, nPin);
}

void CGraphLinkLayer::PaintSelObj(HDC hDC)
{
    if (m_pTransform == nullptr || m_pSelObjList == nullptr)
        return;
    for (int i = 0; i < m_pSelObjList->GetCount(); ++i)
    {
        const CSelObj& sel = (*m_pSelObjList)[i];
        // Entries of other types and links whose output box is no longer found both end up null
        // and are skipped.
        const CSmpEffect* pOut = sel.m_nType == CSelObj::TYPE_LINK ? m_pPlugInList->GetPlugInByID(sel.m_nPlugInID) : nullptr;
        if (pOut == nullptr)
            continue;
        PaintSelLine(hDC, SelectedLinkStart(*pOut, sel.m_nPin), GetLinkChannelPoint(0, sel.m_nPeerID, sel.m_nPeerPin));
    }
}

void CGraphLinkLayer::PaintSingle(HDC hDC)
{
    // A press sets one end only, so nothing is drawn until the first mouse move has set the other.
    if (m_pTransform == nullptr || m_ptIn == CPoint(0, 0) || m_ptOut == CPoint(0, 0))
        return;
    {
        CGdiSelection pen(hDC, ::CreatePen(PathPenStyle(), 1, (COLORREF)LinkConfig().m_ColorDrawingLine), CGdiSelection::OWN);
        const CPoint a = m_pTransform->PhyToLog(m_ptIn), b = m_pTransform->PhyToLog(m_ptOut);
        ::MoveToEx(hDC, a.x, a.y, nullptr);
        ::LineTo(hDC, b.x, b.y);
    }
    const CPoint free = m_bOutHit ? m_ptIn : m_ptOut;
    const int nText = m_nLinkCount == 1 ? kLabelSingle : m_nLinkCount == 2 ? kLabelDouble : kLabelMany;
    const CString strLabel = Text(nText);
    LOGFONTW lf = {};
    // A negative height asks for character height without internal leading. At 96 dots per inch,
    // 125 * 96 / 720 is 16.7, rounded to 17, so the height is -17.
    lf.lfHeight = -::MulDiv(kLabelPointSize, ::GetDeviceCaps(hDC, LOGPIXELSY), 720);
    lf.lfCharSet = DEFAULT_CHARSET;
    wcscpy(lf.lfFaceName, L"Rod");
    CGdiSelection font(hDC, ::CreateFontIndirectW(&lf), CGdiSelection::OWN);
    ::SetTextColor(hDC, (COLORREF)LinkConfig().m_ColorPlugTipsFont);
    ::SetBkMode(hDC, TRANSPARENT);
    // The offset is added in graph units before the conversion, so it goes through the transform
    // together with the point.
    const CPoint at = m_pTransform->PhyToLog(CPoint(free.x + 4, free.y - 10));
    ::TextOutW(hDC, at.x, at.y, strLabel, strLabel.GetLength());
    PaintMouseOnPort(hDC);
}

// Looks at input ends only, direction 0; an output pin may carry several links and needs no such
// test.
int CGraphLinkLayer::IsThisChannelNoUsed(const CSmpEffect& effect, int nPin)
{
    for (int i = 0; i < effect.m_ChannelList.GetCount(); ++i)
        if (effect.m_ChannelList[i].m_nDirection == 0 && effect.m_ChannelList[i].m_nPin == nPin)
            return 0;
    return 1;
}

void CGraphLinkLayer::PaintMouseOnPort(HDC hDC)
{
    for (int i = 0; i < m_pPlugInList->GetCount(); ++i)
    {
        const CSmpEffect* pEffect = m_pPlugInList->GetAt(i);
        if (pEffect == nullptr || !IsDropCandidate(*pEffect, i))
            continue;
        for (int p = 0; !m_bInFixed && p < (int)pEffect->m_InputPins.GetCount(); ++p)
        {
            const int px = pEffect->m_x + pEffect->m_InputPins[p].x, py = pEffect->m_y + pEffect->m_InputPins[p].y;
            // Smaller than the band HitPins accepts: 14 units right of an input pin a drop still
            // counts, but no mark is shown.
            CRect zone(px, py - MARK_HALF, px + MARK_LENGTH, py + MARK_HALF);
            if (!zone.PtInRect(m_ptMouse))
                continue;
            // An occupied input gets no mark, although HitPins would accept a drop there. The
            // break ends the input pins only; the outputs of this box are still tested.
            if (!IsThisChannelNoUsed(*pEffect, p))
                break;
            PaintMouseOnThisPort(hDC, zone);
        }
        for (int p = 0; !m_bOutFixed && p < (int)pEffect->m_OutputPins.GetCount(); ++p)
        {
            const int px = pEffect->m_x + pEffect->m_OutputPins[p].x, py = pEffect->m_y + pEffect->m_OutputPins[p].y;
            CRect zone(px - MARK_LENGTH, py - MARK_HALF, px, py + MARK_HALF);
            if (zone.PtInRect(m_ptMouse))
                PaintMouseOnThisPort(hDC, zone);
        }
    }
}

void CGraphLinkLayer::PaintMouseOnThisPort(HDC hDC, CRect& rcZone)
{
    CGdiSelection pen(hDC, ::CreatePen(PS_SOLID, 1, RGB(255, 0, 0)), CGdiSelection::OWN);
    CGdiSelection brush(hDC, ::CreateSolidBrush((COLORREF)LinkConfig().m_ColorMouseOnChannel), CGdiSelection::OWN);
    // The corners are converted one by one, so the mark's size follows the transform as well as
    // its position.
    const CPoint tl = m_pTransform->PhyToLog(rcZone.TopLeft()), br = m_pTransform->PhyToLog(rcZone.BottomRight());
    ::Rectangle(hDC, tl.x, tl.y, br.x, br.y);
}
