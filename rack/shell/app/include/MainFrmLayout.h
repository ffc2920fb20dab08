#pragma once
// Where the rack's main window puts its views, library panes and progress bar, and the size limits
// of its layouts: plain arithmetic on the client size and the panel width, so the window's
// handlers and the tests read the same numbers.
#include <QxMfc.h>

class CMainFrmLayout
{
public:
    enum Kind
    {
        NORMAL = 0,   // panes on the left, the current view beside them
        FOLDED = 1,   // panes folded away, the views over the whole width
        COMPACT = 2,  // the current side's project pane alone; the views 0 wide
    };
    enum
    {
        TOP = 105,             // below the caption and tool strips
        BOTTOM_SPACE = 140,    // the strips above and the status strip below
        PROGRESS_X = 10,
        PROGRESS_FROM_BOTTOM = 30,
        PROGRESS_CX = 140,
        PROGRESS_CY = 24,
        NORMAL_MIN_CX = 740,
        NORMAL_MIN_CY = 500,
        COMPACT_MIN_CX = 220,
        COMPACT_MIN_CY = 400,
        COMPACT_MAX_CX = 600,
    };

    static CRect ViewRect(Kind kind, CSize client, int nPanelWidth);
    static CRect PaneRect(Kind kind, CSize client, int nPanelWidth);
    static CRect ProgressRect(CSize client);

    // The manager's track limits of a layout (0: no limit) and whether it may be maximised.
    static CSize MinTrackSize(Kind kind);
    static CSize MaxTrackSize(Kind kind);
    static bool CanMaximise(Kind kind) { return kind != COMPACT; }

    // The window's track limits: a limit's zero part is the work area's (maximum) or the
    // manager's client rectangle's (minimum); maximised at the work area's origin and size.
    static void FillMinMax(MINMAXINFO& info, CSize minSize, CSize maxSize, const CRect& rcClient, const CRect& rcWork);

    // The skin's background was prepared for a smaller screen than the window now covers.
    static bool OutgrowsBackground(CSize window, CSize prepared);
};
