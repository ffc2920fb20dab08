#pragma once
// Drives a canvas window's two scroll bars, whose sizes and positions are window pixels, and
// moves the transform's canvas origin when the user moves a bar. The wheel and the Ex forms move
// the bars only: the canvas controller moves the origin itself for the wheel.
//
// Ownership: the view owns it, attaches itself (AttachWnd) and binds the transform and graph,
// which stay the view's. Every scroll operation is a no-op while no window is attached. UI
// thread only.
#include <QxMfc.h>
#include "TesselExport.h"

class CTransform;
class CPlugInList;

class TESSEL_API CScrollHelper
{
public:
    enum { LINE_STEP = 60 };

    CScrollHelper();
    CScrollHelper(const CScrollHelper&) = default;
    CScrollHelper& operator=(const CScrollHelper&) = default;
    ~CScrollHelper();

    void AttachWnd(CWnd* pWnd) { m_pAttachWnd = pWnd; }
    void DetachWnd() { m_pAttachWnd = NULL; }
    void InitScrollData(CTransform* pTransform, CPlugInList* pPlugInList);

    // Stores the size; pushes the bars when the attached window still exists.
    void SetDisplaySize(int cx, int cy);
    const CSize& GetDisplaySize() const { return m_displaySize; }
    const CSize& GetScrollPos() const { return m_scrollPos; }
    const CSize& GetPageSize() const { return m_pageSize; }
    CSize GetScrollPageSize() const { return m_pageSize; }
    // Stores both positions; the bars are not touched.
    void SetScrollPos(CSize pos) { m_scrollPos = pos; }
    // Moves one bar (bit 0 of nFlags: horizontal) by a distance given in canvas units.
    void SetScrollPosEx(UINT nFlags, int nDelta);
    void ScrollToOrigin(bool bHorz, bool bVert);
    // 1 when no bar can move: each page is 0 (no range) or not smaller than its display size.
    BOOL ScrollBarIsDisable() const;

    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    void OnSize(UINT nType, int cx, int cy);

    CTransform* m_pTransform;
    CPlugInList* m_pPlugInList;
    CPoint m_ptViewOrg;    // top-left of the scrollable area (set by the view and controller)
    CRect m_rcOrgLimit;    // canvas-origin limits for the wheel (set by the controller)
    CWnd* m_pAttachWnd;
    CSize m_pageSize;      // window pixels
    CSize m_displaySize;
    CSize m_scrollPos;

private:
    void OnHScrollEx(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    void OnVScrollEx(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    // One bar's move for a scroll code: the distance it moved (0 for none).
    int ScrollBar(int nBar, UINT nSBCode, CScrollBar* pScrollBar);
    // Moves the bar by a distance already clamped; answers it.
    int MoveBar(int nBar, int nDelta);
    // The distance the bar may move: not before 0, not past display - page.
    static int ClampDelta(int nPos, int nDelta, int nDisplay, int nPage);
    void MoveOrigin(int cx, int cy);
    CRect CalViewSizeByPlugin();
    int Get32BitScrollPos(int nBar, CScrollBar* pScrollBar);
    void UpdateScrollInfo();
    void UpdateScrollBar(int nBar, int nClient, int nDisplay, LONG& nPage, LONG& nPos);
    bool HasWindow() const;
};
