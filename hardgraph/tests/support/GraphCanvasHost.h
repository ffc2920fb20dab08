#pragma once
// What the test hosts of both graph editors share: a topmost popup frame holding the editor's
// canvas view and, on its right, a library strip that starts a drag-in of its path when pressed,
// as the plug-in panes do; a message-only window that stands in for the main window and counts
// the 1026 messages of the undo history; every mouse, key and paint event of the view handed to
// the facade (the right button in window pixels) and recorded for the real-mouse helper. Delete,
// Ctrl+Z and Ctrl+Y go to the host's own delete, undo and redo, as the views have them.
//
// Ownership: the host owns its windows and the undo history; the facade and the view are the
// derived host's members (borrowed here); the engine and its graph are the test's. UI thread only.
#include <GraphFacade.h>
#include <Sonafer.h>
#include <memory>
#include <vector>
#include "CanvasView.h"
#include "HostHistory.h"
#include "RealMouse.h"

class CGraphCanvasHost;

// The library strip: a press starts a drag-in of the path; the moves then reach the canvas.
class CLibraryStrip : public CWnd
{
public:
    explicit CLibraryStrip(CGraphCanvasHost& host) : m_Host(host) {}
    CString m_strPath;
    CString m_strName;

protected:
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()

private:
    CGraphCanvasHost& m_Host;
};

class CGraphCanvasHost : public ICanvasSink, public IMouseHost
{
public:
    enum { STRIP_WIDTH = 60 };

    CGraphCanvasHost(CGraphFacade& facade, CCanvasView& view, const wchar_t* pszTitle);
    ~CGraphCanvasHost() override;

    // A topmost frame at (x, y) with a canvas of cx by cy pixels and the strip on its right; then
    // the facade's Init (InitFacade) and the frame shown.
    BOOL Create(int x, int y, int cx, int cy);

    // The strip's press: the editor's drag-in of the path.
    virtual void DragIn(const wchar_t* pszPath, const wchar_t* pszName) = 0;
    // Destroys the windows and empties the history while the facade still lives; the derived
    // host's destructor calls it first. Safe to call more than once.
    void Close();
    // Deletes the selection as the delete command does (one undo step).
    virtual void Delete() = 0;
    // Undo or redo one step as the view does; the history's answer.
    virtual int Undo() = 0;
    virtual int Redo() = 0;

    CSelObjList& Selection() { return *m_Facade.m_pObjList->m_pSelObjList; }
    CTessel& Canvas() { return *m_Facade.m_pTessel; }
    // Messages 1026 the stand-in main window received.
    int UndoStateMessages() const { return m_nUndoState; }
    // Screen point of a canvas point.
    CPoint ScreenOf(CPoint canvas) const;
    CPoint ScreenOfStrip() const;

    // IMouseHost
    HWND CanvasWnd() const override { return m_View.m_hWnd; }
    POINT ScreenOfCanvas(POINT canvas) const override { return ScreenOf(canvas); }
    const std::vector<SMouseEvent>& MouseEvents() const override { return m_Events; }

    // ICanvasSink
    void OnMouseMove(UINT f, CPoint p) override;
    void OnLButtonDown(UINT f, CPoint p) override;
    void OnLButtonUp(UINT f, CPoint p) override;
    void OnLButtonDblClk(UINT f, CPoint p) override;
    void OnRButtonDown(UINT f, CPoint p) override;
    void OnRButtonUp(UINT f, CPoint p) override;
    void OnMouseWheel(UINT f, short d, CPoint p) override { m_Facade.OnMouseWheel(f, d, p); }
    void OnKeyDown(UINT k, UINT r, UINT f) override;
    void OnKeyUp(UINT k, UINT r, UINT f) override { m_Facade.OnKeyUp(k, r, f); }

    std::unique_ptr<CHostHistory> m_pUnRedo;
    int m_nMultiLine;
    CWnd m_Frame;
    HWND m_hMainWnd;
    CLibraryStrip m_Strip;
    std::vector<SMouseEvent> m_Events;

protected:
    // The facade's Init with the view's transform and scroll helper and the host's history.
    virtual void InitFacade() = 0;

private:
    void Record(UINT nMsg, UINT nFlags, CPoint point);
    static LRESULT CALLBACK MainProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);
    CGraphFacade& m_Facade;
    CCanvasView& m_View;
    const wchar_t* m_pszTitle;
    int m_nUndoState;
    bool m_bClosed;
};
