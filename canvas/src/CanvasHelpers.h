#pragma once
// Small pieces several canvas classes share: the rectangle of an effect on the canvas, the union
// of a graph's effects, and the invalidation of the visible canvas.
#include <QxMfc.h>

class CPlugInList;
class CSmpEffect;
class CTransform;

namespace TesselHelpers
{
// The box rectangle moved by the position (canvas units).
CRect EffectRect(const CSmpEffect* pEffect);
// The union of every effect's rectangle, null entries skipped; FALSE (rc unchanged) when the
// graph holds no effect.
BOOL UnionOfEffects(CPlugInList* pGraph, CRect& rc);
// Invalidates the window rectangle that shows the whole visible canvas. A null window does
// nothing: InvalidateRect(NULL) would repaint every window on the desktop.
void InvalidateVisibleCanvas(HWND hWnd, const CTransform* pTransform, BOOL bErase = TRUE);
// WM_COMMAND with lParam 0, when there is a window to hear it.
void SendCommand(HWND hWnd, UINT nID);
} // namespace TesselHelpers

namespace TesselHelpers
{
// A rubber band from a to b (canvas units): a dotted pen of width 1 over a hollow brush, in
// transparent background mode.
void DrawBand(HDC hDC, const CTransform* pTransform, CPoint a, CPoint b, COLORREF crPen);
} // namespace TesselHelpers
