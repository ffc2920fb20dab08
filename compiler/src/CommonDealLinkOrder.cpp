/*
 * Sorts the effects into processing order with two depth-first walks that call each other.
 * BuildOrder starts a forward walk at each source, and before a reached effect is placed a
 * backward walk places whatever feeds it. A second pass walks back from the sinks, which picks up
 * chains that no source leads to. The result goes into the context's order list, which this class
 * fills but does not own.
 */
#include "CommonDealLinkOrder.h"

namespace
{
enum { KIND_SOURCE = 0, KIND_SINK = 2, PEERS_IN = 0, PEERS_OUT = 1 };
}

CCommonDealLinkOrder::CCommonDealLinkOrder()
    : m_pContext(nullptr), m_pOrderList(nullptr), m_pPlugInList(nullptr), m_nSinkIndex(-1), m_nSourceIndex(-1)
{
}

CCommonDealLinkOrder::~CCommonDealLinkOrder() {}

int CCommonDealLinkOrder::Attach(DspContext* pContext)
{
    // Without a plug-in list the attach fails and the adapter's Init fails with it.
    if (pContext == nullptr || pContext->m_pPlugInList == nullptr)
        return 0;
    m_pContext = pContext;
    m_pPlugInList = pContext->m_pPlugInList;
    m_pOrderList = &pContext->m_OrderList;
    m_pOrderList->RemoveAll();
    m_nSinkIndex = m_nSourceIndex = -1;
    return 1;
}

int CCommonDealLinkOrder::BuildOrder()
{
    if (m_pOrderList == nullptr || m_pPlugInList == nullptr)
        return 1;
    m_pOrderList->RemoveAll();
    m_Placed.clear();
    m_ForwardDone.clear();
    m_BackwardDone.clear();
    const int nCount = m_pPlugInList->GetCount();
    for (int i = 0; i < nCount; ++i)
    {
        CSmpEffect* pEffect = m_pPlugInList->GetAt(i);
        if (pEffect != nullptr && pEffect->m_nPortKind == KIND_SOURCE)
        {
            m_nSourceIndex = i;
            Forward(pEffect);
        }
    }
    m_nSourceIndex = -1;
    for (int i = 0; i < nCount; ++i)
    {
        CSmpEffect* pEffect = m_pPlugInList->GetAt(i);
        if (pEffect != nullptr && pEffect->m_nPortKind == KIND_SINK)
        {
            m_nSinkIndex = i;
            Backward(pEffect);
        }
    }
    m_nSinkIndex = -1;
    return 1;
}

void CCommonDealLinkOrder::Place(CSmpEffect* pEffect)
{
    if (!IsPlaced(pEffect))
    {
        m_pOrderList->Add(pEffect);
        m_Placed.insert(pEffect);
    }
}

// Peers of the links in one direction, in link order; a peer that repeats the one handled just
// before is skipped.
template <class FUNC>
void CCommonDealLinkOrder::ForEachPeer(CSmpEffect* pEffect, int nDirection, FUNC func)
{
    CSmpEffect* pPrevious = nullptr;
    for (int i = 0; i < pEffect->m_ChannelList.GetCount(); ++i)
    {
        const SChannelAttr& link = pEffect->m_ChannelList[i];
        if (link.m_nDirection != nDirection)
            continue;
        CSmpEffect* pPeer = m_pPlugInList->GetPlugInByID(link.m_nPeerID);
        if (pPeer == nullptr || pPeer == pPrevious)
            continue;
        pPrevious = pPeer;
        func(pPeer);
    }
}

void CCommonDealLinkOrder::Forward(CSmpEffect* pEffect)
{
    if (pEffect == nullptr || pEffect->m_nPortKind == KIND_SINK)
        return;
    // An effect already walked ends the recursion here, which is also what stops a cycle.
    if (!m_ForwardDone.insert(pEffect).second)
        return;
    if (pEffect->m_nPortKind == KIND_SOURCE)
        Place(pEffect);
    ForEachPeer(pEffect, PEERS_OUT, [this](CSmpEffect* pPeer) {
        // The order of these three calls gives the result. If S1 and S2 both feed M, the walk from
        // S1 places S1, the backward walk from M then places S2, and only after that is M placed
        // and followed further.
        Backward(pPeer);
        Place(pPeer);
        Forward(pPeer);
    });
}

void CCommonDealLinkOrder::Backward(CSmpEffect* pEffect)
{
    if (pEffect == nullptr || IsPlaced(pEffect) || pEffect->m_nPortKind == KIND_SOURCE)
        return;
    if (!m_BackwardDone.insert(pEffect).second)
        return;
    ForEachPeer(pEffect, PEERS_IN, [this](CSmpEffect* pPeer) {
        Backward(pPeer);
        Place(pPeer);
    });
    // A through effect is placed by its caller once this returns. A sink places itself, because
    // BuildOrder starts the walk on it directly.
    if (pEffect->m_nPortKind == KIND_SINK)
        Place(pEffect);
}
