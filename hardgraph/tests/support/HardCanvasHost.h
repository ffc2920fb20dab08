#pragma once
// A window that plays the KX view around the editor facade: a popup frame holding the
// double-buffered canvas view (canvas units are client pixels at the start) and, on its right, a
// library strip that starts a drag-in of its path when pressed, as the KX plug-in pane does. The
// view hands every mouse, key and paint event to the facade (the right button in window pixels),
// undoes and redoes with the relink the view asks for (60001/60002), and its undo history reports
// to a window that stands in for the main window and counts 1026.
//
// Ownership: the host owns its windows, the facade and the undo history; the KX engine, its
// graph, the device manager and the global DSP manager are the test's. UI thread only.
#include <Brennet.h>
#include <Sonafer.h>
#include <memory>
#include <vector>
#include "CanvasView.h"

class CHardCanvasHost;

// The library strip: a press starts a drag-in of the path; the moves then reach the canvas.
class CLibraryStrip : public CWnd
{
public:
    explicit CLibraryStrip(CHardCanvasHost& host) : m_Host(host) {}
    CString m_strPath;
    CString m_strName;

protected:
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()

private:
    CHardCanvasHost& m_Host;
};

// One mouse message as the canvas received it (canvas units).
struct SMouseEvent
{
    UINT nMsg;
    UINT nFlags;
    CPoint point;
};

// The undo history with its steps readable: the tests check what one gesture recorded.
class CHostHistory : public CUnRedo
{
public:
    using CUnRedo::CUnRedo;
    void SetWnd(HWND hWnd) { m_hWnd = hWnd; }
    // Steps after the empty base step.
    int StepCount() const { return m_AllDoList.IsEmpty() ? 0 : (int)m_AllDoList.GetCount() - 1; }
    // Steps in effect: those an undo has taken back (and a redo could bring) do not count.
    int StepsDone() const
    {
        int n = 0;
        for (POSITION pos = m_AllDoList.GetHeadPosition(); pos != nullptr && pos != m_posCurrent; m_AllDoList.GetNext(pos))
            ++n;
        return m_posCurrent == nullptr ? 0 : n;
    }
    // The edits of the newest step in effect; empty when there is none.
    std::vector<const CUndoObj*> CurrentStep() const
    {
        std::vector<const CUndoObj*> edits;
        if (m_posCurrent == nullptr || m_posCurrent == m_AllDoList.GetHeadPosition())
            return edits;
        const COneDoObjList* pStep = m_AllDoList.GetAt(m_posCurrent);
        for (POSITION pos = pStep->GetHeadPosition(); pos != nullptr;)
            edits.push_back(pStep->GetNext(pos));
        return edits;
    }
};

class CHardCanvasHost : public ICanvasSink
{
public:
    enum { STRIP_WIDTH = 60 };

    CHardCanvasHost(SonaferDealEntry* pKx, CDeviceManager* pDevice);
    ~CHardCanvasHost() override;

    // A topmost frame at (x, y) with a canvas of cx by cy pixels and the strip on its right.
    BOOL Create(int x, int y, int cx, int cy);

    void DragAndPaintHardPlugIn(const wchar_t* pszPath, const wchar_t* pszName);
    // Undo or redo one step, then relink as the KX view does; the history's answer.
    int Undo();
    int Redo();
    // Deletes the selection as the delete command does (one undo step).
    void Delete();
    CSelObjList& Selection() { return *m_Brennet.m_pObjList->m_pSelObjList; }
    CTessel& Canvas() { return *m_Brennet.m_pTessel; }
    // Messages 1026 the stand-in main window received.
    int UndoStateMessages() const { return m_nUndoState; }
    HWND CanvasWnd() const { return m_View.m_hWnd; }
    // Screen point of a canvas point.
    CPoint ScreenOf(CPoint canvas) const;
    CPoint ScreenOfStrip() const;
    int CountEvents(UINT nMsg) const;

    // ICanvasSink
    void Paint(HDC hDC) override;
    void OnMouseMove(UINT f, CPoint p) override;
    void OnLButtonDown(UINT f, CPoint p) override;
    void OnLButtonUp(UINT f, CPoint p) override;
    void OnLButtonDblClk(UINT f, CPoint p) override;
    void OnRButtonDown(UINT f, CPoint p) override;
    void OnRButtonUp(UINT f, CPoint p) override;
    void OnMouseWheel(UINT f, short d, CPoint p) override { m_Brennet.OnMouseWheel(f, d, p); }
    void OnKeyDown(UINT k, UINT r, UINT f) override;
    void OnKeyUp(UINT k, UINT r, UINT f) override { m_Brennet.OnKeyUp(k, r, f); }

    SonaferDealEntry* m_pKx;
    CDeviceManager* m_pDevice;
    std::unique_ptr<CHostHistory> m_pUnRedo;
    CBrennet m_Brennet;
    int m_nMultiLine;
    CWnd m_Frame;
    HWND m_hMainWnd;
    CCanvasView m_View;
    CLibraryStrip m_Strip;
    std::vector<SMouseEvent> m_Events;

private:
    void Record(UINT nMsg, UINT nFlags, CPoint point);
    static LRESULT CALLBACK MainProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);
    int m_nUndoState;
};
