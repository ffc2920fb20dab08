#pragma once
// The edit state of a press on a box of the software canvas (the shared box press handling). A
// double click on an ASIO node asks the view for the node's channel dialog (message 1033 with
// the node's ID); on a plug-in it opens the plug-in's window, or says in a plain message box that
// the plug-in has none.
//
// Ownership: the facade creates one for each press on a box and hands it to the canvas's
// dispatcher, which deletes it; everything it points to is borrowed. UI thread only.
#include "GraphEditState.h"
#include "CalvexExport.h"

class CCalvex;

class CALVEX_API CDealPlugInGraph : public CGraphEditState
{
public:
    explicit CDealPlugInGraph(CCalvex* pOwner);
    ~CDealPlugInGraph() override;

    void OnLButtonDblClk(UINT nFlags, CPoint point) override;

    CCalvex* m_pOwner;
};
