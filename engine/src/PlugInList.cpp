/*
 * Keeps the nodes of a plug-in graph and answers questions about how they are linked. Nodes refer
 * to each other by ID, so the graph walks look up each peer in the list. Adding or removing nodes
 * calls the shared change hook before the array is touched and sets an update flag that
 * GetUpdateStatus collects. The list also holds the Da file name used during editing.
 */
#include "PlugInList.h"
#include "SmpEffect.h"
#include <string.h>

static const int ASIO_INPUT_ID = 20000;
static const int ASIO_OUTPUT_ID = 20001;

CPlugInList::PFN_CHANGED CPlugInList::s_pfnChanged = nullptr;

CPlugInList::CPlugInList() : m_nUpdate(0), m_bEditFinish(1)
{
    memset(m_szDaFileName, 0, sizeof(m_szDaFileName));
}

CPlugInList::~CPlugInList()
{
    // Drops only the pointers; the nodes themselves are deleted by RemoveAt and RemoveAll.
    m_Array.RemoveAll();
}

int CPlugInList::Add(CSmpEffect* pNode)
{
    if (pNode == nullptr)
        return -1;
    Changed();
    m_nUpdate = 1;
    return (int)m_Array.Add(pNode);
}

CSmpEffect* CPlugInList::GetPlugInByID(int nID)
{
    int i = GetIndexById(nID);
    return i >= 0 ? m_Array[i] : nullptr;
}

// Nodes without a loaded record are passed over, and the first match in list order wins.
CSmpEffect* CPlugInList::GetPluginByUniqueID(int nUniqueID)
{
    for (int i = 0; i < GetCount(); ++i)
    {
        CSmpEffect* p = m_Array[i];
        if (p->m_pEffect != nullptr && p->m_pEffect->uniqueID == nUniqueID)
            return p;
    }
    return nullptr;
}

int CPlugInList::GetIndexById(int nID)
{
    for (int i = 0; i < GetCount(); ++i)
        if (m_Array[i]->m_nPlugInID == nID)
            return i;
    return -1;
}

int CPlugInList::GetIndexByObj(const CSmpEffect* pNode)
{
    for (int i = 0; i < GetCount(); ++i)
        if (m_Array[i] == pNode)
            return i;
    // A node that is not in the list also gives 0, the same answer as for the first node.
    return 0;
}

CSmpEffect* CPlugInList::GetAt(int nIndex)
{
    if (nIndex < 0 || nIndex >= GetCount())
        return nullptr;
    return m_Array[nIndex];
}

CSmpEffect*& CPlugInList::operator[](int nIndex)
{
    // Hands out the slot itself, so a write through it neither calls the hook nor sets the update
    // flag.
    return m_Array.ElementAt(nIndex);
}

void CPlugInList::Changed() const
{
    if (s_pfnChanged != nullptr)
        s_pfnChanged(this);
}

void CPlugInList::SetSize(int nSize)
{
    Changed();
    m_Array.SetSize(nSize);
}

void CPlugInList::ZeroCounters(LinkDataCount* pUsed)
{
    if (pUsed != nullptr)
        pUsed->Clear();
}

void CPlugInList::RemoveAt(int nIndex)
{
    if (nIndex < 0 || nIndex >= GetCount())
        return;
    Changed();
    const bool bLast = GetCount() == 1;
    CSmpEffect* pNode = m_Array[nIndex];
    LinkDataCount* pUsed = nullptr;
    if (pNode != nullptr)
    {
        // Fetched before the delete, because the counters are cleared afterwards and the node is
        // gone by then.
        pUsed = pNode->m_pUsedCount;
        pNode->Unload();
        delete pNode;
        m_Array.RemoveAt(nIndex);
        m_nUpdate = 1;
    }
    // The counters are shared by the nodes, so they are cleared only when the last node goes.
    if (bLast)
        ZeroCounters(pUsed);
}

void CPlugInList::RemoveAll()
{
    if (GetCount() > 0)
        Changed();
    LinkDataCount* pUsed = nullptr;
    for (int i = GetCount() - 1; i >= 0; --i)
    {
        CSmpEffect* pNode = m_Array[i];
        if (pNode == nullptr)
            continue;
        pUsed = pNode->m_pUsedCount;
        pNode->Unload();
        delete pNode;
        // Nulled at once, so a later Unload that looks at the list finds null here and not a
        // deleted node.
        m_Array[i] = nullptr;
        m_nUpdate = 1;
    }
    m_Array.RemoveAll();
    ZeroCounters(pUsed);
}

static bool IsSource(const CSmpEffect* p)
{
    return p->m_nPortKind == 0 || p->m_nPlugInID == ASIO_INPUT_ID;
}

static bool IsSink(const CSmpEffect* p)
{
    return p->m_nPortKind == 2 || p->m_nPlugInID == ASIO_OUTPUT_ID;
}

int CPlugInList::IsLoopIfAddLine(CSmpEffect* pFrom, CSmpEffect* pTo)
{
    return IsLoopWalk(pFrom, pTo, 0);
}

// Follows input links upstream from pFrom. If that reaches pTo, a line from pFrom to pTo would
// close a circle. In a chain 1 to 2 to 3, a line from 3 to 1 gives 1, because the walk goes 3, 2,
// 1; a line from 1 to 3 gives 0.
int CPlugInList::IsLoopWalk(CSmpEffect* pFrom, CSmpEffect* pTo, int nDepth)
{
    if (pFrom == nullptr || pTo == nullptr)
        return 0;
    // A path longer than the number of nodes must have visited one twice, so it counts as a loop.
    if (pFrom == pTo || nDepth > GetCount())
        return 1;
    CSmpEffect* pPrevious = nullptr;
    for (int i = 0; i < pFrom->m_ChannelList.GetCount(); ++i)
    {
        const SChannelAttr& link = pFrom->m_ChannelList[i];
        if (link.m_nDirection != 0)
            continue;
        CSmpEffect* pPeer = GetPlugInByID(link.m_nPeerID);
        if (pPeer == nullptr || pPeer == pPrevious)
            continue;
        pPrevious = pPeer;
        if (pPeer == pTo || IsLoopWalk(pPeer, pTo, nDepth + 1))
            return 1;
    }
    return 0;
}

int CPlugInList::CanFindInput(CSmpEffect* pNode)
{
    return ReachWalk(pNode, 0, 0);
}

int CPlugInList::CanFindOutput(CSmpEffect* pNode)
{
    return ReachWalk(pNode, 1, 0);
}

// Direction 0 walks input links up to a source, 1 output links down to a sink.
int CPlugInList::ReachWalk(CSmpEffect* pNode, int nDirection, int nDepth)
{
    // Here the depth limit gives 0: going round an existing loop does not count as reaching an
    // end.
    if (pNode == nullptr || nDepth > GetCount())
        return 0;
    // A node that is itself a source or sink succeeds at once, without needing a link.
    if (nDirection == 0 ? IsSource(pNode) : IsSink(pNode))
        return 1;
    CSmpEffect* pPrevious = nullptr;
    for (int i = 0; i < pNode->m_ChannelList.GetCount(); ++i)
    {
        const SChannelAttr& link = pNode->m_ChannelList[i];
        if (link.m_nDirection != nDirection)
            continue;
        CSmpEffect* pPeer = GetPlugInByID(link.m_nPeerID);
        if (pPeer == nullptr || pPeer == pPrevious)
            continue;
        pPrevious = pPeer;
        if (ReachWalk(pPeer, nDirection, nDepth + 1))
            return 1;
    }
    return 0;
}

int CPlugInList::GetUpdateStatus()
{
    // Reads and clears the flag in one step, so a change flagged at the same moment is not lost
    // between the two.
    return m_nUpdate.exchange(0);
}

void CPlugInList::EndEdit()
{
    memset(m_szDaFileName, 0, sizeof(m_szDaFileName));
    m_bEditFinish = 1;
}

void CPlugInList::SetDaFileName(const char* pszName)
{
    memset(m_szDaFileName, 0, sizeof(m_szDaFileName));
    // The last byte stays zero from the clearing above, so a name that is too long is cut but
    // still terminated. A null name just clears the field.
    if (pszName != nullptr)
        strncpy(m_szDaFileName, pszName, sizeof(m_szDaFileName) - 1);
}

int CPlugInList::GetDaFileName(char* pszOut)
{
    // With no name set, pszOut is left unwritten. Otherwise it needs room for up to the full size
    // of m_szDaFileName.
    if (pszOut == nullptr || m_szDaFileName[0] == 0)
        return 0;
    memcpy(pszOut, m_szDaFileName, strlen(m_szDaFileName) + 1);
    return 1;
}
