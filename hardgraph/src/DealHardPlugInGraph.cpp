/*
 * Opens a plug-in's editor on a double click on its box, leaving the fold button out. The effect's
 * flags decide between a message box and the window function registered with the facade; without a
 * registered function nothing opens.
 */
#include "DealHardPlugInGraph.h"
#include <Sonafer.h>
#include "GraphHelpers.h"
#include "Brennet.h"

namespace
{
const int kNoEditorText = 418;
const UINT kNoEditorFlags = MB_ICONEXCLAMATION | MB_OK;
const VstInt32 kHasEditor = 1;
} // namespace

CDealHardPlugInGraph::CDealHardPlugInGraph(CBrennet* pOwner) : m_pOwner(pOwner) {}

CDealHardPlugInGraph::~CDealHardPlugInGraph() {}

void CDealHardPlugInGraph::OnLButtonDblClk(UINT, CPoint point)
{
    CSmpEffect* pHit = HitTest(point) && !m_bHitFoldBtn ? HitEffect() : nullptr;
    if (pHit == nullptr || pHit->m_pEffect == nullptr)
        return;
    if (!(pHit->m_pEffect->flags & kHasEditor))
        CHardMessageBox::Show(m_hWnd, Text(kNoEditorText), kNoEditorFlags);
    else if (CBrennet::s_pfnOpenWindow != nullptr)
        CBrennet::s_pfnOpenWindow(pHit, m_hWnd, m_pOwner != nullptr ? m_pOwner->m_pUnRedo : m_pUnRedo);
}
