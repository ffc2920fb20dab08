#pragma once
// The processing order of the hardware graph: every effect after the effects that feed it,
// only effects on a path from a source node or to a sink node. UI thread only.
#include <unordered_set>
#include "IDealLinkOrder.h"

class CCommonDealLinkOrder : public IDealLinkOrder
{
public:
    CCommonDealLinkOrder();
    ~CCommonDealLinkOrder() override;
    int Attach(DspContext* pContext) override;
    int BuildOrder() override;
    CSmPluginList* GetOrderList() override { return m_pOrderList; }

private:
    void Forward(CSmpEffect* pEffect);
    void Backward(CSmpEffect* pEffect);
    void Place(CSmpEffect* pEffect);
    template <class FUNC>
    void ForEachPeer(CSmpEffect* pEffect, int nDirection, FUNC func);
    bool IsPlaced(CSmpEffect* pEffect) const { return m_Placed.count(pEffect) != 0; }

    DspContext* m_pContext;
    CSmPluginList* m_pOrderList;
    CPlugInList* m_pPlugInList;
    int m_nSinkIndex;   // sink node whose backward walk runs, -1 when idle
    int m_nSourceIndex; // source node whose forward walk runs, -1 when idle
    // Per BuildOrder. A stored project can hold a cycle and stacked diamonds would repeat the
    // walks once per path: each walk runs at most once per effect, which keeps the order of a
    // loop-free graph unchanged (a repeated walk places nothing new).
    std::unordered_set<CSmpEffect*> m_Placed;
    std::unordered_set<CSmpEffect*> m_ForwardDone;
    std::unordered_set<CSmpEffect*> m_BackwardDone;
};
