#pragma once
// Edge auto-hide for a top-level window: dragged with the cursor near an edge of the screen, the
// window docks there; once the cursor is more than 10 pixels away it slides out of sight, leaving
// a one-pixel strip, and when the cursor touches the strip it slides back. The window owns the
// object and feeds it from its own handlers (WM_MOVING, WM_SIZING, WM_NCHITTEST, WM_TIMER); the
// object moves the window with SetWindowPos and runs two window timers whose ids the window
// chooses.
//
// The screen is the monitor under the cursor when the window docked, so a window docks to the
// edges of the screen it is on. UI thread only; nothing is owned.
#include <QxMfc.h>
#include "LumarelExport.h"

class LUMAREL_API CWndAutoHide
{
public:
    enum State
    {
        STATE_FREE = 0,
        STATE_HIDING = 1,
        STATE_HIDDEN = 2,
        STATE_SHOWING = 3,
        STATE_SHOWN = 4,
    };
    enum Edge
    {
        EDGE_NONE = 0,
        EDGE_TOP = 1,
        EDGE_BOTTOM = 2,
        EDGE_LEFT = 3,
        EDGE_RIGHT = 4,
    };

    static const int kDockZone = 20;         // cursor distance from an edge that docks
    static const UINT kCheckPeriodMs = 200;
    static const UINT kSlidePeriodMs = 20;
    static const int kLeaveMargin = 10;      // around the window, where the cursor still counts as on it
    static const int kMinWidth = 200;
    static const int kMinHeight = 400;

    CWndAutoHide();
    CWndAutoHide(const CWndAutoHide& other) = default;
    CWndAutoHide& operator=(const CWndAutoHide& other) = default;
    virtual ~CWndAutoHide();

    void Init(HWND hWnd, UINT nCheckTimerId, UINT nSlideTimerId);
    // From WM_MOVING: docks the proposed rectangle to an edge or frees it.
    void FixMoving(UINT nSide, RECT* pRect);
    // From WM_SIZING: keeps the size at least 200 x 400 by moving the dragged edge.
    void FixSizing(UINT nSide, RECT* pRect);
    // From WM_NCHITTEST (cursor in screen coordinates): a docked window starts watching the cursor.
    void OnNcHitTest(POINT* pCursor);
    // From WM_TIMER: runs the check and the slide for their ids, ignores other ids.
    void OnTimer(UINT nIDEvent);
    BOOL IsHideWindow() const { return m_nState == STATE_HIDDEN; }
    BOOL IsShowHideFinished() const { return m_bFinished; }
    // Back to free without moving the window; the edge is kept.
    void Reset();

protected:
    // One slide step out of sight, or back in.
    void DoHide();
    void DoShow();

    // What the object asks of the system (replaced in tests).
    virtual POINT GetCursor() const;
    virtual CRect GetScreenAt(POINT pt) const;   // the monitor's rectangle
    virtual CRect GetWindowRect() const;
    virtual BOOL IsTopmost() const;
    virtual void PlaceWindow(HWND hWndInsertAfter, const CRect& rc);
    virtual void StartTimer(UINT nID, UINT nPeriodMs);
    virtual void StopTimer(UINT nID);

    HWND m_hWnd;
    BOOL m_bSideDocked;        // docked to the left or right edge and stretched to the screen's height
    BOOL m_bCheckRunning;
    int m_nState;
    int m_nSavedHeight;        // the height before a side dock
    int m_nBottomMargin;       // kept free at the bottom when docked to the bottom or a side
    int m_nTopOverhang;        // a docked window's top lies this far above the screen
    int m_nStrip;              // what stays on the screen of a hidden window
    int m_nEdge;
    BOOL m_bFinished;          // no slide is running
    BOOL m_bHiding;            // direction of the running slide
    UINT m_nCheckTimerId;
    UINT m_nSlideTimerId;
    HWND m_hWndZOrder;         // restored when the window slides back
    CRect m_rcScreen;          // the screen the window docked on

private:
    void StartSlide();
    // One step of the slide out of sight or back in, by the edge.
    void Slide(bool bHide);
    // Where the window's top (top and bottom edges) or left (side edges) ends out of sight or back in.
    int EndPosition(bool bHidden, int w, int h) const;
    void StopCheck();
    // One fifth of a size, at least a pixel, so every slide ends.
    static int Step(int nSize);
};
