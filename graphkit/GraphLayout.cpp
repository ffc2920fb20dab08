/*
 * Moves, aligns, spreads and folds the boxes of the graph, and switches the view, grid and mouse
 * tools through the facade. The commands that move boxes share one pattern: collect old positions
 * and IDs in two parallel arrays, write the new positions into the effects, then let
 * RecordPositions build a single undo step. RecordPositions reads the new positions from the
 * effects themselves, so it must run after the move. Folding changes only a display flag and adds
 * no undo step.
 */
#include "GraphLayout.h"
#include <PluginLayout.h>
#include <algorithm>
#include <vector>
#include "GraphFacade.h"

namespace
{
// Distances in canvas units between the origins of neighbouring boxes in SpreadSelection, whatever
// the size of the boxes.
enum
{
    LEVEL_STEP = 140,
    VERTICAL_STEP = 136,
};
} // namespace

CGraphLayout::CGraphLayout(CGraphFacade& facade) : m_Facade(facade) {}

void CGraphLayout::OnEditMove()
{
    m_Facade.DeletePending();
    m_Facade.m_pTessel->OnSymMove();
}

void CGraphLayout::OnMmMouseHand()
{
    m_Facade.DeletePending();
    m_Facade.m_pTessel->OnMmMouseHand();
}

void CGraphLayout::CancelHandTool()
{
    // The canvas call is the one that also picks the tool up, so it is made only while the hand is
    // active; otherwise cancelling could switch the tool on.
    if (m_Facade.m_CurrEditStatus == OP_OBJ_HAND)
        m_Facade.m_pTessel->OnMmMouseHand();
}

void CGraphLayout::OnMmMouseArrow()
{
    m_Facade.DeletePending();
    m_Facade.m_CurrEditStatus = OP_OBJ_IDLE;
}

void CGraphLayout::OnShowViewMid()
{
    // An empty graph has nothing to centre, so the view stays where it is.
    if (m_Facade.m_pPlugInList->GetCount() > 0)
        m_Facade.m_pTessel->OnShowViewMid();
}

void CGraphLayout::OnShowAllObj()
{
    CRect rc;
    if (m_Facade.m_pPlugInList->GetCount() == 0)
        return;
    m_Facade.GetShowAllAreaRect(rc);
    m_Facade.m_pTessel->OnShowAllObj(rc);
}

void CGraphLayout::OnDrawBkGrid()
{
    // The flag lives in the facade, the settings and the canvas; all three are set together so
    // that they agree.
    m_Facade.m_bDrawGrid = !m_Facade.m_bDrawGrid;
    CSettingConfig::m_ConfigData.m_DrawGridFlag = m_Facade.m_bDrawGrid;
    m_Facade.m_pTessel->OnDrawBkGrid(m_Facade.m_bDrawGrid);
    m_Facade.Refresh();
}

int CGraphLayout::OnUpdateDrawBkGrid()
{
    // Here the stored setting wins: it overwrites the facade's and the canvas's flag before the
    // state is reported.
    m_Facade.m_bDrawGrid = CSettingConfig::m_ConfigData.m_DrawGridFlag;
    m_Facade.m_pTessel->OnDrawBkGrid(m_Facade.m_bDrawGrid);
    return m_Facade.m_bDrawGrid;
}

void CGraphLayout::OnAutoAlign()
{
    // Boxes snap only while the grid is switched on.
    if (!m_Facade.m_bDrawGrid)
        return;
    CPlugInList* pList = m_Facade.m_pPlugInList;
    CArray<CPoint, CPoint> oldPos;
    CIntDataList ids;
    bool bMoved = false;
    for (int i = 0; i < pList->GetCount(); ++i)
    {
        CSmpEffect* pEffect = pList->GetAt(i);
        if (pEffect == nullptr)
            continue;
        oldPos.Add(CPoint(pEffect->m_x, pEffect->m_y));
        ids.Add(pEffect->m_nPlugInID);
        CPoint at(pEffect->m_x, pEffect->m_y);
        // The canvas adjusts the point in place, so comparing it with the effect's position
        // afterwards shows whether the box moved.
        m_Facade.m_pTessel->ModigyVstOffset(at);
        bMoved = bMoved || at != CPoint(pEffect->m_x, pEffect->m_y);
        pEffect->m_x = at.x;
        pEffect->m_y = at.y;
    }
    // One moved box is enough for a step, which then lists every box; when all were already in
    // place, the undo history stays untouched.
    if (bMoved)
        RecordPositions(oldPos, ids, SOBJ_MOVE);
    m_Facade.Refresh();
}

void CGraphLayout::OnWholeAdjustPostion()
{
    CPlugInList* pList = m_Facade.m_pPlugInList;
    if (pList->GetCount() < 2)
        return;
    CArray<CPoint, CPoint> oldPos;
    CIntDataList ids;
    for (int i = 0; i < pList->GetCount(); ++i)
        if (const CSmpEffect* pEffect = pList->GetAt(i))
        {
            oldPos.Add(CPoint(pEffect->m_x, pEffect->m_y));
            ids.Add(pEffect->m_nPlugInID);
        }
    // Layout writes new positions straight into the effects, so the old ones have to be collected
    // before this call.
    CPluginLayout(pList, m_Facade.m_hWnd).Layout();
    bool bMoved = false;
    // The effects are found again by ID, and index i joins each one to its old position.
    for (int i = 0; i < (int)ids.GetCount(); ++i)
        if (const CSmpEffect* pEffect = pList->GetPlugInByID(ids[i]))
            bMoved = bMoved || CPoint(pEffect->m_x, pEffect->m_y) != oldPos[i];
    if (bMoved)
        RecordPositions(oldPos, ids, SOBJ_MOVE);
    if (m_Facade.m_hWnd != nullptr)
        ::InvalidateRect(m_Facade.m_hWnd, nullptr, TRUE);
}

// Entry i of oldPos belongs to entry i of ids, so callers must fill both together. All updates go
// into one record, so a single undo covers the whole group.
void CGraphLayout::RecordPositions(const CArray<CPoint, CPoint>& oldPos, const CIntDataList& ids, int nKind)
{
    SOBJ_DATA record;
    record.m_nKind = nKind;
    for (int i = 0; i < (int)ids.GetCount(); ++i)
    {
        const CSmpEffect* pEffect = m_Facade.m_pPlugInList->GetPlugInByID(ids[i]);
        // An ID that no longer names an effect is left out of the record.
        if (pEffect == nullptr)
            continue;
        SPluginUpdate update;
        update.m_nPlugInID = ids[i];
        update.m_nOldX = oldPos[i].x;
        update.m_nOldY = oldPos[i].y;
        update.m_nNewX = pEffect->m_x;
        update.m_nNewY = pEffect->m_y;
        record.m_PluginUpdateList.Add(update);
    }
    // The flag is raised around this one Add and lowered again, as in AddUpdateStep.
    m_Facade.m_pUnRedo->SetSameDo(1);
    m_Facade.m_pUnRedo->Add(&record, OP_UPDATE);
    m_Facade.m_pUnRedo->SetSameDo(0);
}

std::vector<CSmpEffect*> CGraphLayout::SelectedEffects() const
{
    std::vector<CSmpEffect*> effects;
    // Entries that give no effect are dropped, so callers must count the result and not the
    // selection.
    for (int i = 0; i < m_Facade.Selection().GetCount(); ++i)
        if (CSmpEffect* pEffect = m_Facade.SelectedEffect(i))
            effects.push_back(pEffect);
    return effects;
}

void CGraphLayout::AlignSelection(bool bLeft)
{
    const std::vector<CSmpEffect*> effects = SelectedEffects();
    if (effects.size() < 2)
        return;
    int nEdge = bLeft ? effects[0]->m_x : effects[0]->m_y;
    // The smallest coordinate becomes the common edge: boxes at x 100, 40 and 75 all go to 40.
    for (CSmpEffect* e : effects)
        nEdge = std::min(nEdge, bLeft ? e->m_x : e->m_y);
    CArray<CPoint, CPoint> oldPos;
    CIntDataList ids;
    for (CSmpEffect* e : effects)
    {
        // The old position has to be stored before the edge is written over it.
        oldPos.Add(CPoint(e->m_x, e->m_y));
        ids.Add(e->m_nPlugInID);
        (bLeft ? e->m_x : e->m_y) = nEdge;
    }
    RecordPositions(oldPos, ids, SOBJ_UPDATE);
    m_Facade.Refresh();
}

void CGraphLayout::SpreadSelection(bool bHorizontal)
{
    std::vector<CSmpEffect*> effects = SelectedEffects();
    if (effects.size() < 2)
        return;
    // Spreading keeps the boxes in their present order along the axis; the stable sort leaves
    // boxes with equal coordinates in selection order.
    std::stable_sort(effects.begin(), effects.end(), [&](const CSmpEffect* a, const CSmpEffect* b) {
        return bHorizontal ? a->m_x < b->m_x : a->m_y < b->m_y;
    });
    CTessel* pTessel = m_Facade.m_pTessel;
    int nStart = bHorizontal ? effects[0]->m_x : effects[0]->m_y;
    // Only the start is snapped on the spread axis, and the rest follow by fixed steps: a start of
    // 140 puts three boxes at 140, 280 and 420.
    bHorizontal ? pTessel->ModigyVstOffset_X(nStart) : pTessel->ModigyVstOffset_Y(nStart);
    CArray<CPoint, CPoint> oldPos;
    CIntDataList ids;
    for (size_t i = 0; i < effects.size(); ++i)
    {
        CSmpEffect* e = effects[i];
        oldPos.Add(CPoint(e->m_x, e->m_y));
        ids.Add(e->m_nPlugInID);
        if (bHorizontal)
        {
            e->m_x = nStart + LEVEL_STEP * (int)i;
            // The other coordinate is not spread, only adjusted in place by the canvas.
            pTessel->ModigyVstOffset_Y(e->m_y);
        }
        else
        {
            e->m_y = nStart + VERTICAL_STEP * (int)i;
            pTessel->ModigyVstOffset_X(e->m_x);
        }
    }
    RecordPositions(oldPos, ids, SOBJ_UPDATE);
    m_Facade.Refresh();
}

void CGraphLayout::SetAllFolded(bool bFolded, bool bSelectedOnly)
{
    CPlugInList* pList = m_Facade.m_pPlugInList;
    for (int i = 0; i < pList->GetCount(); ++i)
        if (CSmpEffect* pEffect = pList->GetAt(i))
            if (!bSelectedOnly || m_Facade.IsVstInSelectList(pEffect->m_nPlugInID))
                pEffect->m_bUIAttrSet = bFolded ? 0 : 1;
    m_Facade.Refresh();
}

int CGraphLayout::UpdateFold(CCmdUI* pCmdUI, bool bExpand)
{
    CPlugInList* pList = m_Facade.m_pPlugInList;
    int nExpanded = 0, nCount = 0;
    for (int i = 0; i < pList->GetCount(); ++i)
        if (const CSmpEffect* pEffect = pList->GetAt(i))
        {
            ++nCount;
            nExpanded += pEffect->m_bUIAttrSet != 0;
        }
    // An empty graph does not count as fully expanded.
    m_Facade.m_bAllExpanded = nCount > 0 && nExpanded == nCount;
    // Expanding needs at least one folded box, folding at least one unfolded. With 2 of 3 unfolded
    // both are enabled; with all 3 unfolded only folding is.
    const bool bEnable = nCount > 0 && (bExpand ? nExpanded < nCount : nExpanded > 0);
    // A caller may pass null to learn the state from the return value alone.
    if (pCmdUI != nullptr)
        pCmdUI->Enable(bEnable);
    return bEnable ? 1 : 0;
}
