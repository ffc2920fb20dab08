#pragma once
// Links as copies and undo records store them.
#include "RecordList.h"
#include "SLINE.h"

class CLineList : public CRecordList<SLINE>
{
public:
    int Add(const SLINE& element) { return (int)AddElement(element); }
};
