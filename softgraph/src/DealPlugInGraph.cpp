/*
 * Answers a double click on a box: the window gets a message for one without m_pEffect, the owner
 * opens the others.
 */
#include "DealPlugInGraph.h"
#include <Sonafer.h>
#include "Calvex.h"

CDealPlugInGraph::CDealPlugInGraph(CCalvex* pOwner) : m_pOwner(pOwner) {}

CDealPlugInGraph::~CDealPlugInGraph() {}

void CDealPlugInGraph::OnLButtonDblClk(UINT, CPoint point)
{
    // HitTest runs first; the fold flag counts only after a hit.
    CSmpEffect* pHit = HitTest(point) && !m_bHitFoldBtn ? HitEffect() : nullptr;
    if (pHit == nullptr)
        return;
    if (pHit->m_pEffect == nullptr)
    {
        ::SendMessage(m_hWnd, WM_SHOW_ASIO_IO_DIALOG, (WPARAM)pHit->m_nPlugInID, 0);
        return;
    }
    if (m_pOwner != nullptr)
        m_pOwner->ShowPluginDlg(pHit);
}
