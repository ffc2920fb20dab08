#pragma once
// A window that plays the VST view around the software editor facade: a popup frame holding the
// double-buffered canvas view and, on its right, a library strip that starts a drag-in of its
// path when pressed, as the VST plug-in pane does. The view hands every mouse, key and paint event
// to the facade (the right button in window pixels), answers the microphone-type question (1030)
// with a chosen type, records the ASIO channel-dialog requests (1033) and the commands it gets,
// and undoes and redoes on 60001/60002 as the VST view does. Its undo history reports to a window
// that stands in for the main window and counts 1026.
//
// Ownership: the host owns its windows, the facade and the undo history; engine 0 and its graph
// are the test's. UI thread only.
#include <Calvex.h>
#include <Sonafer.h>
#include <memory>
#include <vector>
#include "CanvasView.h"
#include "HostHistory.h"
#include "RealMouse.h"

class CSoftCanvasHost;

// The canvas view of the VST view: the facade's messages to its view arrive here.
class CSoftView : public CCanvasView
{
public:
    explicit CSoftView(CSoftCanvasHost& host) : m_Host(host) {}
    int m_nMicType = 0;
    std::vector<WPARAM> m_AsioDialogs;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg LRESULT OnGetMicType(WPARAM, LPARAM);
    afx_msg LRESULT OnShowAsioDialog(WPARAM wParam, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    CSoftCanvasHost& m_Host;
};

// The library strip: a press starts a drag-in of the path; the moves then reach the canvas.
class CSoftLibraryStrip : public CWnd
{
public:
    explicit CSoftLibraryStrip(CSoftCanvasHost& host) : m_Host(host) {}
    CString m_strPath;
    CString m_strName;

protected:
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    CSoftCanvasHost& m_Host;
};

class CSoftCanvasHost : public ICanvasSink, public IMouseHost
{
public:
    enum { STRIP_WIDTH = 60 };

    explicit CSoftCanvasHost(SonaferDealEntry* pEngine);
    ~CSoftCanvasHost() override;

    // A topmost frame at (x, y) with a canvas of cx by cy pixels and the strip on its right.
    BOOL Create(int x, int y, int cx, int cy);

    // Undo or redo one step as the VST view does; the history's answer.
    int Undo();
    int Redo();
    CSelObjList& Selection() { return *m_Calvex.m_pObjList->m_pSelObjList; }
    CTessel& Canvas() { return *m_Calvex.m_pTessel; }
    int UndoStateMessages() const { return m_nUndoState; }
    CPoint ScreenOf(CPoint canvas) const;
    CPoint ScreenOfStrip() const;

    // IMouseHost
    HWND CanvasWnd() const override { return m_View.m_hWnd; }
    POINT ScreenOfCanvas(POINT canvas) const override { return ScreenOf(canvas); }
    const std::vector<SMouseEvent>& MouseEvents() const override { return m_Events; }

    // ICanvasSink
    void Paint(HDC hDC) override { m_Calvex.Paint(hDC); }
    void OnMouseMove(UINT f, CPoint p) override;
    void OnLButtonDown(UINT f, CPoint p) override;
    void OnLButtonUp(UINT f, CPoint p) override;
    void OnLButtonDblClk(UINT f, CPoint p) override;
    void OnRButtonDown(UINT f, CPoint p) override;
    void OnRButtonUp(UINT f, CPoint p) override;
    void OnMouseWheel(UINT f, short d, CPoint p) override { m_Calvex.OnMouseWheel(f, d, p); }
    void OnKeyDown(UINT k, UINT r, UINT f) override;
    void OnKeyUp(UINT k, UINT r, UINT f) override { m_Calvex.OnKeyUp(k, r, f); }

    SonaferDealEntry* m_pEngine;
    std::unique_ptr<CHostHistory> m_pUnRedo;
    CCalvex m_Calvex;
    int m_nMultiLine;
    CWnd m_Frame;
    HWND m_hMainWnd;
    CSoftView m_View;
    CSoftLibraryStrip m_Strip;
    std::vector<SMouseEvent> m_Events;

private:
    void Record(UINT nMsg, UINT nFlags, CPoint point);
    static LRESULT CALLBACK MainProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);
    int m_nUndoState;
};
