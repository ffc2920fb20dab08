/*
 * Works out the order in which the nodes of a plug-in list are to run, so that, where the links
 * form no loop, a node comes after the nodes that feed it. BuildLink starts a downstream walk at
 * each source, and before a node is placed an upstream walk places what it depends on. Both walks
 * share WalkPeers, the order list and one byte of marks per list position, which keeps loops from
 * recursing without end.
 */
#include "LinkDeal.h"
#include "PlugInList.h"
#include "SmpEffect.h"

CLinkDeal::CLinkDeal() : m_pPlugInList(nullptr), m_nOutputCursor(-1), m_nInputCursor(-1) {}

CLinkDeal::~CLinkDeal()
{
    m_IndexList.RemoveAll();
    m_RunIndexList.RemoveAll();
    m_OrderList.RemoveAll();
}

bool CLinkDeal::IsSource(const CSmpEffect* pNode)
{
    return pNode->m_nPortKind == 0 || pNode->m_nPlugInID == CSmpEffect::ASIO_INPUT_ID;
}

bool CLinkDeal::IsSink(const CSmpEffect* pNode)
{
    return pNode->m_nPortKind == 2 || pNode->m_nPlugInID == CSmpEffect::ASIO_OUTPUT_ID;
}

void CLinkDeal::BuildLink(CPlugInList* pList)
{
    m_pPlugInList = pList;
    m_OrderList.RemoveAll();
    m_IndexList.RemoveAll();
    m_nOutputCursor = m_nInputCursor = -1;
    if (pList == nullptr)
        return;
    // One mark byte per list position, so the list must not change while the walks run.
    m_Marks.SetSize(pList->GetCount());
    for (int i = 0; i < pList->GetCount(); ++i)
        m_Marks[i] = 0;
    CSmpEffect* pSource = nullptr;
    for (FindFirstInputPlugin(&pSource); pSource != nullptr; FindNextInputPlugin(&pSource))
        TraverseAfterInput(pSource);
}

// --- Finding sources and sinks -----------------------------------------------------------------

void CLinkDeal::FindFrom(int nStart, bool bSources, int& nCursor, CSmpEffect** ppOut)
{
    *ppOut = nullptr;
    if (m_pPlugInList == nullptr)
        return;
    for (int i = nStart; i < m_pPlugInList->GetCount(); ++i)
    {
        CSmpEffect* pNode = m_pPlugInList->GetAt(i);
        if (pNode != nullptr && (bSources ? IsSource(pNode) : IsSink(pNode)))
        {
            // The cursor moves only on a hit. After the last match it stays put, and a further
            // call for the next one gives null again.
            nCursor = i;
            *ppOut = pNode;
            return;
        }
    }
}

void CLinkDeal::FindFirstInputPlugin(CSmpEffect** ppOut)
{
    m_nInputCursor = -1;
    FindFrom(0, true, m_nInputCursor, ppOut);
}

void CLinkDeal::FindNextInputPlugin(CSmpEffect** ppOut)
{
    *ppOut = nullptr;
    // A cursor of -1 means that the search for the first one found nothing or has not been made.
    if (m_nInputCursor != -1)
        FindFrom(m_nInputCursor + 1, true, m_nInputCursor, ppOut);
}

void CLinkDeal::FindFirstOutputPlugin(CSmpEffect** ppOut)
{
    m_nOutputCursor = -1;
    FindFrom(0, false, m_nOutputCursor, ppOut);
}

void CLinkDeal::FindNextOutputPlugin(CSmpEffect** ppOut)
{
    *ppOut = nullptr;
    if (m_nOutputCursor != -1)
        FindFrom(m_nOutputCursor + 1, false, m_nOutputCursor, ppOut);
}

// --- The two walks ---------------------------------------------------------------------------

void CLinkDeal::Append(CSmpEffect* pNode)
{
    m_OrderList.Add(pNode);
    // Both lists grow together, so entry i of one describes entry i of the other.
    m_IndexList.Add(m_pPlugInList != nullptr ? m_pPlugInList->GetIndexByObj(pNode) : 0);
}

CSmpEffect* CLinkDeal::PeerOf(const SChannelAttr& link) const
{
    return m_pPlugInList != nullptr ? m_pPlugInList->GetPlugInByID(link.m_nPeerID) : nullptr;
}

int CLinkDeal::ListIndexOf(const CSmpEffect* pNode) const
{
    if (m_pPlugInList == nullptr)
        return -1;
    for (int i = 0; i < m_pPlugInList->GetCount() && i < (int)m_Marks.GetSize(); ++i)
        if (m_pPlugInList->GetAt(i) == pNode)
            return i;
    return -1;
}

bool CLinkDeal::Enter(const CSmpEffect* pNode, unsigned char mark)
{
    const int i = ListIndexOf(pNode);
    // A node outside the list has no mark byte and is let through.
    if (i < 0)
        return true;
    if (m_Marks[i] & mark)
        return false;
    m_Marks[i] |= mark;
    return true;
}

// Upstream marks cover only the path being walked, so the same node can be entered again later by
// another route.
void CLinkDeal::Leave(const CSmpEffect* pNode, unsigned char mark)
{
    const int i = ListIndexOf(pNode);
    if (i >= 0)
        m_Marks[i] &= (unsigned char)~mark;
}

// For each link of the node in the direction, in stored order, the peer found by its ID (links to
// a missing ID and a repeat of the peer handled just before are skipped): its upstream is
// completed and it is placed; the downstream walk then goes on from it.
void CLinkDeal::WalkPeers(CSmpEffect* pNode, int nDirection)
{
    const CSmpEffect* pPrevious = nullptr;
    for (int i = 0; i < pNode->m_ChannelList.GetCount(); ++i)
    {
        const SChannelAttr& link = pNode->m_ChannelList[i];
        if (link.m_nDirection != nDirection)
            continue;
        CSmpEffect* pPeer = PeerOf(link);
        if (pPeer == nullptr || pPeer == pPrevious)
            continue;
        // Two links in a row to the same peer, such as a stereo pair, are handled once. Repeats
        // further apart are stopped by the marks and the placed test.
        pPrevious = pPeer;
        // If a source feeds X and Y, and Y also feeds X, reaching X first walks up to Y and places
        // it, giving source, Y, X.
        TraverseBeforeOutput(pPeer);
        // A sink has already placed itself in the call above, so this test keeps it from being
        // added twice.
        if (!IsPlaced(pPeer))
            Append(pPeer);
        if (nDirection == 1)
            TraverseAfterInput(pPeer);
    }
}

void CLinkDeal::TraverseAfterInput(CSmpEffect* pNode)
{
    if (pNode == nullptr || IsSink(pNode))
        return;
    // The downstream mark is not cleared during a build, so a listed node is expanded downstream
    // once, however many routes lead to it.
    if (!Enter(pNode, MARK_DOWNSTREAM))
        return;
    if (IsSource(pNode) && !IsPlaced(pNode))
        Append(pNode);
    WalkPeers(pNode, 1);
}

void CLinkDeal::TraverseBeforeOutput(CSmpEffect* pNode)
{
    if (pNode == nullptr || IsPlaced(pNode) || IsSource(pNode))
        return;
    if (!Enter(pNode, MARK_UPSTREAM))
        return;
    WalkPeers(pNode, 0);
    Leave(pNode, MARK_UPSTREAM);
    if (IsSink(pNode) && !IsPlaced(pNode))
        Append(pNode);
}
