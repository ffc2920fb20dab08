#pragma once
// The plug-in library's records, by value.
#include "RecordList.h"
#include "PLUG_RECORD.h"

class CPlugRecordList : public CRecordList<PLUG_RECORD>
{
public:
    void Add(PLUG_RECORD record) { AddElement(record); }
    void SetAt(INT_PTR nIndex, PLUG_RECORD record) { CRecordList::SetAt(nIndex, record); }
};
