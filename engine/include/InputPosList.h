#pragma once
// The input pins of a node, in pin order.
#include "RecordList.h"
#include "InputPos.h"

class CInputPosList : public CRecordList<_InputPos>
{
public:
    int Add(const _InputPos& element) { return (int)AddElement(element); }
};
