#pragma once
// The processing order of a graph: from the sources, a depth-first walk downstream that completes
// each reached node's upstream before placing it, so every node comes after every node feeding it.
// Ties go by plug-in list order (sources) and by stored link order (links); a sink is placed when
// the walk first reaches it and the walk stops there. Parts that no source reaches and that feed
// nothing so reached stay out of the order and are not processed.
//
// Threads: UI thread only; blocks run a plan made from the order (CRunPlan), never the order
// itself. No lock.
// Ownership: the plug-in list and the nodes are borrowed.
#include "SonaferExport.h"
#include "IntDataList.h"
#include "SmPluginList.h"
#include "SChannelAttr.h"

class CPlugInList;
class CSmpEffect;

class SONAFER_API CLinkDeal
{
public:
    CLinkDeal();
    virtual ~CLinkDeal();
    CLinkDeal(const CLinkDeal&) = delete;
    CLinkDeal& operator=(const CLinkDeal&) = delete;

    void BuildLink(CPlugInList* pList);

    CIntDataList m_IndexList;     // plug-in list index of each node of the order
    CIntDataList m_RunIndexList;  // list indexes of the nodes that blocks run (the host's last plan)
    CPlugInList* m_pPlugInList;   // list of the last BuildLink
    CSmPluginList m_OrderList;    // the nodes in processing order, each once
    int m_nOutputCursor;          // list index of the last sink found, -1 when none
    int m_nInputCursor;           // list index of the last source found, -1 when none

protected:
    void FindFirstInputPlugin(CSmpEffect** ppOut);
    void FindNextInputPlugin(CSmpEffect** ppOut);
    void FindFirstOutputPlugin(CSmpEffect** ppOut);
    void FindNextOutputPlugin(CSmpEffect** ppOut);
    void TraverseAfterInput(CSmpEffect* pNode);
    void TraverseBeforeOutput(CSmpEffect* pNode);

    static bool IsSource(const CSmpEffect* pNode);
    static bool IsSink(const CSmpEffect* pNode);

private:
    enum { MARK_DOWNSTREAM = 1, MARK_UPSTREAM = 2 };
    void FindFrom(int nStart, bool bSources, int& nCursor, CSmpEffect** ppOut);
    void Append(CSmpEffect* pNode);
    void WalkPeers(CSmpEffect* pNode, int nDirection);
    bool IsPlaced(const CSmpEffect* pNode) const { return m_OrderList.GetIndexByObj(pNode) >= 0; }
    CSmpEffect* PeerOf(const SChannelAttr& link) const;
    // Marks of the walk in progress, by plug-in list index. A node whose downstream walk was
    // already entered adds nothing when entered again (its downstream is placed or being placed),
    // and an upstream walk that comes back to a node still on its way can only have followed a
    // loop; both marks keep a graph with a loop (a damaged project) from recursing without end.
    bool Enter(const CSmpEffect* pNode, unsigned char mark);
    void Leave(const CSmpEffect* pNode, unsigned char mark);
    int ListIndexOf(const CSmpEffect* pNode) const;
    CArray<unsigned char, unsigned char> m_Marks;
};
