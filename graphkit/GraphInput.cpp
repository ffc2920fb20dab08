/*
 * Decides who gets a mouse press by testing the canvas point against the ports, boxes and links of
 * the effect list. A left press is tried as a link start first, then as a press on a box, and is
 * passed on to the canvas object m_pTessel in either case. Some tests also act: IsNeedDrawLinkLine
 * starts a link line, and the two right-click tests add their hit to the selection. Boxes, pending
 * object, selection and edit status are all reached through the facade, so the order of calls
 * inside a handler matters.
 */
#include "GraphInput.h"
#include "GraphFacade.h"
#include "GraphEditorHooks.h"
#include "GraphHelpers.h"
#include "GraphLinkLayer.h"
#include "GraphEditState.h"
#include "LineUtils.h"

namespace
{
// Held on the keyboard now.
bool IsKeyHeld(int vk)
{
    // GetAsyncKeyState sets the top bit of its signed result while the key is down, which makes it
    // negative.
    return ::GetAsyncKeyState(vk) < 0;
}
} // namespace

CGraphInput::CGraphInput(CGraphFacade& facade, IGraphEditorHooks& hooks) : m_Facade(facade), m_Hooks(hooks) {}

void CGraphInput::DrawLinkLine()
{
    m_Facade.DeletePending();
    m_Facade.InitPending(m_Hooks.NewLinkLine(), OP_OBJ_LINE);
}

void CGraphInput::OnLButtonDown(UINT nFlags, CPoint point)
{
    CGraphFacade& f = m_Facade;
    // The hand tool is tested first because IsNeedDrawLinkLine has effects: it would clear the
    // selection and start a line while the user only pans.
    if (f.m_CurrEditStatus == OP_OBJ_HAND || IsNeedDrawLinkLine(point))
    {
        f.m_pTessel->OnLButtonDown(nFlags, point);
        // Returning here keeps the link line just made pending; the DeletePending below would drop
        // it.
        return;
    }
    f.DeletePending();
    CEditStatusDealEntry& entry = f.m_pTessel->m_EditStatusDealEntry;
    // The edit state of the previous press ends here. Clearing the pointer matters because a press
    // on empty canvas, or with Ctrl or Shift held, installs no new one.
    delete entry.m_pCurDeal;
    entry.m_pCurDeal = nullptr;
    const bool bKeys = IsKeyHeld(VK_CONTROL) || IsKeyHeld(VK_SHIFT);
    if (IsNeedEditDealVst(point) && !bKeys)
    {
        CGraphEditState* pDeal = m_Hooks.NewEditState();
        // The entry keeps this object beyond the handler; a later press that gets this far deletes
        // it.
        entry.m_pCurDeal = pDeal;
        pDeal->Init(f.m_hWnd, f.m_pPlugInList, f.m_pTessel);
        pDeal->InitEditStatusDeal(f.m_hWnd, f.m_pTransform, f.m_pObjList, &f.m_CurrEditStatus, f.m_pUnRedo,
                                  f.m_pScrollHelper);
    }
    f.m_pTessel->OnLButtonDown(nFlags, point);
}

void CGraphInput::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    // Set anew for each double click, before the canvas sees it: text editing is allowed only away
    // from boxes.
    m_Facade.m_pTessel->m_bEditTextOnDblClk = !IsNeedEditDealVst(point);
    m_Facade.m_pTessel->OnLButtonDblClk(nFlags, point);
}

void CGraphInput::OnRButtonUp(UINT nFlags, CPoint windowPoint)
{
    CGraphFacade& f = m_Facade;
    // Hit tests and the canvas take the converted point, while the notes and both menus take the
    // window point.
    const CPoint point = f.m_pTransform->LogToPhy(windowPoint);
    CDrawTextObject* pNotes = f.m_pTessel->m_pDrawTextObject;
    // Over a box, or with no object list on the canvas, the notes are not asked for a hit and just
    // lose their selection.
    if (IsNeedEditDealVst(point) || f.m_pTessel->m_pObjList == nullptr)
        pNotes->CancelSelect();
    else
    {
        f.m_ptRButton = windowPoint;
        const UINT nHit = pNotes->OnRButtonUp(nFlags, windowPoint);
        f.Refresh();
        // A result of 2 opens the note menu in place of the general one, so the graph selection is
        // dropped and the handler ends.
        if (nHit == 2)
        {
            f.Selection().CancleSelect();
            f.ShowNoteMenu(windowPoint);
            return;
        }
    }
    // A pending object counts only together with an insert or line status; the pointer alone is
    // not enough.
    const bool bPending = f.m_pTessel->m_pInsertObj != nullptr &&
                          (f.m_CurrEditStatus == OP_OBJ_INSERT || f.m_CurrEditStatus == OP_OBJ_LINE);
    if (f.m_CurrEditStatus == OP_OBJ_MOVE || f.m_CurrEditStatus == OP_OBJ_HAND || bPending)
    {
        f.m_pTessel->OnRButtonUp(nFlags, point);
        // The status is read again after the canvas has handled the click; if the hand tool is
        // still active, no menu opens.
        if (f.m_CurrEditStatus == OP_OBJ_HAND)
            return;
    }
    f.ShowPopupMenu(windowPoint);
}

int CGraphInput::IsPtInPlugInChannel(const CSmpEffect& effect, CPoint point)
{
    // A folded box offers no ports, so no link can be started from it.
    if (!effect.m_bUIAttrSet)
        return 0;
    for (int i = 0; i < (int)effect.m_InputPins.GetCount(); ++i)
    {
        const int px = effect.m_x + effect.m_InputPins[i].x, py = effect.m_y + effect.m_InputPins[i].y;
        // Pin positions are relative to the box. An input port reaches right from its pin and an
        // output port left, both into the box; PtInRect leaves out the right and bottom edges.
        if (CRect(px, py - CGraphLinkLayer::PORT_HALF, px + CGraphLinkLayer::PORT_LENGTH, py + CGraphLinkLayer::PORT_HALF).PtInRect(point))
            return 1;
    }
    for (int i = 0; i < (int)effect.m_OutputPins.GetCount(); ++i)
    {
        const int px = effect.m_x + effect.m_OutputPins[i].x, py = effect.m_y + effect.m_OutputPins[i].y;
        if (CRect(px - CGraphLinkLayer::PORT_LENGTH, py - CGraphLinkLayer::PORT_HALF, px, py + CGraphLinkLayer::PORT_HALF).PtInRect(point))
            return 1;
    }
    return 0;
}

int CGraphInput::IsNeedDrawLinkLine(CPoint point)
{
    CPlugInList* pList = m_Facade.m_pPlugInList;
    for (int i = pList->GetCount() - 1; i >= 0; --i)
    {
        const CSmpEffect* pEffect = pList->GetAt(i);
        if (pEffect == nullptr || !IsPtInPlugInChannel(*pEffect, point))
            continue;
        // Not a pure query: a hit clears the selection and replaces the pending object, so call it
        // only for a press that may start a link.
        m_Facade.Selection().CancleSelect();
        DrawLinkLine();
        return 1;
    }
    return 0;
}

int CGraphInput::IsPtInPlugIn(const CSmpEffect& effect, CPoint point)
{
    return GraphKit::HitRect(effect).PtInRect(point);
}

int CGraphInput::IsNeedEditDealVst(CPoint point)
{
    CPlugInList* pList = m_Facade.m_pPlugInList;
    for (int i = pList->GetCount() - 1; i >= 0; --i)
        if (const CSmpEffect* pEffect = pList->GetAt(i))
            if (IsPtInPlugIn(*pEffect, point))
                return 1;
    return 0;
}

int CGraphInput::IsVstInSelectList(int nID)
{
    return m_Facade.Selection().IsPluginSelected(nID);
}

CSmpEffect* CGraphInput::IsRClickOnVst(CPoint point)
{
    CPlugInList* pList = m_Facade.m_pPlugInList;
    for (int i = 0; i < pList->GetCount(); ++i)
    {
        CSmpEffect* pEffect = pList->GetAt(i);
        if (pEffect == nullptr || !IsPtInPlugIn(*pEffect, point))
            continue;
        // A box already selected leaves the selection as it is, so a menu command can act on the
        // whole group; another box is added without clearing the rest.
        if (!IsVstInSelectList(pEffect->m_nPlugInID))
        {
            m_Facade.Selection().Add(CSelObj::Effect(pEffect->m_nPlugInID));
            m_Facade.Refresh();
        }
        return pEffect;
    }
    return nullptr;
}

// The output end is where the link is painted, at the box's right edge.
bool CGraphInput::LinkHitsSquare(const CSmpEffect& out, const SChannelAttr& end, CPoint point)
{
    const CSmpEffect* pPeer = m_Facade.m_pPlugInList->GetPlugInByID(end.m_nPeerID);
    // A link between two folded boxes cannot be hit; one unfolded end is enough.
    if (pPeer == nullptr || (!out.m_bUIAttrSet && !pPeer->m_bUIAttrSet))
        return false;
    const CPoint from = GraphKit::LinkEnd(out, true, end.m_nPin);
    const CPoint to = GraphKit::LinkEnd(*pPeer, false, end.m_nPeerPin);
    // The point is widened to a square reaching 6 units each way, so a thin line need not be met
    // exactly.
    return CLineUtils(from, to).IsInside(point.x - 6, point.y - 6, point.x + 6, point.y + 6) == 1;
}

int CGraphInput::IsRClickOnLine(CPoint point)
{
    CPlugInList* pList = m_Facade.m_pPlugInList;
    for (int i = 0; i < pList->GetCount(); ++i)
    {
        const CSmpEffect* pOut = pList->GetAt(i);
        for (int j = 0; pOut != nullptr && j < pOut->m_ChannelList.GetCount(); ++j)
        {
            const SChannelAttr& end = pOut->m_ChannelList[j];
            // A link is held at both of its ends, so only the output end (direction 1) is tested.
            // Links already selected are passed over, and a click on one of them alone returns 0.
            if (end.m_nDirection != 1 || !LinkHitsSquare(*pOut, end, point) ||
                m_Facade.m_pObjList->Links()->IsChannelInSelectList(end))
                continue;
            m_Facade.Selection().Add(CSelObj(pOut->m_nPlugInID, CSelObj::TYPE_LINK, 1, end.m_nPin, end.m_nPeerID, end.m_nPeerPin));
            m_Facade.Refresh();
            return 1;
        }
    }
    return 0;
}

int CGraphInput::IsPointAtSelectVst(int nID, CPoint point)
{
    const CSmpEffect* pEffect = m_Facade.m_pPlugInList->GetPlugInByID(nID);
    return pEffect != nullptr && IsVstInSelectList(nID) && IsPtInPlugIn(*pEffect, point) ? 1 : 0;
}

int CGraphInput::IsPointAtSelectObj(CPoint point)
{
    CSelObjList& selection = m_Facade.Selection();
    for (int i = 0; i < selection.GetCount(); ++i)
    {
        const CSelObj& sel = selection[i];
        const CSmpEffect* pEffect = m_Facade.m_pPlugInList->GetPlugInByID(sel.m_nPlugInID);
        // A selection entry whose effect is no longer in the list is skipped.
        if (pEffect == nullptr)
            continue;
        if (sel.m_nType == CSelObj::TYPE_EFFECT && IsPtInPlugIn(*pEffect, point))
            return 1;
        // The entry is read as naming the output box, the way IsRClickOnLine stores it, because
        // LinkHitsSquare starts from the output side.
        if (sel.m_nType == CSelObj::TYPE_LINK &&
            LinkHitsSquare(*pEffect, SChannelAttr(1, sel.m_nPin, sel.m_nPeerID, sel.m_nPeerPin), point))
            return 1;
    }
    return 0;
}
