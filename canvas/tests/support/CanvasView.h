#pragma once
// The view window of the canvas tests and the harness: a double-buffered child-less window with
// both scroll bars that owns the canvas's CTransform and CScrollHelper, converts every mouse
// point with LogToPhy and hands the events and the paint to a sink (the edit-state dispatcher
// in the edit-state tests, the canvas controller in the harness). It logs the WM_COMMAND ids and
// the WM_UNDO_STATE_CHANGED messages it receives.
//
// Ownership: the test or harness owns the view and the sink; the view borrows the sink.
#include <TesselLib.h>
#include <vector>

class ICanvasSink
{
public:
    virtual ~ICanvasSink() {}
    virtual void Paint(HDC hDC) = 0;
    virtual void OnMouseMove(UINT nFlags, CPoint point) = 0;
    virtual void OnLButtonDown(UINT nFlags, CPoint point) = 0;
    virtual void OnLButtonUp(UINT nFlags, CPoint point) = 0;
    virtual void OnLButtonDblClk(UINT nFlags, CPoint point) = 0;
    virtual void OnRButtonDown(UINT nFlags, CPoint point) = 0;
    virtual void OnRButtonUp(UINT nFlags, CPoint point) = 0;
    virtual void OnMouseWheel(UINT nFlags, short zDelta, CPoint point) = 0;
    virtual void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) = 0;
    virtual void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) = 0;
};

class CCanvasView : public CWnd
{
public:
    enum { BACKGROUND = RGB(32, 32, 40) };

    CCanvasView();
    ~CCanvasView() override;

    // A visible top-level window at (x, y) with a client of cx by cy pixels; the tests' popup
    // by default, a window with a frame for a person to use.
    BOOL CreateView(int x, int y, int cx, int cy, LPCWSTR szTitle, DWORD dwFrame = WS_POPUP);
    // A child filling a cx by cy client of pParent (the harness's frame).
    BOOL CreateChild(CWnd* pParent, int cx, int cy);
    void SetSink(ICanvasSink* pSink) { m_pSink = pSink; }
    // Sends the paint now (UpdateWindow after invalidating everything).
    void Repaint();
    // Paints the sink into hDC (the background first), as WM_PAINT does.
    void PaintInto(HDC hDC, const CRect& rcClient);
    int CountCommand(UINT nID) const;
    int CountUndoState() const { return m_nUndoState; }
    void ClearLog();

    CTransform m_Transform;
    CScrollHelper m_ScrollHelper;
    std::vector<UINT> m_Commands;
    int m_nUndoState;
    int m_nPaints;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg LRESULT OnUndoStateChanged(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    CPoint ToCanvas(CPoint pt) const { return m_Transform.LogToPhy(pt); }
    void StartCanvas();
    ICanvasSink* m_pSink;
};
