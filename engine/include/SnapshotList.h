#pragma once
// The snapshots of one graph node, by value.
#include "RecordList.h"
#include "Snapshot.h"

class CSnapshotList : public CRecordList<CSnapshot>
{
public:
    int Add(const CSnapshot& snapshot) { return (int)AddElement(snapshot); }
};
