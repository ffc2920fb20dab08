#pragma once
// A window that plays the VST view around the software editor facade (the graph editors' shared
// test host): its canvas view hands commands to the facade first, answers the microphone-type question (1030) with a chosen type,
// records the ASIO channel-dialog requests (1033) and undoes and redoes on 60001/60002 as the VST
// view does; the strip drags VST plug-ins in.
//
// Ownership: the host owns its windows, the facade and the undo history; engine 0 and its graph
// are the test's. UI thread only.
#include <Calvex.h>
#include "GraphCanvasHost.h"

class CSoftCanvasHost;

// The canvas view of the VST view: the facade's messages to its view arrive here.
class CSoftView : public CCanvasView
{
public:
    explicit CSoftView(CSoftCanvasHost& host) : m_Host(host) {}
    int m_nMicType = 0;
    std::vector<WPARAM> m_AsioDialogs;
    int m_nOwnerChanged = 0;   // WM_COMMAND 43475 from a plug-in window

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg LRESULT OnGetMicType(WPARAM, LPARAM);
    afx_msg LRESULT OnShowAsioDialog(WPARAM wParam, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    CSoftCanvasHost& m_Host;
};

class CSoftCanvasHost : public CGraphCanvasHost
{
public:
    explicit CSoftCanvasHost(SonaferDealEntry* pEngine);
    ~CSoftCanvasHost() override;

    void DragIn(const wchar_t* pszPath, const wchar_t* pszName) override;
    void Delete() override;
    // The history halts and resumes processing itself; the facade's undo and redo do nothing.
    int Undo() override;
    int Redo() override;
    void Paint(HDC hDC) override { m_Calvex.Paint(hDC); }

    SonaferDealEntry* m_pEngine;
    CCalvex m_Calvex;
    CSoftView m_View;

protected:
    void InitFacade() override;
};
