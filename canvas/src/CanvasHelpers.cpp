/*
 * Works out effect rectangles in canvas units and sends repaints, commands and rubber bands to a
 * window. UnionOfEffects builds on EffectRect and stays in canvas units, while
 * InvalidateVisibleCanvas and DrawBand convert to window pixels through the transform just before
 * they call GDI. Nothing here keeps state between calls.
 */
#include "CanvasHelpers.h"
#include <GdiSelection.h>
#include <Sonafer.h>
#include "Transform.h"
#include <algorithm>

namespace TesselHelpers
{
CRect EffectRect(const CSmpEffect* pEffect)
{
    // Works on a copy, so the effect's own box is not shifted: a box (0,0,40,30) at position
    // (100,50) gives (100,50,140,80).
    CRect rc(pEffect->m_rcBox);
    rc.OffsetRect(pEffect->m_x, pEffect->m_y);
    return rc;
}

BOOL UnionOfEffects(CPlugInList* pGraph, CRect& rc)
{
    if (pGraph == NULL)
        return FALSE;
    BOOL bAny = FALSE;
    CRect rcUnion;
    for (int i = 0; i < pGraph->GetCount(); ++i)
    {
        const CSmpEffect* pEffect = pGraph->GetAt(i);
        if (pEffect == NULL)
            continue;
        const CRect rcEffect = EffectRect(pEffect);
        // The first effect seeds the union. Growing it from a zero rectangle would pull the canvas
        // point (0,0) into every result.
        if (!bAny)
            rcUnion = rcEffect;
        else
        {
            rcUnion.left = std::min(rcUnion.left, rcEffect.left);
            rcUnion.top = std::min(rcUnion.top, rcEffect.top);
            rcUnion.right = std::max(rcUnion.right, rcEffect.right);
            rcUnion.bottom = std::max(rcUnion.bottom, rcEffect.bottom);
        }
        bAny = TRUE;
    }
    if (bAny)
        rc = rcUnion;
    return bAny;
}

void InvalidateVisibleCanvas(HWND hWnd, const CTransform* pTransform, BOOL bErase)
{
    if (hWnd == NULL || pTransform == NULL)
        return;
    const CRect rc = pTransform->PhyToLog(pTransform->GetPhyRect());
    ::InvalidateRect(hWnd, rc, bErase);
}

void SendCommand(HWND hWnd, UINT nID)
{
    // SendMessage returns only after the window has handled the command.
    if (hWnd != NULL)
        ::SendMessage(hWnd, WM_COMMAND, nID, 0);
}
} // namespace TesselHelpers

namespace TesselHelpers
{
void DrawBand(HDC hDC, const CTransform* pTransform, CPoint a, CPoint b, COLORREF crPen)
{
    if (hDC == NULL || pTransform == NULL)
        return;
    const CPoint from = pTransform->PhyToLog(a);
    const CPoint to = pTransform->PhyToLog(b);
    CGdiSelection pen(hDC, ::CreatePen(PS_DOT, 1, crPen), CGdiSelection::OWN);
    CGdiSelection brush(hDC, ::GetStockObject(HOLLOW_BRUSH));
    ::SetBkMode(hDC, TRANSPARENT);
    ::Rectangle(hDC, from.x, from.y, to.x, to.y);
}
} // namespace TesselHelpers
