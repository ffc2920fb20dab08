#pragma once
// A list of graph nodes that it does not own: the processing order of a graph (the software
// graph's order built by the plug-in host, the hardware graph's order kept in the DspContext).
#include "SonaferExport.h"
#include "RecordList.h"

class CSmpEffect;

class SONAFER_API CSmPluginList : public CRecordList<CSmpEffect*>
{
public:
    CSmPluginList();
    ~CSmPluginList() override;

    // Appends the node (a null pointer too); returns its index.
    int Add(CSmpEffect* pNode) { return (int)AddElement(pNode); }
    // Index of the first entry equal to pNode; -1 when there is none.
    int GetIndexByObj(const CSmpEffect* pNode) const;
    // The first non-null entry whose plug-in ID is nID; null when there is none.
    CSmpEffect* GetObjByID(int nID) const;
    // 1 when pFirst occurs before the first occurrence of pSecond; 0 when it does not, when
    // pSecond is absent, or when both are the same node.
    int IsOutBeforIn(CSmpEffect* pFirst, CSmpEffect* pSecond) const;
};
