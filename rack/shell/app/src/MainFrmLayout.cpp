/*
 * Turns a client size, a layout kind and a panel width into the rectangles of views, panes and
 * progress bar, and into the limits of the frame's size. It is plain arithmetic that keeps no
 * state and touches no window. A zero in a track size means no limit of its own, which FillMinMax
 * resolves.
 */
#include "MainFrmLayout.h"

CRect CMainFrmLayout::ViewRect(Kind kind, CSize client, int nPanelWidth)
{
    const int cy = client.cy - BOTTOM_SPACE;
    switch (kind) {
    case FOLDED:
        return CRect(CPoint(1, TOP), CSize(client.cx - 2, cy));
    case COMPACT:
        // The panes take the whole width in this layout, so the view shrinks to nothing instead of
        // being hidden.
        return CRect(CPoint(nPanelWidth + 1, TOP), CSize(0, cy));
    default:
        // A client 1000 wide with a panel of 200 gives a view from x 201 to 999.
        return CRect(CPoint(nPanelWidth + 1, TOP), CSize(client.cx - nPanelWidth - 2, cy));
    }
}

CRect CMainFrmLayout::PaneRect(Kind kind, CSize client, int nPanelWidth)
{
    const int cx = kind == COMPACT ? client.cx - 2 : nPanelWidth;
    return CRect(CPoint(1, TOP), CSize(cx, client.cy - BOTTOM_SPACE));
}

CRect CMainFrmLayout::ProgressRect(CSize client)
{
    return CRect(CPoint(PROGRESS_X, client.cy - PROGRESS_FROM_BOTTOM), CSize(PROGRESS_CX, PROGRESS_CY));
}

CSize CMainFrmLayout::MinTrackSize(Kind kind)
{
    return kind == COMPACT ? CSize(COMPACT_MIN_CX, COMPACT_MIN_CY) : CSize(NORMAL_MIN_CX, NORMAL_MIN_CY);
}

CSize CMainFrmLayout::MaxTrackSize(Kind kind)
{
    return kind == COMPACT ? CSize(COMPACT_MAX_CX, 0) : CSize(0, 0);
}

void CMainFrmLayout::FillMinMax(MINMAXINFO& info, CSize minSize, CSize maxSize, const CRect& rcClient,
                                const CRect& rcWork)
{
    info.ptMaxPosition = CPoint(0, 0);
    info.ptMaxSize = CPoint(rcWork.Width(), rcWork.Height());
    // COMPACT has a maximum height of 0, so its height may reach that of the work area.
    info.ptMaxTrackSize = CPoint(maxSize.cx ? maxSize.cx : rcWork.Width(), maxSize.cy ? maxSize.cy : rcWork.Height());
    info.ptMinTrackSize =
        CPoint(minSize.cx ? minSize.cx : rcClient.Width(), minSize.cy ? minSize.cy : rcClient.Height());
}

bool CMainFrmLayout::OutgrowsBackground(CSize window, CSize prepared)
{
    return window.cx > prepared.cx || window.cy > prepared.cy;
}
