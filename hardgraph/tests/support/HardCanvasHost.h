#pragma once
// A window that plays the KX view around the hardware editor facade (the graph editors' shared
// test host): the canvas view is the canvas tests' own, the strip drags KX plug-ins in, and undo
// and redo relink as the KX view asks (60001/60002).
//
// Ownership: the host owns its windows, the facade and the undo history; the KX engine, its
// graph, the device manager and the global DSP manager are the test's. UI thread only.
#include <Brennet.h>
#include "GraphCanvasHost.h"

class CHardCanvasHost : public CGraphCanvasHost
{
public:
    CHardCanvasHost(SonaferDealEntry* pKx, CDeviceManager* pDevice);
    ~CHardCanvasHost() override;

    void DragIn(const wchar_t* pszPath, const wchar_t* pszName) override;
    void Delete() override;
    int Undo() override;
    int Redo() override;
    void Paint(HDC hDC) override { m_Brennet.Paint(hDC); }

    SonaferDealEntry* m_pKx;
    CDeviceManager* m_pDevice;
    CBrennet m_Brennet;
    CCanvasView m_View;

protected:
    void InitFacade() override;
};
