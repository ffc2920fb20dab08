#pragma once
// The recorded links of one ASIO node, in link-list order.
#include "RecordList.h"
#include "LinkMark.h"

class CLinkMarkList : public CRecordList<LinkMark>
{
public:
    int Add(const LinkMark& mark) { return (int)AddElement(mark); }
};
