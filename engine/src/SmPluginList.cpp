/*
 * Finds nodes in the list by linear scan, by pointer or by ID, and tells from the first match
 * whether one node stands before another.
 */
#include "SmPluginList.h"
#include "SmpEffect.h"

CSmPluginList::CSmPluginList() = default;
CSmPluginList::~CSmPluginList() = default;

int CSmPluginList::GetIndexByObj(const CSmpEffect* pNode) const
{
    for (int i = 0; i < (int)GetCount(); ++i)
        if (GetAt(i) == pNode)
            return i;
    return -1;
}

CSmpEffect* CSmPluginList::GetObjByID(int nID) const
{
    for (int i = 0; i < (int)GetCount(); ++i)
    {
        CSmpEffect* pNode = GetAt(i);
        // Empty entries are skipped; of duplicate IDs the first wins.
        if (pNode && pNode->m_nPlugInID == nID)
            return pNode;
    }
    return nullptr;
}

int CSmPluginList::IsOutBeforIn(CSmpEffect* pFirst, CSmpEffect* pSecond) const
{
    if (pFirst == pSecond)
        return 0;
    int nSecond = GetIndexByObj(pSecond);
    if (nSecond < 0)
        return 0;
    // Only entries ahead of pSecond are searched: with pSecond at 1 and pFirst at 3, only entry 0
    // is compared and the result is 0, as for an absent pFirst.
    for (int i = 0; i < nSecond; ++i)
        if (GetAt(i) == pFirst)
            return 1;
    return 0;
}
