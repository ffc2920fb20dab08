/*
 * Gives the canvas two simple working layers: one draws, selects, moves and deletes the graph's
 * nodes as boxes, the other draws the links between their pins. Each call is logged through the
 * base class before it takes effect. Node positions, hit tests and moves are in canvas units, and
 * PhyToLog turns them into pixels only for drawing. The selection holds node ids rather than
 * pointers, and changes to the graph are recorded in the undo history when there is one.
 */
#include "TestBoxLayer.h"
#include <Sonafer.h>
#include <unordered_map>

namespace
{
const COLORREF kBoxFill = RGB(60, 90, 140);
const COLORREF kBoxEdge = RGB(200, 200, 220);
const COLORREF kSelectEdge = RGB(0, 255, 255);
const COLORREF kPortFill = RGB(120, 200, 120);
const COLORREF kLinkPen = RGB(255, 160, 0);

// Any nonzero value counts as held, not just 1.
bool Held(int bFlag)
{
    return bFlag != 0;
}
} // namespace

// m_rcBox is relative to the node's position: a 70 x 72 box with its corner at zero, on a node at
// (100, 50), spans (100, 50) to (170, 122). A node without its UI attributes gets a bar of title
// height only.
CRect CTestBoxLayer::BoxOf(const CSmpEffect* pEffect)
{
    CRect rc(pEffect->m_rcBox);
    if (!pEffect->m_bUIAttrSet)
        rc = CRect(0, 0, pEffect->m_rcBox.right, TITLE_HEIGHT);
    rc.OffsetRect(pEffect->m_x, pEffect->m_y);
    return rc;
}

void CTestBoxLayer::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    CRecordingLayer::OnKeyDown(nChar, nRepCnt, nFlags);
    // Each key message, repeats included, moves the selection by one canvas unit and adds its own
    // undo record; no preview is involved.
    switch (nChar)
    {
    case VK_LEFT: case VK_NUMPAD4: ApplyMove(CPoint(-1, 0)); break;
    case VK_RIGHT: case VK_NUMPAD6: ApplyMove(CPoint(1, 0)); break;
    case VK_UP: case VK_NUMPAD8: ApplyMove(CPoint(0, -1)); break;
    case VK_DOWN: case VK_NUMPAD2: ApplyMove(CPoint(0, 1)); break;
    }
}

void CTestBoxLayer::Move(CPoint delta, int bFinal)
{
    CRecordingLayer::Move(delta, bFinal);
    // The delta is the whole distance since the drag began, so each preview replaces the one
    // before. It is cleared before a final move, or a box dragged by 30 would be moved by 30 and
    // still be drawn another 30 further on.
    m_ptPreview = CPoint(0, 0);
    if (!bFinal)
        m_ptPreview = delta;
    else
        ApplyMove(delta);
}

void CTestBoxLayer::ApplyMove(CPoint delta)
{
    // A zero move, such as a click without a drag, leaves no undo record.
    if (delta == CPoint(0, 0) || m_pSelObjList == nullptr || m_pPlugInList == nullptr)
        return;
    // One record gathers all the moved nodes, so the group goes into the history as a single
    // entry.
    SOBJ_DATA record;
    record.m_nKind = SOBJ_MOVE;
    for (int i = 0; i < m_pPlugInList->GetCount(); ++i)
    {
        CSmpEffect* p = m_pPlugInList->GetAt(i);
        if (!m_pSelObjList->IsPluginSelected(p->m_nPlugInID))
            continue;
        SPluginUpdate change;
        change.m_nPlugInID = p->m_nPlugInID;
        // The old position has to be read before the delta is added, since undo needs both ends of
        // the move.
        change.m_nOldX = p->m_x;
        change.m_nOldY = p->m_y;
        p->m_x += delta.x;
        p->m_y += delta.y;
        change.m_nNewX = p->m_x;
        change.m_nNewY = p->m_y;
        record.m_PluginUpdateList.Add(change);
    }
    // The list is empty when no node was selected, and then nothing is recorded. Without a history
    // the nodes have still moved.
    if (m_pUnRedo != nullptr && record.m_PluginUpdateList.GetCount() > 0)
        m_pUnRedo->Add(&record, OP_UPDATE);
}

void CTestBoxLayer::SelectObjByPoint(const CPoint& point, int bShift, int bCtrl)
{
    CRecordingLayer::SelectObjByPoint(point, bShift, bCtrl);
    // Without Shift or Ctrl the old selection goes even if the point hits no box; with either key
    // a hit only adds, and a box that is already selected stays so.
    if (!Held(bShift) && !Held(bCtrl))
        m_pSelObjList->CancleSelect();
    // Searches from the end because PaintMulti draws in list order: where boxes overlap, the last
    // one is on top and has to win.
    for (int i = m_pPlugInList->GetCount() - 1; i >= 0; --i)
    {
        const CSmpEffect* p = m_pPlugInList->GetAt(i);
        if (BoxOf(p).PtInRect(point))
        {
            if (!m_pSelObjList->IsPluginSelected(p->m_nPlugInID))
                m_pSelObjList->Add(CSelObj::Effect(p->m_nPlugInID));
            return;
        }
    }
}

void CTestBoxLayer::SelectWhere(const CRect& rect, int bShift, int bCtrl, bool bWhole)
{
    if (!Held(bShift) && !Held(bCtrl))
        m_pSelObjList->CancleSelect();
    for (int i = 0; i < m_pPlugInList->GetCount(); ++i)
    {
        const CSmpEffect* p = m_pPlugInList->GetAt(i);
        const CRect box = BoxOf(p);
        CRect common;
        // The overlap equals the box only if the box lies wholly inside. For a box (100, 50, 170,
        // 122) and a rectangle (90, 40, 150, 130) the overlap is (100, 50, 150, 122), so the box
        // is hit by touch but not as a whole.
        const bool bHit = bWhole ? (common.IntersectRect(rect, box) && common == box) : common.IntersectRect(rect, box);
        if (bHit && !m_pSelObjList->IsPluginSelected(p->m_nPlugInID))
            m_pSelObjList->Add(CSelObj::Effect(p->m_nPlugInID));
    }
}

void CTestBoxLayer::SelectObjByRect(const CRect& rect, int bShift, int bCtrl)
{
    CRecordingLayer::SelectObjByRect(rect, bShift, bCtrl);
    SelectWhere(rect, bShift, bCtrl, true);
}

void CTestBoxLayer::SelectObjByReverseRect(const CRect& rect, int bShift, int bCtrl)
{
    CRecordingLayer::SelectObjByReverseRect(rect, bShift, bCtrl);
    SelectWhere(rect, bShift, bCtrl, false);
}

void CTestBoxLayer::DeleteObj()
{
    CRecordingLayer::DeleteObj();
    // Runs backwards because RemoveAt shifts the later nodes down, which would make a forward loop
    // skip one.
    for (int i = m_pPlugInList->GetCount() - 1; i >= 0; --i)
    {
        CSmpEffect* p = m_pPlugInList->GetAt(i);
        if (!m_pSelObjList->IsPluginSelected(p->m_nPlugInID))
            continue;
        SOBJ_DATA record;
        record.m_nKind = SOBJ_PLUGIN;
        // The copy is taken while the node is still in the graph, and p is not used after
        // RemoveAt. Unlike a move, a deletion adds one record for each node.
        record.m_Plugin.CopyPlugin(p);
        if (m_pUnRedo != nullptr)
            m_pUnRedo->Add(&record, OP_DELETE);
        m_pPlugInList->RemoveAt(i);
    }
    // Cleared only after the loop, which still looks up the ids; left in place, they would name
    // nodes that are no longer in the graph.
    m_pSelObjList->CancleSelect();
}

void CTestBoxLayer::OnSelectAll()
{
    CRecordingLayer::OnSelectAll();
    for (int i = 0; i < m_pPlugInList->GetCount(); ++i)
        m_pSelObjList->Add(CSelObj::Effect(m_pPlugInList->GetAt(i)->m_nPlugInID));
}

void CTestBoxLayer::DrawBox(HDC hDC, const CSmpEffect* p)
{
    CRect box = BoxOf(p);
    // Only the drawn rectangle shifts during a drag; the node keeps its position until the final
    // Move. The offset is in canvas units, so it is added before the conversion to pixels.
    if (m_pSelObjList->IsPluginSelected(p->m_nPlugInID))
        box.OffsetRect(m_ptPreview);
    const CRect rc = m_pTransform->PhyToLog(box);
    HBRUSH hFill = ::CreateSolidBrush(kBoxFill);
    HPEN hEdge = ::CreatePen(PS_SOLID, 1, kBoxEdge);
    // The old brush and pen are kept so they can be selected back, as GDI objects must not be
    // deleted while a DC still uses them.
    HGDIOBJ hOldBrush = ::SelectObject(hDC, hFill);
    HGDIOBJ hOldPen = ::SelectObject(hDC, hEdge);
    ::Rectangle(hDC, rc.left, rc.top, rc.right, rc.bottom);
    if (p->m_bUIAttrSet)
    {
        HBRUSH hPort = ::CreateSolidBrush(kPortFill);
        for (int i = 0; i < (int)p->m_InputPins.GetCount(); ++i)
        {
            // Pins are relative to the box corner, and box already includes the preview offset, so
            // the ports follow a drag. Input ports extend to the right of their pin and output
            // ports to the left.
            const CPoint pin(box.left + p->m_InputPins[i].x, box.top + p->m_InputPins[i].y);
            CRect port = m_pTransform->PhyToLog(CRect(pin.x, pin.y - PORT_HALF_HEIGHT, pin.x + PORT_LENGTH, pin.y + PORT_HALF_HEIGHT));
            ::FillRect(hDC, port, hPort);
        }
        for (int i = 0; i < (int)p->m_OutputPins.GetCount(); ++i)
        {
            const CPoint pin(box.left + p->m_OutputPins[i].x, box.top + p->m_OutputPins[i].y);
            CRect port = m_pTransform->PhyToLog(CRect(pin.x - PORT_LENGTH, pin.y - PORT_HALF_HEIGHT, pin.x, pin.y + PORT_HALF_HEIGHT));
            ::FillRect(hDC, port, hPort);
        }
        ::DeleteObject(hPort);
    }
    ::SetBkMode(hDC, TRANSPARENT);
    ::SetTextColor(hDC, RGB(255, 255, 255));
    ::TextOutA(hDC, rc.left + 4, rc.top + 3, p->m_szName, (int)strlen(p->m_szName));
    ::SelectObject(hDC, hOldPen);
    ::SelectObject(hDC, hOldBrush);
    ::DeleteObject(hEdge);
    ::DeleteObject(hFill);
}

void CTestBoxLayer::PaintMulti(HDC hDC)
{
    CRecordingLayer::PaintMulti(hDC);
    for (int i = 0; i < m_pPlugInList->GetCount(); ++i)
        DrawBox(hDC, m_pPlugInList->GetAt(i));
}

void CTestBoxLayer::PaintSelObj(HDC hDC)
{
    CRecordingLayer::PaintSelObj(hDC);
    HPEN hPen = ::CreatePen(PS_SOLID, 2, kSelectEdge);
    HGDIOBJ hOldPen = ::SelectObject(hDC, hPen);
    // The hollow brush keeps Rectangle from filling over the box inside the frame.
    HGDIOBJ hOldBrush = ::SelectObject(hDC, ::GetStockObject(HOLLOW_BRUSH));
    for (int i = 0; i < m_pPlugInList->GetCount(); ++i)
    {
        const CSmpEffect* p = m_pPlugInList->GetAt(i);
        if (!m_pSelObjList->IsPluginSelected(p->m_nPlugInID))
            continue;
        CRect box = BoxOf(p);
        box.OffsetRect(m_ptPreview);
        // The margin of 2 is added after the conversion, so it stays 2 pixels at any zoom: edges
        // at 100 and 170 give a frame from 98 to 172.
        const CRect rc = m_pTransform->PhyToLog(box);
        ::Rectangle(hDC, rc.left - 2, rc.top - 2, rc.right + 2, rc.bottom + 2);
    }
    ::SelectObject(hDC, hOldBrush);
    ::SelectObject(hDC, hOldPen);
    ::DeleteObject(hPen);
}

void CTestLinkLayer::PaintMulti(HDC hDC)
{
    CRecordingLayer::PaintMulti(hDC);
    HPEN hPen = ::CreatePen(PS_SOLID, 1, kLinkPen);
    HGDIOBJ hOldPen = ::SelectObject(hDC, hPen);
    // One look-up table per paint, so the paint grows with the links, not with links x boxes.
    std::unordered_map<int, CSmpEffect*> byID;
    for (int i = 0; i < m_pPlugInList->GetCount(); ++i)
        byID[m_pPlugInList->GetAt(i)->m_nPlugInID] = m_pPlugInList->GetAt(i);
    for (int i = 0; i < m_pPlugInList->GetCount(); ++i)
    {
        CSmpEffect* p = m_pPlugInList->GetAt(i);
        for (int k = 0; k < p->m_ChannelList.GetCount(); ++k)
        {
            const SChannelAttr& a = p->m_ChannelList[k];
            const auto found = byID.find(a.m_nPeerID);
            CSmpEffect* peer = found != byID.end() ? found->second : nullptr;
            // Only entries with direction 1 are drawn, from this node's output pin to the peer's
            // input pin, so a link that is also listed at its other end with another direction is
            // not drawn twice. A peer that is not in the graph, or a pin number past the end of
            // its list, skips the link.
            if (a.m_nDirection != 1 || peer == nullptr || a.m_nPin >= (int)p->m_OutputPins.GetCount() ||
                a.m_nPeerPin >= (int)peer->m_InputPins.GetCount())
                continue;
            // Uses the stored positions without the box layer's preview offset, so links stay
            // where they are during a drag and follow once the final move has changed the nodes.
            const CPoint from = m_pTransform->PhyToLog(CPoint(p->m_x + p->m_OutputPins[a.m_nPin].x, p->m_y + p->m_OutputPins[a.m_nPin].y));
            const CPoint to = m_pTransform->PhyToLog(
                CPoint(peer->m_x + peer->m_InputPins[a.m_nPeerPin].x, peer->m_y + peer->m_InputPins[a.m_nPeerPin].y));
            ::MoveToEx(hDC, from.x, from.y, NULL);
            ::LineTo(hDC, to.x, to.y);
        }
    }
    ::SelectObject(hDC, hOldPen);
    ::DeleteObject(hPen);
}
