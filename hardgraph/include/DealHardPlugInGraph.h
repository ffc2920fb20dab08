#pragma once
// The edit state of a press on a KX effect box (the shared box press handling); a double click
// opens the effect's window, or says that the plug-in has none.
//
// Ownership: the facade creates one for each press on a box and hands it to the canvas's
// dispatcher, which deletes it; everything it points to is borrowed. UI thread only.
#include "GraphEditState.h"
#include "BrennetExport.h"

class CBrennet;

class BRENNET_API CDealHardPlugInGraph : public CGraphEditState
{
public:
    explicit CDealHardPlugInGraph(CBrennet* pOwner);
    ~CDealHardPlugInGraph() override;

    void OnLButtonDblClk(UINT nFlags, CPoint point) override;

    CBrennet* m_pOwner;
};
