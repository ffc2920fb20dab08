#pragma once
// Fits an effect view's scroll range to its graph: the bounding box of every effect, the visible
// canvas and the client area, widened by a margin, become the scroll helper's display size,
// position, origin and the canvas rectangle its wheel may move over. The views call it after a
// project was opened, after undo or redo that moved the whole view and after boxes were moved
// or spread.
#include <QxMfc.h>

class CPlugInList;
class CScrollHelper;
class CTransform;

class CViewScrollRange
{
public:
    enum { MARGIN = 80, EXTRA = 15 };

    // Nothing when the graph has no effect with a box.
    static void Fit(CWnd& view, const CTransform& transform, CScrollHelper& scroll, CPlugInList* pPlugInList);
    // The union of the effects' boxes at their positions, in canvas units; empty when none.
    static CRect GraphBox(CPlugInList* pPlugInList);
};
