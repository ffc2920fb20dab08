#pragma once
// The KX effect boxes of the hardware canvas (the shared box layer with the hardware's rules).
// As the box layer it deletes the selected effects with their links, recording each deletion for
// undo and relinking the DSP program. As the insert object it loads the dragged KX plug-in into
// the KX engine (refusing a second card output, taking the routing defaults of a connected card)
// and shows the plug-in's registration text once it is placed.
//
// Ownership: the list or the canvas (as its pending object) deletes it; the effects belong to the
// plug-in list. UI thread only; the load runs synchronously inside the mouse move.
#include "GraphBoxLayer.h"
#include "BrennetExport.h"

class BRENNET_API CDrawHardPlugIn : public CGraphBoxLayer
{
public:
    enum { REG_INFO_SIZE = 256 };

    CDrawHardPlugIn();
    ~CDrawHardPlugIn() override;

    void DeleteObj() override;

    // The card takes one sink of its outputs: a second "kxlt.hdp", "output.hdp" or "kxlt_old.hdp"
    // (any case) is refused with text 308 naming the one in the graph.
    static BOOL IsRefusedSecondOutput(CPlugInList* pList, const CString& strPath);
    // Deletes the effect and every link end that names it; the link operation's answer, 0 when
    // the ID is not in the graph.
    int DeleteVst(int nID);

    int m_bLoading;

protected:
    void LoadNewEffect() override;
    // Removes an effect from the graph (and from the processing order that still names it).
    void RemoveEffect(CSmpEffect* pEffect) override;
    void OnPlaced(CSmpEffect& effect) override;
    COLORREF TitleColor(const CSmpEffect& effect) const override;
    HFONT CreateTitleFont(double dZoom) const override;
    HFONT CreateBodyFont(double dZoom) const override;
    CPoint BodyTextPoint(const CSmpEffect& effect, int nRight, int nBottom) const override;

private:
    void TakeRoutingDefaults(CSmpEffect& effect);
};
