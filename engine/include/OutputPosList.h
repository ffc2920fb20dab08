#pragma once
// The output pins of a node, in pin order.
#include "RecordList.h"
#include "OutputPos.h"

class COutputPosList : public CRecordList<_OutputPos>
{
public:
    int Add(const _OutputPos& element) { return (int)AddElement(element); }
};
