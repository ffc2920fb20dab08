#pragma once
// The facade's tools, zoom, grid and layout: the move and hand tools, zooming and showing the
// graph, the background grid and snapping to it, the whole-graph layout, aligning and spreading
// the selection, and folding boxes; every move of boxes is one undo step. Owned by the facade; UI
// thread only.
#include <TesselLib.h>
#include <Sonafer.h>
#include <vector>

class CCmdUI;
class CGraphFacade;

class CGraphLayout
{
public:
    explicit CGraphLayout(CGraphFacade& facade);
    CGraphLayout(const CGraphLayout&) = delete;
    CGraphLayout& operator=(const CGraphLayout&) = delete;

    void OnEditMove();
    void OnMmMouseHand();
    void CancelHandTool();
    void OnMmMouseArrow();
    void OnShowViewMid();
    void OnShowAllObj();
    void OnDrawBkGrid();
    int OnUpdateDrawBkGrid();
    void OnAutoAlign();
    void OnWholeAdjustPostion();
    void AlignSelection(bool bLeft);
    void SpreadSelection(bool bHorizontal);
    void SetAllFolded(bool bFolded, bool bSelectedOnly);
    // Enabled while some box is in the other state; also notes whether every box is expanded.
    int UpdateFold(CCmdUI* pCmdUI, bool bExpand);
    void RecordPositions(const CArray<CPoint, CPoint>& oldPos, const CIntDataList& ids, int nKind);

private:
    std::vector<CSmpEffect*> SelectedEffects() const;

    CGraphFacade& m_Facade;
};
