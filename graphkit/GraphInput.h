#pragma once
// The facade's input routing and hit tests: a press on a port starts a link line, a press on a box
// gets the editor's edit state unless Ctrl or Shift is held, a right click goes to the text notes,
// the pending object or the context menu; which box, port or link lies under a canvas point.
// Owned by the facade; UI thread only.
#include <TesselLib.h>
#include <Sonafer.h>

class CGraphFacade;
class IGraphEditorHooks;

class CGraphInput
{
public:
    CGraphInput(CGraphFacade& facade, IGraphEditorHooks& hooks);
    CGraphInput(const CGraphInput&) = delete;
    CGraphInput& operator=(const CGraphInput&) = delete;

    // The presses the facade routes itself (canvas units, window pixels for the right button);
    // the other input goes straight to the canvas.
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonDblClk(UINT nFlags, CPoint point);
    void OnRButtonUp(UINT nFlags, CPoint windowPoint);

    // Hit tests (canvas units); the right-click ones select what they hit.
    int IsNeedDrawLinkLine(CPoint point);
    int IsNeedEditDealVst(CPoint point);
    static int IsPtInPlugInChannel(const CSmpEffect& effect, CPoint point);
    static int IsPtInPlugIn(const CSmpEffect& effect, CPoint point);
    CSmpEffect* IsRClickOnVst(CPoint point);
    int IsRClickOnLine(CPoint point);
    int IsPointAtSelectObj(CPoint point);
    int IsPointAtSelectVst(int nID, CPoint point);
    int IsVstInSelectList(int nID);
    // A new link line of the editor's class becomes the pending object.
    void DrawLinkLine();

private:
    bool LinkHitsSquare(const CSmpEffect& out, const SChannelAttr& end, CPoint point);

    CGraphFacade& m_Facade;
    IGraphEditorHooks& m_Hooks;
};
