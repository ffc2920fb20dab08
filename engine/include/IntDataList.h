#pragma once
// A list of 32-bit integers (plug-in IDs, indexes).
#include "RecordList.h"

class CIntDataList : public CRecordList<int>
{
public:
    int Add(int value) { return (int)AddElement(value); }
    // 1 when the value is in the list.
    int IsExist(int value) const
    {
        for (INT_PTR i = 0; i < GetCount(); ++i)
            if (m_Array.GetData()[i] == value)
                return 1;
        return 0;
    }
};
