#pragma once
// The VST effect boxes of the software canvas (the shared box layer with the software's rules).
// The ASIO nodes are drawn like any box but never deleted. As the insert object it loads the
// dragged VST plug-in into engine 0 once per drag (the engine halts its processing around the
// load), and a right-click cancel takes the new effect out again with processing halted.
//
// Ownership: the list or the canvas (as its pending object) deletes it; the effects belong to the
// plug-in list. UI thread only; the load runs synchronously inside the mouse move.
#include "GraphBoxLayer.h"
#include "CalvexExport.h"

class CALVEX_API CDrawPlugIn : public CGraphBoxLayer
{
public:
    enum { PATH_BYTES = 256 };

    CDrawPlugIn();
    ~CDrawPlugIn() override;

    // Every selected plug-in leaves the selection; those that are not ASIO nodes leave the graph
    // with their links, each recorded for undo. The caller halts processing around it.
    void DeleteObj() override;
    // The same for one ID; IDs of the ASIO nodes are ignored.
    void DeleteVst(int nID);

protected:
    void LoadNewEffect() override;
    void RemoveEffect(CSmpEffect* pEffect) override;
    COLORREF TitleColor(const CSmpEffect& effect) const override;
    HFONT CreateTitleFont(double dZoom) const override;
    HFONT CreateBodyFont(double dZoom) const override;
    CPoint BodyTextPoint(const CSmpEffect& effect, int nRight, int nBottom) const override;
};
