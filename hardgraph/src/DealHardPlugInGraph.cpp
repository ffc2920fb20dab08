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
    if (!HitTest(point) || m_bHitFoldBtn || m_pHitEffect->m_pEffect == nullptr)
        return;
    if (!(m_pHitEffect->m_pEffect->flags & kHasEditor))
        CHardMessageBox::Show(m_hWnd, Text(kNoEditorText), kNoEditorFlags);
    else if (CBrennet::s_pfnOpenWindow != nullptr)
        CBrennet::s_pfnOpenWindow(m_pHitEffect, m_hWnd, m_pOwner != nullptr ? m_pOwner->m_pUnRedo : m_pUnRedo);
}
