#pragma once
// The canvas harness: a graph editor in miniature around a CTessel. A frame window holds the
// double-buffered canvas view (which owns the transform and the scroll helper and converts every
// mouse point with LogToPhy); the graph is loaded test gain plug-ins and the two ASIO nodes with
// channel names, drawn by the test box and link layers; the engine's undo history records every
// edit; the frame stands in for the rack's main window and answers the note layer's
// ID_TEXT_NOTE. Tests drive it with posted messages; CanvasHarness.exe shows it to a person.
//
// Ownership: the harness owns everything here; the graph host owns the nodes. UI thread only.
#include <Sonafer.h>
#include <TesselLib.h>
#include <functional>
#include <string>
#include "CanvasView.h"
#include "TestBoxLayer.h"

class CCanvasHarness;

// The rack's main window as the note layer needs it: edits the note at the layer's edit index
// (or arms a new note for -1) and records the change as one undo step.
class CHarnessFrame : public CWnd
{
public:
    explicit CHarnessFrame(CCanvasHarness& harness) : m_nTextNotes(0), m_Harness(harness) {}
    BOOL CreateFrame(int x, int y, int cx, int cy, DWORD dwFrame);

    // What the text dialog would answer: changes the note, FALSE for a cancelled dialog.
    std::function<BOOL(text_obj&)> m_fnEditNote;
    int m_nTextNotes;   // ID_TEXT_NOTE commands received

protected:
    afx_msg void OnTextNote();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    DECLARE_MESSAGE_MAP()

private:
    void ArmNewNote();
    void EditNote(int nIndex);
    CCanvasHarness& m_Harness;
};

class CCanvasHarness : public ICanvasSink
{
public:
    enum { ASIO_CHANNEL_NAMES = 4 };

    CCanvasHarness();
    ~CCanvasHarness() override;

    // The frame and its canvas view of cx by cy client pixels; dwFrame as CCanvasView takes it.
    BOOL Create(int x, int y, int cx, int cy, DWORD dwFrame);
    // A test gain plug-in loaded into the graph and placed at (x, y).
    CSmpEffect* LoadGain(int x, int y);
    // The ASIO input (20000) and output (20001) nodes with 16 pins each; pins 0..7 map to the
    // driver channels 0..7, of which only the first ASIO_CHANNEL_NAMES have names.
    void AddAsioNodes(CPoint ptInput, CPoint ptOutput);
    // Links an output pin to an input pin, stored at both ends.
    void Link(CSmpEffect* pFrom, int nOutPin, CSmpEffect* pTo, int nInPin);
    // A note as the text command fills it, at (x, y).
    text_obj MakeNote(const char* szText, int x, int y, int nWidth = 120) const;
    CSmpEffect* Effect(int nID) { return m_Host.m_PlugInList.GetPlugInByID(nID); }
    HWND CanvasWnd() const { return m_View.m_hWnd; }

    // ICanvasSink: the view's events and paint go to the canvas.
    void Paint(HDC hDC) override { m_Tessel.Paint(hDC); }
    void OnMouseMove(UINT f, CPoint p) override { m_Tessel.OnMouseMove(f, p); }
    void OnLButtonDown(UINT f, CPoint p) override { m_Tessel.OnLButtonDown(f, p); }
    void OnLButtonUp(UINT f, CPoint p) override { m_Tessel.OnLButtonUp(f, p); }
    void OnLButtonDblClk(UINT f, CPoint p) override;
    void OnRButtonDown(UINT f, CPoint p) override { m_Tessel.OnRButtonDown(f, p); }
    void OnRButtonUp(UINT f, CPoint p) override;
    void OnMouseWheel(UINT f, short d, CPoint p) override { m_Tessel.OnMouseWheel(f, d, p); }
    void OnKeyDown(UINT k, UINT r, UINT f) override;
    void OnKeyUp(UINT k, UINT r, UINT f) override { m_Tessel.OnKeyUp(k, r, f); }

    // The graph host as the engine makes it for the software graph.
    class CHost : public CVSTHost
    {
    public:
        CHost() : CVSTHost(0) { RegisterAsGraphHost(); }
        CEffect* CreateEffect() override { return new CSmpEffect(this, nullptr); }
    };
    // The history with the canvas window as its notification window.
    class CHistory : public CUnRedo
    {
    public:
        using CUnRedo::CUnRedo;
        void SetWnd(HWND hWnd) { m_hWnd = hWnd; }
        // The newest edit of the newest step, for tests that read a record.
        const CUndoObj* LastEdit() const
        {
            if (m_AllDoList.IsEmpty() || m_AllDoList.GetTail()->IsEmpty())
                return nullptr;
            return m_AllDoList.GetTail()->GetTail();
        }
    };

    CCallLog m_Log;
    CHost m_Host;
    CSelObjList m_Sel;
    CDrawObjListWrap m_Layers;
    CTestLinkLayer m_LinkLayer;
    CTestBoxLayer m_BoxLayer;
    CDrawObjList m_ObjList;
    OpOBJ_TYPE m_State;
    CTessel m_Tessel;
    CHistory m_UnRedo;
    CHarnessFrame m_Frame;
    CCanvasView m_View;
    UINT m_nLastNoteMenu;   // the note layer's answer to the last right click

private:
    static const SUnRedoEngineCalls* EngineCalls();
    const SUnRedoEngineCalls* m_pOldCalls;
};
