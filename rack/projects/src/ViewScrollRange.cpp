/*
 * Fits a view's scroll range to its plug-in graph: GraphBox unites the effects' boxes, and Fit
 * converts and widens the result and passes it to the CScrollHelper. Without any effect of visible
 * size Fit leaves the scroll state as it was.
 */
#include "ViewScrollRange.h"

#include <PlugInList.h>
#include <SmpEffect.h>
#include <TesselLib.h>

CRect CViewScrollRange::GraphBox(CPlugInList* pPlugInList)
{
    CRect rcBox(0, 0, 0, 0);
    if (pPlugInList == nullptr)
        return rcBox;
    for (int i = 0; i < pPlugInList->GetCount(); ++i)
    {
        const CSmpEffect* pEffect = pPlugInList->GetAt(i);
        if (pEffect == nullptr)
            continue;
        // The box is relative to the effect's position: (0, 0, 80, 40) at 100, 50 counts as (100,
        // 50, 180, 90).
        CRect rcEffect(pEffect->m_rcBox);
        rcEffect.OffsetRect(pEffect->m_x, pEffect->m_y);
        if (rcEffect.IsRectEmpty())
            continue;
        if (rcBox.IsRectEmpty())
            rcBox = rcEffect;
        else
            rcBox.UnionRect(rcBox, rcEffect);
    }
    return rcBox;
}

void CViewScrollRange::Fit(CWnd& view, const CTransform& transform, CScrollHelper& scroll, CPlugInList* pPlugInList)
{
    const CRect rcGraph = GraphBox(pPlugInList);
    if (rcGraph.IsRectEmpty())
        return;
    CRect rcClient;
    view.GetClientRect(rcClient);
    CRect rcWide = transform.PhyToLog(rcGraph);
    rcWide.UnionRect(rcWide, transform.PhyToLog(transform.GetPhyRect()));
    rcWide.UnionRect(rcWide, rcClient);
    rcWide.InflateRect(MARGIN, MARGIN);

    // A wide rectangle starting at -300 with the client at 0 gives position 300.
    scroll.SetScrollPos(CSize(rcClient.left - rcWide.left, rcClient.top - rcWide.top));
    scroll.m_ptViewOrg = rcWide.TopLeft();
    scroll.SetDisplaySize(rcWide.Width() + EXTRA, rcWide.Height() + EXTRA);

    // The wheel may move the canvas origin until the far edges come into the page.
    const double dZoom = transform.GetZoom();
    const CSize display = scroll.GetDisplaySize();
    const CSize page = scroll.GetPageSize();
    CRect rcLimit = transform.LogToPhy(rcWide);
    // Display 1500, page 1000 and zoom 2 take 500 / 2 = 250 off the right edge.
    rcLimit.right -= CTransform::Round((display.cx - page.cx) / dZoom);
    rcLimit.bottom -= CTransform::Round((display.cy - page.cy) / dZoom);
    scroll.m_rcOrgLimit = rcLimit;
}
